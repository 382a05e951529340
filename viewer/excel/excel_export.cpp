// The conversation with the spreadsheet program.
#include "viewer/excel/excel_export.h"

#include <algorithm>
#include <fstream>

#include "viewer/excel/cell_block.h"
#include "viewer/excel/excel_commands.h"
#include "viewer/excel/row_file.h"

namespace repscope::excel {

namespace {

// Its destructor disconnects the sheet before the system conversation, so every return of
// run_excel_export closes whatever was opened; 0 means not connected.
struct Conversations {
  DdeLink& link;
  int system = 0;
  int sheet = 0;
  ~Conversations() {
    if (sheet) link.disconnect(sheet);
    if (system) link.disconnect(system);
  }
};

bool open_conversation(DdeLink& link, const ExportJob& job, ExportWaits& waits,
                       ExportProgress& progress, Conversations& c) {
  c.system = link.connect(kExcelService, kSystemTopic);
  // A program already serves the System topic, so it is not started again.
  if (c.system) {
    // Running already: a new workbook beside what the user has open.
    if (!link.execute(c.system, kNewWorkbook)) return false;
    c.sheet = link.connect(kExcelService, kSheetTopic);
    return c.sheet != 0;
  }
  // Fails when there is no command line, no start hook, or the start itself fails.
  if (job.command_line.empty() || !waits.start || !waits.start(job.command_line)) return false;
  // Tries up to kConnectTries times, retry_ms apart, checking for cancel before each try.
  for (int i = 0; i < kConnectTries && !c.system; ++i) {
    if (progress.cancel) return false;
    waits.sleep(waits.retry_ms);
    c.system = link.connect(kExcelService, kSystemTopic);
  }
  if (!c.system) return false;
  // The result is ignored; the program gets settle_ms before the sheet is asked for.
  link.execute(c.system, kMinimize);
  waits.sleep(waits.settle_ms);
  c.sheet = link.connect(kExcelService, kSheetTopic);
  // A freshly started program may have no Sheet1 yet; a new workbook provides one for a second
  // try.
  if (!c.sheet) {
    if (!link.execute(c.system, kNewWorkbook)) return false;
    c.sheet = link.connect(kExcelService, kSheetTopic);
  }
  return c.sheet != 0;
}

}  // namespace

std::string run_excel_export(DdeLink& link, const ExportJob& job, ExportWaits& waits,
                             ExportProgress& progress) {
  progress.rows = 0;
  progress.state = ExportProgress::Connecting;
  struct Finish {
    ExportProgress& p;
    ~Finish() { p.state = ExportProgress::Done; }
  } finish{progress};

  // The row file is opened before any conversation, so a missing file starts no program.
  std::ifstream in(job.row_path, std::ios::binary);
  if (!in) return "Can't read " + job.row_path + (job.basic ? ".(output basic report)" : ".");

  Conversations c{link};
  if (!open_conversation(link, job, waits, progress, c)) return kCantInitiate;
  // The program stays minimized while it is filled, whether it was started or already running.
  if (!link.execute(c.system, kMinimize)) return kCantInitiate;
  progress.state = ExportProgress::Filling;

  int row = 0;
  int last_column = 0;
  // A block is a column-name row with the rows below it, up to the next
  // column-name row; the borders frame each block. Rows before any
  // column-name row form a block of their own.
  int block_first = 0;
  int block_columns = 0;
  // What goes in the next bus messages: the cells of many rows as one range
  // poke, and their formatting as one execute of many commands.
  CellBlock cells;
  std::string formats;
  // Called while row is still the block's last row. For example, a name row at row 5 and data up
  // to row 9 with at most 4 cells frame R5C1:R9C4.
  auto close_block = [&] {
    if (!job.formatted || block_first == 0 || block_columns == 0) return;
    formats += select_range(block_first, 1, row, block_columns);
    formats += kBorders;
  };
  // Cells go before their formats. The formats travel on the system conversation, so each applies
  // to cells already poked; progress.rows advances only after a whole batch is handed over.
  auto send = [&]() -> bool {
    if (cells.has_range() && !link.poke(c.sheet, cells.item(), cells.data())) return false;
    for (const auto& [item, text] : cells.singles())
      if (!link.poke(c.sheet, item, text)) return false;
    if (!formats.empty() && !link.queue_execute(c.system, formats)) return false;
    cells.clear();
    formats.clear();
    progress.rows = row;
    return true;
  };

  std::string line;
  std::vector<std::string> texts;
  while (std::getline(in, line)) {
    if (progress.cancel) return kCantInitiate;
    const Row r = parse_row(line);
    // row still counts the rows before this one. With heading_rows 2, the first two plain rows are
    // styled as column names.
    const bool names =
        r.kind == RowKind::ColumnNames || (r.kind == RowKind::Plain && row < job.heading_rows);
    if (r.kind == RowKind::ColumnNames) {
      close_block();
      block_first = 0;
      block_columns = 0;
    }
    ++row;
    if (block_first == 0) block_first = row;
    const int columns = static_cast<int>(r.cells.size());
    // An empty cell keeps its column and pokes nothing.
    texts.resize(r.cells.size());
    for (int col = 0; col < columns; ++col)
      texts[col] = r.cells[col].empty() ? std::string() : sheet_text(r.cells[col]);
    cells.add_row(row, texts);
    last_column = std::max(last_column, columns);
    block_columns = std::max(block_columns, columns);
    if (job.formatted && columns > 0) {
      formats += select_range(row, 1, row, columns);
      formats += font_properties(names);
      formats += patterns(names ? kColumnNameShade : kDataShade);
    }
    // Sends only full blocks here; the remainder goes after the loop.
    if (cells.full() && !send()) return kCantInitiate;
  }
  // Tells a read error apart from the normal end of the file.
  if (in.bad()) return "Can't read " + job.row_path + (job.basic ? ".(output basic report)" : ".");
  progress.state = ExportProgress::Finishing;
  close_block();
  if (!send()) return kCantInitiate;
  // Reports any failed pipelined call before the closing commands run.
  if (!link.flush()) return kCantInitiate;
  // Selecting the used area and fitting the columns happen only when some row had cells.
  if (row > 0 && last_column > 0) {
    if (!link.execute(c.system, select_to(row, last_column)) ||
        !link.execute(c.system, kFitColumns))
      return kCantInitiate;
  }
  if (!link.execute(c.system, kSelectTop) || !link.execute(c.system, kMaximize))
    return kCantInitiate;
  return {};
}

// Follows the classes root from ".xls" to its document class and then to that class's open
// command. A missing lookup, a failed read or a blank value gives an empty string.
std::string excel_command_line(const ClassesLookup& lookup) {
  std::string doc_class;
  if (!lookup.default_value || !lookup.default_value(".xls", doc_class) || doc_class.empty())
    return {};
  std::string command;
  if (!lookup.default_value(doc_class + "\\shell\\open\\command", command)) return {};
  const std::size_t first = command.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  command.erase(0, first);
  // For example, sink /e "%1" is cut at the placeholder to sink /e ", and the trailing quote and
  // space are then stripped to leave sink /e.
  const std::size_t placeholder = command.find("%1");
  if (placeholder != std::string::npos) {
    command.resize(placeholder);
    // A quoted placeholder leaves its opening quote behind.
    while (!command.empty() && (command.back() == ' ' || command.back() == '"'))
      command.pop_back();
  }
  return command;
}

}  // namespace repscope::excel
