// The print HTML splitter as a table: an input HTML and a page count per
// piece give exactly these pieces; failures leave no piece behind.
#include "viewer/print/html_splitter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace repscope::print {
namespace {

using vestra::test::TempDir;

const std::string kHead = "<html>\n<head><title>R</title></head>\n";
const std::string kBody = "<body bgcolor=\"<x>\">\n";
const std::string kSep = "<CENTER>\n<HR>\n</CENTER>\n";

// n pages "P1".."Pn", separated, optionally with a separator after the last.
std::string pages(int n, bool trailing_separator) {
  std::string html = kHead + kBody;
  for (int p = 1; p <= n; ++p) {
    html += "P" + std::to_string(p) + "\n";
    if (p < n || trailing_separator) html += kSep;
  }
  return html + "</body>\n</html>\n";
}

// What a later piece starts with.
const std::string kLaterStart = kHead + "<body bgcolor=\"<x>\">\n";

struct SplitCase {
  const char* name;
  std::string input;
  int per_job;
  std::vector<std::string> expected;
};

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, GivesThesePieces) {
  TempDir dir;
  const SplitCase& c = GetParam();
  const std::string html = dir.write("rep.html", c.input);
  std::vector<std::string> pieces;
  const report::ReportError error = split_print_html(html, c.per_job, pieces);
  ASSERT_TRUE(error.ok()) << error.message();
  ASSERT_EQ(pieces.size(), c.expected.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(pieces[i], dir.file("rep" + std::to_string(i) + ".html"));
    EXPECT_EQ(TempDir::read(pieces[i]), c.expected[i]) << "piece " << i;
  }
  // Nothing else was written beside the input.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    static_cast<void>(e);
    ++files;
  }
  EXPECT_EQ(files, static_cast<int>(pieces.size()) + 1);
}

std::string sep_pages(int from, int to, bool trailing) {
  std::string s;
  for (int p = from; p <= to; ++p) {
    s += "P" + std::to_string(p) + "\n";
    if (p < to || trailing) s += kSep;
  }
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Splitter, SplitTable,
    ::testing::Values(
        SplitCase{"FitsInOnePiece", pages(3, false), 5, {pages(3, false)}},
        SplitCase{"ThreePerPieceOfSeven",
                  pages(7, false),
                  3,
                  {kHead + kBody + sep_pages(1, 3, false) + "</body>\n",
                   kLaterStart + sep_pages(4, 6, false) + "</body>\n",
                   kLaterStart + "P7\n</body>\n</html>\n"}},
        // Six pages with a separator after the last at three per piece: the
        // rest after the last separator is only end tags, so no third piece.
        SplitCase{"ExactMultipleMakesNoEmptyPiece",
                  pages(6, true),
                  3,
                  {kHead + kBody + sep_pages(1, 3, false) + "</body>\n",
                   kLaterStart + sep_pages(4, 6, false) + "</body>\n"}},
        SplitCase{"ExactMultipleWithoutTrailingSeparator",
                  pages(6, false),
                  3,
                  {kHead + kBody + sep_pages(1, 3, false) + "</body>\n",
                   kLaterStart + "P4\n" + kSep + "P5\n" + kSep + "P6\n</body>\n</html>\n"}},
        SplitCase{"OnePagePerPiece",
                  pages(2, false),
                  1,
                  {kHead + kBody + "P1\n</body>\n", kLaterStart + "P2\n</body>\n</html>\n"}},
        // Lowercase tags with CR LF line ends still separate pages.
        SplitCase{"AnyCaseAndCrLf",
                  kHead + kBody + "A\n<center>\r\n<hr>\r\n</center>\r\nB\n</body>\n",
                  1,
                  {kHead + kBody + "A\n</body>\n", kLaterStart + "B\n</body>\n"}},
        // Broken runs are written unchanged and a new "<CENTER>" starts a run.
        SplitCase{
            "BrokenRunsStayAsTheyAre",
            kHead + kBody + "A\n<CENTER>\n<CENTER>\n<HR>\nx\n<CENTER>\n<HR>\n</CENTER>\nB\n",
            1,
            {kHead + kBody + "A\n<CENTER>\n<CENTER>\n<HR>\nx\n</body>\n", kLaterStart + "B\n"}},
        // A tag line with more than two further characters is page text.
        SplitCase{"TagWithTextIsNoSeparator",
                  kHead + kBody + "A\n<CENTER>x  \n<HR>\n</CENTER>\nB\n",
                  1,
                  {kHead + kBody + "A\n<CENTER>x  \n<HR>\n</CENTER>\nB\n"}},
        // Blank lines inside preformatted pages are kept.
        SplitCase{"BlankLinesKept",
                  kHead + "<body>\n<pre>\nA\n\nB\n</pre>\n",
                  2,
                  {kHead + "<body>\n<pre>\nA\n\nB\n</pre>\n"}},
        // Held separator lines at the end are written.
        SplitCase{"HeldLinesAtTheEnd",
                  kHead + kBody + "A\n<CENTER>\n<HR>\n",
                  1,
                  {kHead + kBody + "A\n<CENTER>\n<HR>\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Splitter, FailuresLeaveNoPieces) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string file;
    std::string text;
  } cases[] = {
      {"not .html", "r.htm", pages(3, false)},
      {"no body tag", "r.html", "<html><head></head>\nP1\n" + kSep + "P2\n"},
      {"body tag too late", "r.html", "<bodyx>\n<body\n"},
      {"head too long", "r.html", std::string(kMaxSplitHead + 10, 'h') + "\n<body>\nP1\n"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.write(c.file, c.text);
    std::vector<std::string> pieces{"stale"};
    const report::ReportError error = split_print_html(path, 1, pieces);
    EXPECT_EQ(error.message(), "Can't split the report(" + path + ")") << c.name;
    EXPECT_TRUE(pieces.empty()) << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir.file("r0.html"))) << c.name;
    std::filesystem::remove(path);
  }
  // The name ends in ".HTML": the four letters in any case.
  const std::string upper = dir.write("Up.HTML", pages(2, false));
  std::vector<std::string> pieces;
  EXPECT_TRUE(split_print_html(upper, 1, pieces).ok());
  EXPECT_EQ(pieces.size(), 2u);
}

TEST(Splitter, PieceThatCannotBeCreatedRemovesTheOthers) {
  TempDir dir;
  const std::string html = dir.write("rep.html", pages(3, false));
  // The second piece's name is taken by a directory.
  std::filesystem::create_directory(dir.file("rep1.html"));
  std::vector<std::string> pieces;
  EXPECT_TRUE(split_print_html(html, 1, pieces).failed());
  EXPECT_TRUE(pieces.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.file("rep0.html")));
}

// Lines longer than the read size are carried through whole.
TEST(Splitter, LongLinesCarriedWhole) {
  TempDir dir;
  const std::string long_line(3 * kSplitLine + 7, 'x');
  const std::string text = kHead + kBody + long_line + "\n" + kSep + "B\n";
  const std::string html = dir.write("rep.html", text);
  std::vector<std::string> pieces;
  ASSERT_TRUE(split_print_html(html, 1, pieces).ok());
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(TempDir::read(pieces[0]), kHead + kBody + long_line + "\n</body>\n");
}

}  // namespace
}  // namespace repscope::print
