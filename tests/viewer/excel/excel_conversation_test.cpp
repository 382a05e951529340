// The conversation with the spreadsheet program against a recording link:
// the exact transcript, the start and retry path, the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/support/temp_dir.h"
#include "viewer/excel/excel_commands.h"
#include "viewer/excel/excel_export.h"

namespace repscope::excel {
namespace {

using vestra::test::TempDir;

// Records every transaction as a line; "System" answers from the
// `system_from`-th connect on, "Sheet1" from the `sheet_from`-th.
class RecordingLink : public DdeLink {
 public:
  // Connect count from which the System topic is answered; 0 makes connect return 0 on every try,
  // so the program never answers.
  int system_from = 1;
  int sheet_from = 1;
  // Poke fails when the log, counted after this poke's own entry, holds exactly this many lines;
  // -1 never matches because the log then has at least one line.
  int fail_poke_at = -1;
  std::vector<std::string> log;

  // Counts tries per topic in tries_ and refuses (returns 0) until the count reaches the topic's
  // threshold. For example, system_from = 3 refuses the first two System connects and returns
  // handle 1 on the third. Any other topic gets handle 2.
  int connect(const std::string& service, const std::string& topic) override {
    const int n = ++tries_[topic];
    const int from = topic == kSystemTopic ? system_from : sheet_from;
    log.push_back("connect " + service + " " + topic + (n >= from ? "" : " refused"));
    if (n < from || from == 0) return 0;
    return topic == kSystemTopic ? 1 : 2;
  }
  bool execute(int c, const std::string& command) override {
    log.push_back("execute " + std::to_string(c) + " " + command);
    return true;
  }
  bool poke(int c, const std::string& item, const std::string& data) override {
    log.push_back("poke " + std::to_string(c) + " " + item + " " + data);
    // In the Failures test, fail_poke_at = 5 hits the first poke: it follows connect System, NEW,
    // connect Sheet1 and minimize, so its entry is the fifth.
    return static_cast<int>(log.size()) != fail_poke_at;
  }
  void disconnect(int c) override { log.push_back("disconnect " + std::to_string(c)); }

