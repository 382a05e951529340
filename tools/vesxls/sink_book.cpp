// Cells, commands and the .xlsx of the spreadsheet sink.
#include "tools/vesxls/sink_book.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <tuple>

namespace vesxls {

namespace {

// The .xlsx sheet limits; a row or column beyond them is refused when a cell name is read.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// Uppercases byte by byte through unsigned char, so bytes above 0x7F never reach toupper as
// negative values.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// "R1C2" into row and column.
bool read_cell(std::string_view s, int& row, int& column) {
  // The trailing %c catches any text after the column. "R1C2" converts two fields and is taken,
  // while "R1C2x" converts three and "R1" only one, so both are refused. Lower case passes because
  // the text is uppercased first.
  const std::string u = upper(s);
  int r = 0, c = 0;
  char tail = 0;
  if (std::sscanf(u.c_str(), "R%dC%d%c", &r, &c, &tail) != 2) return false;
  if (r < 1 || c < 1 || r > kMaxRows || c > kMaxColumns) return false;
  row = r;
  column = c;
  return true;
}

// Without a colon, substr keeps the whole text and the range is that single cell. Corners given in
// any order are swapped into place, so "R5C3:R2C1" becomes rows 2-5 and columns 1-3.
bool read_range(std::string_view s, Range& out) {
  const std::size_t colon = s.find(':');
  Range r;
  if (!read_cell(s.substr(0, colon), r.first_row, r.first_column)) return false;
  if (colon == std::string_view::npos) {
    r.last_row = r.first_row;
    r.last_column = r.first_column;
  } else if (!read_cell(s.substr(colon + 1), r.last_row, r.last_column)) {
    return false;
  }
  if (r.last_row < r.first_row) std::swap(r.first_row, r.last_row);
  if (r.last_column < r.first_column) std::swap(r.first_column, r.last_column);
  out = r;
  return true;
}

// The arguments of "NAME(a,"b",,c)", quotes removed.
std::vector<std::string> split_args(std::string_view s) {
  // Quote marks only switch whether a comma separates, and are dropped themselves. An empty text
  // still yields one empty argument, and "a,,b" gives three arguments with an empty middle one.
  std::vector<std::string> args;
  std::string cur;
  bool quoted = false;
  for (char c : s) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      args.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  args.push_back(cur);
  return args;
}

}  // namespace

// Accepts an optional sign, digits, then an optional point and digits. "-12", ".5" and "1." pass,
// while "-" and "." have no digits and fail. "0.5" passes because its integer part is a single
// digit.
bool is_plain_number(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  const std::size_t int_start = i;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
    ++i;
  const std::size_t int_digits = i - int_start;
  std::size_t frac_digits = 0;
  if (i < t.size() && t[i] == '.') {
    ++i;
    const std::size_t f = i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
      ++i;
    frac_digits = i - f;
  }
  if (i != t.size() || int_digits + frac_digits == 0) return false;
  // "0012" is a code: as a number it would lose its zeros.
  if (int_digits > 1 && t[int_start] == '0') return false;
  // Beyond 15 digits a double no longer holds the text exactly.
  return int_digits + frac_digits <= 15;
}

// Any index outside 1-56, including 0, gives white.
unsigned palette_rgb(int index) {
  static const unsigned kPalette[56] = {
      0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
      0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
      0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
      0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
      0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
      0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
      0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
  if (index < 1 || index > 56) return 0xFFFFFF;
  return kPalette[index - 1];
}

void SinkBook::set_cell(int row, int column, std::string_view text) {
  // Clearing a cell that holds nothing adds no row or column to the store.
  if (text.empty() && !cell(row, column)) return;
  Line& line = cells_[row];
  // Growing the row pads it with empty strings, which count as no cell.
  if (static_cast<int>(line.size()) < column) line.resize(column);
  std::string& cell = line[column - 1];
  // Keeps cell_count_ equal to the number of non-empty texts. Filling an empty cell adds one,
  // clearing a full one takes one away, and overwriting full text with text leaves it as it was.
  cell_count_ += static_cast<long>(!text.empty()) - static_cast<long>(!cell.empty());
  cell.assign(text);
}

std::optional<std::string> SinkBook::cell(int row, int column) const {
  auto r = cells_.find(row);
  // A missing row, a row shorter than the column, or an empty text all read as no cell.
  if (r == cells_.end() || static_cast<int>(r->second.size()) < column) return std::nullopt;
  const std::string& text = r->second[column - 1];
  if (text.empty()) return std::nullopt;
  return text;
}

bool SinkBook::poke(std::string_view item, std::string_view text) {
  if (item.find(':') != std::string_view::npos) {
    Range r;
    return read_range(item, r) && poke_range(r, text);
  }
  int row = 0, column = 0;
  if (!read_cell(item, row, column)) return false;
  set_cell(row, column, text);
  return true;
}

bool SinkBook::poke_range(const Range& r, std::string_view text) {
  // The block's rows: a final line end closes the last row, it adds none.
  std::vector<std::string_view> lines;
  // Splits at LF and drops one CR before it, so "a\tb\r\nc\r\n" gives the rows "a\tb" and "c". An
  // empty text gives no rows and leaves the sheet as it is.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    at = end + 1;
  }
  // Checked first, so a refused block leaves no part of itself behind.
  if (static_cast<int>(lines.size()) > r.last_row - r.first_row + 1) return false;
  const int width = r.last_column - r.first_column + 1;
  for (std::string_view line : lines)
    if (static_cast<int>(std::count(line.begin(), line.end(), '\t')) >= width) return false;
  int row = r.first_row;
  for (std::string_view line : lines) {
    int column = r.first_column;
    // Each field moves one column on, so "a\t\tb" from column 1 puts a in 1 and b in 3 and leaves
    // 2 untouched. The loop runs while at is within the line, so a last empty field is still seen,
    // and an empty row writes nothing.
    for (std::size_t at = 0; at <= line.size(); ++column) {
      std::size_t end = line.find('\t', at);
      if (end == std::string_view::npos) end = line.size();
      if (end > at) set_cell(row, column, line.substr(at, end - at));
      at = end + 1;
    }
    ++row;
  }
  return true;
}

CommandEffect SinkBook::execute(std::string_view commands) {
  CommandEffect effect = CommandEffect::Done;
  bool any = false;
  std::size_t pos = 0;
  // Walks every "[...]". A missing "]", or a command without "(" before a final ")", makes the
  // whole text Unknown, though the commands before it have already been applied.
  while ((pos = commands.find('[', pos)) != std::string_view::npos) {
    const std::size_t end = commands.find(']', pos);
    if (end == std::string_view::npos) return CommandEffect::Unknown;
    std::string_view cmd = commands.substr(pos + 1, end - pos - 1);
    pos = end + 1;
    const std::size_t open = cmd.find('(');
    const std::size_t close = cmd.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
      return CommandEffect::Unknown;
    const CommandEffect e =
        run_one(upper(cmd.substr(0, open)), split_args(cmd.substr(open + 1, close - open - 1)));
    if (e == CommandEffect::Unknown) return e;
    // The last effect other than Done wins, so "[NEW()][APP.MAXIMIZE()]" yields Show. Text with no
    // bracketed command at all is Unknown.
    if (e != CommandEffect::Done) effect = e;
    any = true;
  }
  return any ? effect : CommandEffect::Unknown;
}

CommandEffect SinkBook::run_one(std::string_view name, const std::vector<std::string>& args) {
  // Uses styles_[r], so each selected row gains a style entry even when its style stays as it was.
  auto each_row = [&](auto&& f) {
    for (int r = selection_.first_row; r <= selection_.last_row; ++r)
      f(styles_[r]);
  };
  if (name == "NEW") return CommandEffect::NewBook;
  if (name == "APP.MINIMIZE") return CommandEffect::Done;
  if (name == "APP.MAXIMIZE") return CommandEffect::Show;
  if (name == "SELECT") {
    Range r;
    if (args.empty() || !read_range(args[0], r)) return CommandEffect::Unknown;
    selection_ = r;
    return CommandEffect::Done;
  }
  if (name == "FONT.PROPERTIES") {
    // Bold applies when the second argument contains "BOLD" in any case; otherwise the selected
    // rows lose bold. The extent grows to the selection's last column and never shrinks, and it
    // counts from column 1, not from the selection's first column.
    const bool bold = args.size() > 1 && upper(args[1]).find("BOLD") != std::string::npos;
    each_row([&](RowStyle& s) {
      s.bold = bold;
      s.columns = std::max(s.columns, selection_.last_column);
    });
    return CommandEffect::Done;
  }
  if (name == "PATTERNS") {
    // The third argument is the palette index; a missing or non-numeric one gives 0, which clears
    // the shade.
    const int shade = args.size() > 2 ? std::atoi(args[2].c_str()) : 0;
    each_row([&](RowStyle& s) {
      s.shade = shade;
      s.columns = std::max(s.columns, selection_.last_column);
    });
    return CommandEffect::Done;
  }
  if (name == "BORDER") {
    each_row([&](RowStyle& s) {
      s.border_columns = std::max(s.border_columns, selection_.last_column);
    });
    return CommandEffect::Done;
  }
  if (name == "COLUMN.WIDTH") {
    // The fourth argument 3 asks for the best fit; a first argument is a width.
    if (args.size() >= 4 && args[3] == "3") {
      fit_columns(selection_);
    } else if (!args.empty() && !args[0].empty()) {
      // Every selected column gets the width from the first argument; an empty first argument
      // leaves the widths alone.
      for (int c = selection_.first_column; c <= selection_.last_column; ++c)
        widths_[c] = std::atof(args[0].c_str());
    }
    return CommandEffect::Done;
  }
  return CommandEffect::Unknown;
}

void SinkBook::fit_columns(const Range& r) {
  // Only non-empty cells within the range are measured, so a column with none keeps its width.
  std::map<int, std::size_t> longest;
  for (auto it = cells_.lower_bound(r.first_row); it != cells_.end() && it->first <= r.last_row;
       ++it) {
    const Line& line = it->second;
    const int last = std::min(r.last_column, static_cast<int>(line.size()));
    for (int c = r.first_column; c <= last; ++c) {
      if (line[c - 1].empty()) continue;
      // Characters, not bytes: UTF-8 continuation bytes do not count.
      std::size_t n = 0;
      for (unsigned char ch : line[c - 1])
        n += (ch & 0xC0) != 0x80;
      longest[c] = std::max(longest[c], n);
    }
  }
  // The width is 1.1 per character plus 2, held between 8.43 and 255. For example, 10 characters
  // give 13, and 3 characters give 5.3, which is raised to 8.43.
  for (auto [column, n] : longest)
    widths_[column] =
        std::min<double>(std::max<double>(static_cast<double>(n) * 1.1 + 2, 8.43), 255);
}

std::string SinkBook::write_xlsx(const std::string& path) const {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;  // rows are written in order: memory stays flat
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  if (!book) return "Can't create " + path + ".";
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
  // Column widths go to the sheet before any cell is written.
  for (auto [column, width] : widths_)
    worksheet_set_column(sheet, static_cast<lxw_col_t>(column - 1),
                         static_cast<lxw_col_t>(column - 1), width, nullptr);

  // One format is shared by each combination of bold, shade and border, so a sheet of many styled
  // cells adds few formats to the workbook; a plain cell gets no format at all.
  std::map<std::tuple<bool, int, bool>, lxw_format*> formats;
  auto format_for = [&](bool bold, int shade, bool border) -> lxw_format* {
    if (!bold && shade == 0 && !border) return nullptr;
    auto key = std::make_tuple(bold, shade, border);
    auto it = formats.find(key);
    if (it != formats.end()) return it->second;
    lxw_format* f = workbook_add_format(book);
    if (bold) format_set_bold(f);
    if (shade > 0) {
      const unsigned rgb = palette_rgb(shade);
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, rgb);
      // Text stays readable on a dark shade.
      const unsigned lum = ((rgb >> 16) & 0xFF) * 3 + ((rgb >> 8) & 0xFF) * 6 + (rgb & 0xFF);
      if (lum < 1280) format_set_font_color(f, LXW_COLOR_WHITE);
    }
    if (border) format_set_border(f, LXW_BORDER_THIN);
    formats.emplace(key, f);
    return f;
  };

