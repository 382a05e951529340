// The spreadsheet sink: its workbook read back with openpyxl, and the program
// driven over a private session bus as the viewer drives it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "tests/support/peer_process.h"
#include "tests/support/shell_output.h"
#include "tests/support/temp_dir.h"
#include "tools/vesxls/sink_book.h"

namespace vesxls {
namespace {

using vestra::test::PeerProcess;
using vestra::test::TempDir;

using vestra::test::shell_output;

// Runs the openpyxl reader named by VESXLS_READER on the workbook, with stderr folded in so that a
// reader error appears in the compared text instead of being lost.
std::string read_back(const std::string& xlsx) {
  return shell_output(std::string(VESXLS_READER) + " '" + xlsx + "' 2>&1");
}

// Each case fixes one edge of is_plain_number: a leading zero as in 0012, a grouping comma, an
// exponent, a leading space, a trailing sign, empty text, a lone minus and a 16-digit run all
// count as text, while signed and bare-point decimals count as numbers.
TEST(SinkBook, NumbersTextsAndCommands) {
  struct Case {
    const char* text;
    bool number;
  };
  const Case cases[] = {{"4000", true},
                        {"-12.5", true},
                        {".5", true},
                        {"0", true},
                        {"0.25", true},
                        {"0012", false},
                        {"1,234", false},
                        {"1e5", false},
                        {" 12", false},
                        {"12-", false},
                        {"", false},
                        {"-", false},
                        {"1234567890123456", false}};
  for (const Case& c : cases)
    EXPECT_EQ(is_plain_number(c.text), c.number) << c.text;

  SinkBook book;
  // Items name a cell as R<row>C<column> in either letter case; row 0 and A1-style names are
  // refused.
  EXPECT_TRUE(book.poke("r2c3", "x"));
  EXPECT_TRUE(book.poke("R1C1", "y"));
  EXPECT_FALSE(book.poke("r0c1", "z"));
  EXPECT_FALSE(book.poke("a1", "z"));
  // SELECT takes an R1C1 range, so R3C2 sets the selection's last row to 3.
  EXPECT_EQ(book.execute("[SELECT(\"R1C1:R3C2\")]"), CommandEffect::Done);
  EXPECT_EQ(book.selection().last_row, 3);
  // Several bracketed commands can come in one string, and APP.MAXIMIZE among them makes the whole
  // call report Show.
  EXPECT_EQ(book.execute("[select(\"r4c1\")][APP.MAXIMIZE()]"), CommandEffect::Show);
  EXPECT_EQ(book.execute("[NEW(5)]"), CommandEffect::NewBook);
  // A command the book does not handle, or text without brackets, comes back as Unknown instead of
  // failing the call.
  EXPECT_EQ(book.execute("[FORMULA(\"=1\")]"), CommandEffect::Unknown);
  EXPECT_EQ(book.execute("no brackets"), CommandEffect::Unknown);
}

// A range item takes a block of text: fields split at tabs, rows at CR LF or a bare LF, filled
// from the range's top left cell.
TEST(SinkBook, BlocksOfCellsPokedAsARange) {
  struct Case {
    const char* item;
    const char* text;
    bool taken;
    std::map<std::string, std::string> cells;  // "row,column" -> text
  };
  const Case cases[] = {
      {"r2c2:r3c3",
       "a\tb\r\nc\td\r\n",
       true,
       {{"2,2", "a"}, {"2,3", "b"}, {"3,2", "c"}, {"3,3", "d"}}},
      // Plain line feeds, no final line end, a ragged block.
      {"r1c1:r3c3", "a\nb\tc\td", true, {{"1,1", "a"}, {"2,1", "b"}, {"2,2", "c"}, {"2,3", "d"}}},
      // Empty fields and rows leave their cells alone.
      {"r1c1:r3c3", "\t\tz\r\n\r\n\ty\r\n", true, {{"1,3", "z"}, {"3,2", "y"}}},
      // Beyond the range, in rows or columns: refused, nothing kept.
      {"r1c1:r1c2", "a\tb\r\nc\r\n", false, {}},
      {"r1c1:r2c2", "a\tb\tc\r\n", false, {}},
      {"r1c1:x", "a", false, {}},
  };
  // Each case starts from a fresh book, so cells from an earlier case cannot leak into this one.
  for (const Case& c : cases) {
    SinkBook book;
    EXPECT_EQ(book.poke(c.item, c.text), c.taken) << c.item << " " << c.text;
    std::map<std::string, std::string> cells;
    // Only a 4 by 4 corner is read back, so the cell_count check below is what proves nothing was
    // stored outside it.
    for (int r = 1; r <= 4; ++r)
      for (int col = 1; col <= 4; ++col)
        if (auto text = book.cell(r, col))
          cells[std::to_string(r) + "," + std::to_string(col)] = *text;
    EXPECT_EQ(cells, c.cells) << c.item << " " << c.text;
    EXPECT_EQ(book.cell_count(), static_cast<long>(c.cells.size()));
  }
}

// The expected lines show that formats apply to the whole selection: A3 was never poked, yet it
// carries the fill and border of R2C1:R3C2 and reads back as an empty string cell, while 0012
// stays text and 4000 becomes a number.
TEST(SinkBook, WorkbookReadBackByOpenpyxl) {
  TempDir dir;
  SinkBook book;
  book.poke("r1c1", "item");
  book.poke("r1c2", "text");
  book.poke("r2c1", "4000");
  book.poke("r2c2", "Nuts & bolts \xe2\x82\xac");
  book.poke("r3c2", "0012");
  for (const char* c :
       {"[SELECT(\"R1C1:R1C2\")]", "[FONT.PROPERTIES(,\"Bold\",,,,,,,,2)]",
        "[PATTERNS(1,0,11,TRUE)]", "[SELECT(\"R2C1:R3C2\")]", "[FONT.PROPERTIES(,,,,,,,,,1)]",
        "[PATTERNS(1,0,37,TRUE)]", "[SELECT(\"R1C1:R3C2\")]", "[BORDER(2,1,1,1,1,,,,,,0)]",
        "[COLUMN.WIDTH(,,,3)]"})
    ASSERT_EQ(book.execute(c), CommandEffect::Done) << c;
  // write_xlsx returns an empty string on success and an error text otherwise, as the missing
  // directory at the end shows.
  ASSERT_EQ(book.write_xlsx(dir.file("b.xlsx")), "");
  EXPECT_EQ(read_back(dir.file("b.xlsx")),
            "sheet Sheet1\n"
            "A1 s item bold fill=FF000080 border\n"
            "B1 s text bold fill=FF000080 border\n"
            "A2 n 4000 fill=FF99CCFF border\n"
            "B2 s Nuts & bolts \xe2\x82\xac fill=FF99CCFF border\n"
            "A3 s None fill=FF99CCFF border\n"
            "B3 s 0012 fill=FF99CCFF border\n"
            "width A 9\n"
            "width B 18\n");
  EXPECT_NE(book.write_xlsx(dir.file("no/such/dir/b.xlsx")), "");
}

// A private session bus with the sink on it, and gdbus as the caller.
class SinkOnBus : public ::testing::Test {
 protected:
  // The daemon listens on a socket inside the temp dir, and the wait for that socket to exist
  // keeps the first call from racing the daemon's start.
  void SetUp() override {
    bus_address_ = "unix:path=" + dir_.file("bus");
    ASSERT_TRUE(bus_.start({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile",
                            "--address=" + bus_address_},
                           dir_.file("bus.log")));
    ASSERT_TRUE(vestra::test::wait_for([&] {
      struct stat st;
      return stat(dir_.file("bus").c_str(), &st) == 0;
    }));
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_address_.c_str(), 1);
    // The opener stands in for the desktop's file opener: it appends each path it is given to
    // "opened", so tests can see which workbook would be shown.
    opener_ = dir_.write("opener.sh", "#!/bin/sh\necho \"$1\" >> " + dir_.file("opened") + "\n");
    chmod(opener_.c_str(), 0755);
  }
  void TearDown() override {
    sink_.stop();
    bus_.stop();
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  void start_sink() {
    // Waiting for "serving" in the sink's log means its bus name is taken before any call is made.
    ASSERT_TRUE(sink_.start({VESXLS_PROGRAM, "--dir", dir_.file("out"), "--open", opener_},
                            dir_.file("sink.log")));
    ASSERT_TRUE(vestra::test::wait_for(
        [&] { return TempDir::read(dir_.file("sink.log")).find("serving") != std::string::npos; }));
  }
  // One method call; the reply or error text.
  std::string call(const std::string& topic, const std::string& method,
                   const std::string& args = "") {
    // stderr is folded in, so an error name such as NotProcessed shows up in the returned text; a
    // successful void method prints "()".
    return shell_output(
        "gdbus call --session --dest org.vestra.dde.excel --object-path /org/vestra/dde/" + topic +
        " --method org.vestra.Dde." + method + " " + args + " 2>&1");
  }

  TempDir dir_;
  std::string bus_address_;
  std::string opener_;
  PeerProcess bus_;
  PeerProcess sink_;
};

TEST_F(SinkOnBus, ConversationWritesAndOpensTheWorkbook) {
  start_sink();
  EXPECT_EQ(call("system", "Connect"), "()\n");
  EXPECT_EQ(call("system", "Execute", "'[NEW(5)]'"), "()\n");
  EXPECT_EQ(call("sheet1", "Connect"), "()\n");
  EXPECT_EQ(call("sheet1", "Poke", "r1c1 'Amount'"), "()\n");
  EXPECT_EQ(call("sheet1", "Poke", "r2c1 '4539.98'"), "()\n");
  EXPECT_EQ(call("sheet1", "Poke", "r2c3 'A B'"), "()\n");
  // The backslash escapes pass through the shell unchanged and are turned into a tab and CR LF by
  // gdbus's GVariant string parsing.
  EXPECT_EQ(call("sheet1", "Poke", "r3c1:r3c2 'x\\t12\\r\\n'"), "()\n");
  EXPECT_NE(call("sheet1", "Poke", "x1 'no'").find("NotProcessed"), std::string::npos);
  EXPECT_NE(call("system", "Execute", "'[NONSENSE()]'").find("NotProcessed"), std::string::npos);
  EXPECT_EQ(call("system", "Execute", "'[SELECT(\"R1C1:R1C3\")]'"), "()\n");
  EXPECT_EQ(call("system", "Execute", "'[FONT.PROPERTIES(,\"Bold\",,,,,,,,2)]'"), "()\n");
  EXPECT_EQ(call("system", "Execute", "'[APP.MAXIMIZE()]'"), "()\n");
  // APP.MAXIMIZE is what writes Book1.xlsx and hands it to the opener; the wait requires the
  // opener to have been called exactly once, with that path.
  ASSERT_TRUE(vestra::test::wait_for(
      [&] { return TempDir::read(dir_.file("opened")) == dir_.file("out/Book1.xlsx") + "\n"; }));
  // B1 and C1 were never poked, but they are bold because the bold command's selection, R1C1:R1C3,
  // covered them.
  EXPECT_EQ(
      read_back(dir_.file("out/Book1.xlsx")),
      "sheet Sheet1\nA1 s Amount bold\nB1 s None bold\nC1 s None bold\nA2 n 4539.98\nC2 s A B\n"
      "A3 s x\nB3 n 12\n");

  // Still serving: the next export is a second workbook.
  EXPECT_EQ(call("sheet1", "Poke", "r1c1 'again'"), "()\n");
  EXPECT_EQ(call("system", "Execute", "'[APP.MAXIMIZE()]'"), "()\n");
  ASSERT_TRUE(vestra::test::wait_for(
      [&] { return TempDir::read(dir_.file("opened")).find("Book2.xlsx") != std::string::npos; }));
}

// The second sink finds the bus name held and exits with its message; the Connect at the end shows
// the first one still answers.
TEST_F(SinkOnBus, SecondSinkLeavesTheFirstServing) {
  start_sink();
  PeerProcess second;
  ASSERT_TRUE(second.start({VESXLS_PROGRAM, "--dir", dir_.file("out2"), "--no-open"},
                           dir_.file("second.log")));
  ASSERT_TRUE(vestra::test::wait_for([&] { return !second.running(); }));
  EXPECT_NE(TempDir::read(dir_.file("second.log")).find("served by another program"),
            std::string::npos);
  EXPECT_EQ(call("system", "Connect"), "()\n");
}

}  // namespace
}  // namespace vesxls