 private:
  // Keyed by topic alone, so System and Sheet1 retries are counted apart whatever the service.
  std::map<std::string, int> tries_;
};

// Bundles a temp directory, the recording link and waits that only record, so a test can compare
// the full transcript, the sleeps and the start requests.
struct Harness {
  TempDir dir;
  RecordingLink link;
  ExportJob job;
  ExportWaits waits;
  ExportProgress progress;
  std::vector<std::string> started;
  std::vector<int> slept;
  Harness() {
    // Records the milliseconds instead of waiting, so retry schedules become plain vectors to
    // compare.
    waits.sleep = [this](int ms) { slept.push_back(ms); };
    waits.start = [this](const std::string& c) {
      started.push_back(c);
      return true;
    };
    // The command that waits.start receives when the program must be launched; the retry test
    // expects exactly this string.
    job.command_line = "vesxls";
  }
};

TEST(ExcelConversation, RunningProgramGetsNewWorkbookAndFormattedRows) {
  Harness h;
  // One column-name row and two data rows. The second data row has an empty first cell, which
  // checks that x still lands in column 2.
  h.job.row_path = h.dir.write("rows.txt",
                               "<EXCELCOLUMNNAME><item><text>\n"
                               "<EXCELDATA><4000><A&#160;B>\n"
                               "<EXCELDATA><><x>\n");
  ASSERT_EQ(run_excel_export(h.link, h.job, h.waits, h.progress), "");
  // The cells travel as one block, the rows' formats as one execute of many
  // commands: a bus message for many cells, not one for each.
  const std::vector<std::string> expected = {
      "connect Excel System",
      "execute 1 [NEW(5)]",
      "connect Excel Sheet1",
      "execute 1 [app.minimize()]",
      // The empty cell pokes nothing; x stays in column 2.
      "poke 2 r1c1:r3c2 item\ttext\r\n4000\tA B\r\n\tx\r\n",
      "execute 1 [SELECT(\"R1C1:R1C2\")][FONT.PROPERTIES(,\"Bold\",,,,,,,,2)]"
      "[PATTERNS(1,0,11,TRUE)]"
      "[SELECT(\"R2C1:R2C2\")][FONT.PROPERTIES(,,,,,,,,,1)][PATTERNS(1,0,37,TRUE)]"
      "[SELECT(\"R3C1:R3C2\")][FONT.PROPERTIES(,,,,,,,,,1)][PATTERNS(1,0,37,TRUE)]"
      "[SELECT(\"R1C1:R3C2\")][BORDER(2,1,1,1,1,,,,,,0)]",
      "execute 1 [SELECT(\"R1C1:R3C2\")]",
      "execute 1 [COLUMN.WIDTH(,,,3)]",
      "execute 1 [SELECT(\"R1C1\")]",
      "execute 1 [APP.MAXIMIZE()]",
      "disconnect 2",
      "disconnect 1",
  };
  EXPECT_EQ(h.link.log, expected);
  // System answered on the first connect, so nothing had to be started.
  EXPECT_TRUE(h.started.empty());
  EXPECT_EQ(h.progress.rows, 3);
  EXPECT_EQ(h.progress.state, ExportProgress::Done);
}

TEST(ExcelConversation, BlocksAndPlainRows) {
  Harness h;
  // Two blocks, each opened by its own column-name row. The block's range reaches the widest row,
  // so the second block spans three columns even though its data row has only two cells.
  h.job.row_path = h.dir.write("rows.txt",
                               "<EXCELCOLUMNNAME><a>\n<EXCELDATA><1>\n"
                               "<EXCELCOLUMNNAME><b><c><d>\n<EXCELDATA><2><3>\n");
  h.job.formatted = true;
  ASSERT_EQ(run_excel_export(h.link, h.job, h.waits, h.progress), "");
  std::vector<std::string> borders;
  const std::string border = std::string(kBorders);
  // For each border command, takes the text from the closest preceding "[SELECT(" up to that
  // command, which is the range the border applies to.
  for (const std::string& entry : h.link.log)
    for (std::size_t at = entry.find(border); at != std::string::npos;
         at = entry.find(border, at + 1)) {
      const std::size_t select = entry.rfind("[SELECT(", at);
      borders.push_back(entry.substr(select, at - select));
    }
  EXPECT_EQ(borders,
            (std::vector<std::string>{"[SELECT(\"R1C1:R2C1\")]", "[SELECT(\"R3C1:R4C3\")]"}));

  // Unformatted Basic rows: pokes and the closing commands only.
  Harness plain;
  // Rows without EXCELCOLUMNNAME or EXCELDATA markers. The empty first cell shows up only as the
  // leading tab.
  plain.job.row_path = plain.dir.write("rows.txt", "<><Heading>\n<North><4000>\n");
  plain.job.formatted = false;
  ASSERT_EQ(run_excel_export(plain.link, plain.job, plain.waits, plain.progress), "");
  const std::vector<std::string> expected = {"connect Excel System",
                                             "execute 1 [NEW(5)]",
                                             "connect Excel Sheet1",
                                             "execute 1 [app.minimize()]",
                                             "poke 2 r1c1:r2c2 \tHeading\r\nNorth\t4000\r\n",
                                             "execute 1 [SELECT(\"R1C1:R2C2\")]",
                                             "execute 1 [COLUMN.WIDTH(,,,3)]",
                                             "execute 1 [SELECT(\"R1C1\")]",
                                             "execute 1 [APP.MAXIMIZE()]",
                                             "disconnect 2",
                                             "disconnect 1"};
  EXPECT_EQ(plain.link.log, expected);
}

TEST(ExcelConversation, RowsTravelInBlocksOfBoundedSize) {
  struct Case {
    const char* name;
    std::string rows;
    std::vector<std::string> pokes;  // item and the number of bytes poked
  };
  std::string many, wide;
  // 600 one-cell rows push past the row limit of a block: 256 rows each, then a block of the 88
  // left.
  for (int i = 1; i <= 600; ++i)
    many += "<" + std::to_string(i) + ">\n";
  // Each row is 511 characters plus CR LF, so bytes end a block after 128 rows, well before the
  // row limit.
  for (int i = 1; i <= 300; ++i)
    wide += "<" + std::string(511, 'w') + ">\n";
  const Case cases[] = {
      {"rows", many, {"r1c1:r256c1", "r257c1:r512c1", "r513c1:r600c1"}},
      // Long lines: the block ends at its bytes before its rows.
      {"bytes", wide, {"r1c1:r128c1", "r129c1:r256c1", "r257c1:r300c1"}},
      // A tab would split its cell: that cell goes alone, after its block.
      {"tab", "<a><b\tc><d>\n", {"r1c1:r1c3", "r1c2"}},
      // Rows without cells keep their place in the block.
      {"empty rows", "<x>\n<><>\n\n<y>\n", {"r1c1:r4c1"}},
      {"no cells", "<>\n\n", {}},
  };
  for (const Case& c : cases) {
    Harness h;
    h.job.row_path = h.dir.write("rows.txt", c.rows);
    h.job.formatted = false;
    ASSERT_EQ(run_excel_export(h.link, h.job, h.waits, h.progress), "") << c.name;
    std::vector<std::string> pokes;
    for (const std::string& entry : h.link.log)
      if (entry.rfind("poke 2 ", 0) == 0) pokes.push_back(entry.substr(7, entry.find(' ', 7) - 7));
    EXPECT_EQ(pokes, c.pokes) << c.name;
    // Every line of the file counts as a row, including the empty ones and those without cells.
    EXPECT_EQ(h.progress.rows, std::count(c.rows.begin(), c.rows.end(), '\n')) << c.name;
  }
  Harness h;
  // Combines the tab and empty-row cases. The tab cell leaves an empty slot in the block (a,
  // empty, d) and is poked alone afterwards. A row of two empty cells, like an empty line, becomes
  // just CR LF.
  h.job.row_path = h.dir.write("rows.txt", "<a><b\tc><d>\n<x>\n<><>\n\n<y>\n");
  h.job.formatted = false;
  ASSERT_EQ(run_excel_export(h.link, h.job, h.waits, h.progress), "");
  // Index 4 because connect, NEW, connect and minimize come first.
  EXPECT_EQ(h.link.log[4], "poke 2 r1c1:r5c3 a\t\td\r\nx\r\n\r\n\r\ny\r\n");
  EXPECT_EQ(h.link.log[5], "poke 2 r1c2 b\tc");
}

TEST(ExcelConversation, StartsTheProgramAndRetries) {
  struct Case {
    int system_from;  // 0: never answers
    int sheet_from;
    std::string message;
    std::vector<int> slept;
  };
  const Case cases[] = {
      // Answers at the third try; the sheet at once.
      {3, 1, "", {2000, 2000, 5000}},
      // The sheet only after a new workbook.
      {2, 2, "", {2000, 5000}},
      // Never: six tries, then the message.
      {0, 1, kCantInitiate, {2000, 2000, 2000, 2000, 2000, 2000}},
  };
  for (const Case& c : cases) {
    Harness h;
    h.job.row_path = h.dir.write("rows.txt", "<a>\n");
    h.link.system_from = c.system_from;
    h.link.sheet_from = c.sheet_from;
    EXPECT_EQ(run_excel_export(h.link, h.job, h.waits, h.progress), c.message);
    // Every case needs a start, and that start happens exactly once, with the job's command line.
    EXPECT_EQ(h.started, std::vector<std::string>{"vesxls"});
    EXPECT_EQ(h.slept, c.slept);
    if (c.message.empty()) {
      // A successful run closes the System conversation last.
      EXPECT_EQ(h.link.log.back(), "disconnect 1");
    }
  }
}

TEST(ExcelConversation, Failures) {
  {
    Harness h;  // nothing registered to start
    h.job.row_path = h.dir.write("rows.txt", "<a>\n");
    // An empty command line means nothing can be launched, so no start is attempted.
    h.job.command_line.clear();
    h.link.system_from = 0;
    EXPECT_EQ(run_excel_export(h.link, h.job, h.waits, h.progress), kCantInitiate);
    EXPECT_TRUE(h.started.empty());
  }
  {
    Harness h;  // the program cannot be started
    h.job.row_path = h.dir.write("rows.txt", "<a>\n");
    h.link.system_from = 0;
    // A failed start leaves no sleeps: the waits happen only after a successful launch.
    h.waits.start = [](const std::string&) { return false; };
    EXPECT_EQ(run_excel_export(h.link, h.job, h.waits, h.progress), kCantInitiate);
    EXPECT_TRUE(h.slept.empty());
  }
  {
    Harness h;  // a poke refused
    h.job.row_path = h.dir.write("rows.txt", "<a><b>\n");
    h.link.fail_poke_at = 5;
    EXPECT_EQ(run_excel_export(h.link, h.job, h.waits, h.progress), kCantInitiate);
    // The refused first poke still ends with the System conversation disconnected.
    EXPECT_EQ(h.link.log.back(), "disconnect 1");
  }
  {
    Harness h;
    h.job.row_path = h.dir.file("missing.txt");
    // A basic job adds "(output basic report)" to the read failure message.
    h.job.basic = true;
    EXPECT_EQ(run_excel_export(h.link, h.job, h.waits, h.progress),
              "Can't read " + h.job.row_path + ".(output basic report)");
    // The row file is read before any connect, so an unreadable file leaves the link untouched.
    EXPECT_TRUE(h.link.log.empty());
  }
}

TEST(ExcelConversation, CommandLineFromClassesRoot) {
  struct Case {
    std::map<std::string, std::string> keys;
    std::string command;
  };
  const Case cases[] = {
      {{{".xls", "Vestra.Sheet"}, {"Vestra.Sheet\\shell\\open\\command", "  /opt/x/sheet \"%1\""}},
       "/opt/x/sheet"},
      {{{".xls", "C"}, {"C\\shell\\open\\command", "calc --minimized %1 --more"}},
       "calc --minimized"},
      {{{".xls", "C"}, {"C\\shell\\open\\command", "vesxls"}}, "vesxls"},
      {{{".xls", "C"}}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    ClassesLookup lookup;
    // Returns false for keys not in the map, just as a registry key that is absent would.
    lookup.default_value = [&](const std::string& key, std::string& value) {
      auto it = c.keys.find(key);
      if (it == c.keys.end()) return false;
      value = it->second;
      return true;
    };
    EXPECT_EQ(excel_command_line(lookup), c.command);
  }
}

TEST(ExcelConversation, BusNamesOfTheMapping) {
  // The service is lowercased under the org.vestra.dde prefix.
  EXPECT_EQ(dde_bus_name("Excel"), "org.vestra.dde.excel");
  EXPECT_EQ(dde_object_path("System"), "/org/vestra/dde/system");
  // In a path, a character other than a letter or digit becomes '_' plus its two hex digits: '['
  // gives _5b and ']' gives _5d.
  EXPECT_EQ(dde_object_path("[Book1]Sheet1"), "/org/vestra/dde/_5bbook1_5dsheet1");
  // In a bus name, the leading digit and the '.' are escaped as '-' plus hex ('1' gives -31, '.'
  // gives -2e), while letters stay.
  EXPECT_EQ(dde_bus_name("1a.b"), "org.vestra.dde.-31a-2eb");
}

}  // namespace
}  // namespace repscope::excel