  // Every row with cells or a style, in order (constant memory mode needs it).
  std::vector<int> rows;
  // A row that carries only a style, with no cells, is still written so that its formatted blank
  // cells appear.
  for (const auto& [r, _] : cells_)
    rows.push_back(r);
  for (const auto& [r, _] : styles_)
    rows.push_back(r);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  static const Line kNoCells;
  static const RowStyle kNoStyle;
  lxw_error err = LXW_NO_ERROR;
  for (int r : rows) {
    auto cit = cells_.find(r);
    const auto& line = cit == cells_.end() ? kNoCells : cit->second;
    auto sit = styles_.find(r);
    const RowStyle& style = sit == styles_.end() ? kNoStyle : sit->second;
    // The row runs to the furthest of its font-and-shade extent, its border extent and its last
    // stored cell.
    int last = std::max(style.columns, style.border_columns);
    last = std::max(last, static_cast<int>(line.size()));
    for (int c = 1; c <= last && err == LXW_NO_ERROR; ++c) {
      // Bold and shade reach only the columns up to style.columns; the border has its own extent.
      const bool styled = c <= style.columns;
      lxw_format* f =
          format_for(styled && style.bold, styled ? style.shade : 0, c <= style.border_columns);
      static const std::string kNoText;
      const std::string& text = c <= static_cast<int>(line.size()) ? line[c - 1] : kNoText;
      const lxw_row_t row = static_cast<lxw_row_t>(r - 1);
      const lxw_col_t col = static_cast<lxw_col_t>(c - 1);
      // An empty cell is written only when it carries a format, as a blank that holds its style.
      if (text.empty()) {
        if (f) err = worksheet_write_blank(sheet, row, col, f);
      } else if (is_plain_number(text)) {
        err = worksheet_write_number(sheet, row, col, std::strtod(text.c_str(), nullptr), f);
      } else {
        err = worksheet_write_string(sheet, row, col, text.c_str(), f);
      }
    }
    if (err != LXW_NO_ERROR) break;
  }
  // The workbook is closed even after a failed write so its resources are released; a write error
  // is reported ahead of a close error.
  const lxw_error closed = workbook_close(book);
  if (err != LXW_NO_ERROR) return std::string("Can't write ") + path + ": " + lxw_strerror(err);
  if (closed != LXW_NO_ERROR)
    return std::string("Can't write ") + path + ": " + lxw_strerror(closed);
  return {};
}

}  // namespace vesxls
