// Report parsing: page counts and header values, the parser's error texts with
// file, line and column, the text-scan header read, the title and entities,
// and what the readers of the report start say about a file they cannot read.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/support/temp_dir.h"
#include "viewer/report/entities.h"
#include "viewer/report/page_counter.h"
#include "viewer/report/report_head.h"
#include "viewer/report/sax_support.h"

namespace repscope::report {
namespace {

using vestra::test::TempDir;

// count_pages counts page and soft_page breaks only outside report_info and reads title, width,
// real_width and the stylesheet kind from it. Only lower-case basic gives the Basic kind; both
// full and Basic give Full, and the first type wins. In the last case the nested page and the
// outer page count but <PAGE/> does not, so element names match with case: 2 breaks.
TEST(CountPages, BreaksOutsideTheHeaderAndHeaderValues) {
  struct Case {
    const char* name;
    const char* xml;
    int pages;
    const char* title;
    long width;
    long real_width;
    StylesheetKind kind;
  } cases[] = {
      {"page inside report_info is no page",
       "<report><report_info><title>T</title><page/><width>132</width></report_info>"
       "<detail>a</detail><page/><detail>b</detail><page/></report>",
       2, "T", 132, 0, StylesheetKind::Unknown},
      {"only soft pages",
       "<report><report_info><style_sheet_type>basic</style_sheet_type></report_info>"
       "<detail>a</detail><soft_page/><detail>b</detail><soft_page/><soft_page/></report>",
       3, "", 0, 0, StylesheetKind::Basic},
      {"Basic with a capital is the full kind",
       "<report><report_info><style_sheet_type>Basic</style_sheet_type>"
       "<real_width>120</real_width></report_info><page/></report>",
       1, "", 0, 120, StylesheetKind::Full},
      {"first stylesheet type wins",
       "<report><report_info><style_sheet_type>full</style_sheet_type>"
       "<style_sheet_type>basic</style_sheet_type></report_info></report>",
       0, "", 0, 0, StylesheetKind::Full},
      {"references in the title arrive in pieces and are joined",
       "<report><report_info><title>Sales &amp; Costs &#233;t&lt;e</title></report_info>"
       "<page/></report>",
       1, "Sales & Costs \xC3\xA9t<e", 0, 0, StylesheetKind::Unknown},
      {"breaks nested in detail count",
       "<report><report_info/><detail><line>x</line><page/><line>y</line><PAGE/></detail>"
       "<page/></report>",
       2, "", 0, 0, StylesheetKind::Unknown},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.write("r.xml", c.xml);
    // Preset to -1, so the check shows that count_pages sets the count itself.
    int pages = -1;
    ReportHeader header;
    EXPECT_EQ(count_pages(path, pages, header).message(), "");
    EXPECT_EQ(pages, c.pages);
    EXPECT_EQ(header.title, c.title);
    EXPECT_EQ(header.width, c.width);
    EXPECT_EQ(header.real_width, c.real_width);
    EXPECT_EQ(header.kind, c.kind);
  }
}

// Well-formedness errors return the parser's message after a fixed prefix, with the file, line and
// column where the parser stopped, and the page count is reset to 0 although it entered as 7.
TEST(CountPages, ErrorTextsCarryFileLineAndColumn) {
  TempDir dir;
  struct Case {
    const char* xml;
    std::string expected_tail;
  } cases[] = {
      {"<report>\n<detail>\n<item>a</detail>\n</report>",
       ", line 3, char 10): expected end of tag 'item'"},
      {"<report>\n<doc a='1' a='2'/></report>",
       ", line 2, char 14): attribute 'a' is already specified for element 'doc'"},
      {"<report>&undefined;</report>", ", line 1, char 20): entity 'undefined' not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    const std::string path = dir.write("bad.xml", c.xml);
    int pages = 7;
    ReportHeader header;
    const std::string message = count_pages(path, pages, header).message();
    EXPECT_EQ(pages, 0);
    EXPECT_EQ(message, "Find error in file " + path +
                           ". Method(parservoid)\nFatal Error at (file " + path + c.expected_tail);
  }
  int pages = 0;
  ReportHeader header;
  const std::string missing = dir.file("none.xml");
  // For a missing file the message carries the parser's own open failure text.
  EXPECT_NE(
      count_pages(missing, pages, header).message().find("unable to open primary document entity"),
      std::string::npos);
}

// Validation applies only when the document declares a grammar: the DOCTYPE file fails because
// other is not allowed in report, reported as a plain Error rather than a Fatal Error, while the
// same body without a DOCTYPE passes.
TEST(CountPages, ValidityErrorsOnlyWithADeclaredGrammar) {
  TempDir dir;
  dir.write("r.dtd", "<!ELEMENT report (detail)*><!ELEMENT detail (#PCDATA)>");
  const std::string declared =
      dir.write("d.xml", "<!DOCTYPE report SYSTEM \"r.dtd\">\n<report><other/></report>");
  const std::string plain = dir.write("p.xml", "<report><other/></report>");
  int pages = 0;
  ReportHeader header;
  const std::string message = count_pages(declared, pages, header).message();
  EXPECT_NE(message.find("\nError at (file " + declared + ", line 2, char "), std::string::npos)
      << message;
  EXPECT_EQ(count_pages(plain, pages, header).message(), "");
}

// The buffer holds up to 1023 characters and drops a piece that would overflow it instead of
// cutting it: 1000 + 30 would make 1030, so the b's go; 1000 + 23 fills it to 1023, so "d" no
// longer fits.
TEST(ParseMessages, PiecesThatDoNotFitAreDropped) {
  ParseMessages m;
  m.append(std::string(1000, 'a'));
  m.append(std::string(30, 'b'));  // would pass 1023: dropped whole
  m.append(std::string(23, 'c'));  // fits exactly
  m.append("d");
  EXPECT_EQ(m.text(), std::string(1000, 'a') + std::string(23, 'c'));
}

// The text scan matches the header tag names without regard to case, here REPORT_INFO,
// Style_Sheet_Type and WIDTH, and on lower-case names it reads the same kind and width as the
// parsing reader.
TEST(HeaderValues, ParseAndTextScanAgree) {
  TempDir dir;
  const std::string path =
      dir.write("h.xml",
                "<?xml version=\"1.0\"?>\n<report>\n<REPORT_INFO>\n<title>A</title>\n"
                "<Style_Sheet_Type>basic</Style_Sheet_Type>\n<WIDTH>132</WIDTH>\n"
                "<real_width>120</real_width>\n</REPORT_INFO>\n<page/></report>");
  ReportHeader scanned;
  EXPECT_EQ(scan_header_values(path, scanned).message(), "");
  EXPECT_EQ(scanned.kind, StylesheetKind::Basic);
  EXPECT_EQ(scanned.width, 132);
  EXPECT_EQ(scanned.real_width, 120);

  const std::string lower =
      dir.write("l.xml",
                "<report><report_info><style_sheet_type>basic</style_sheet_type><width>80</width>"
                "</report_info><detail>x</detail><page/></report>");
  ReportHeader parsed;
  EXPECT_EQ(read_header_values(lower, parsed).message(), "");
  ReportHeader text;
  EXPECT_EQ(scan_header_values(lower, text).message(), "");
  EXPECT_EQ(parsed.kind, text.kind);
  EXPECT_EQ(parsed.width, text.width);

  // A missing file gives Can't find with its path, the same text the title and heading readers
  // use.
  ReportHeader none;
  EXPECT_EQ(scan_header_values(dir.file("gone.xml"), none).message(),
            "Can't find " + dir.file("gone.xml") + ".");
}

// The title is the first title element after report_info, matched without regard to case and with
// its entities decoded; a title before report_info is skipped, and a file without report_info
// gives an empty title.
TEST(ReportTitle, FirstTitleAfterReportInfoDecoded) {
  struct Case {
    const char* name;
    const char* xml;
    const char* title;
  } cases[] = {
      {"entities", "<report><REPORT_INFO><Title>Q&amp;A &lt;1&gt; &eacute;&#153;</Title>",
       "Q&A <1> \xC3\xA9\xE2\x84\xA2"},
      {"title before report_info is not the report's",
       "<report><title>No</title><report_info>\n<title>Yes</title></report_info>", "Yes"},
      {"no report_info", "<report><title>No</title><page/>", ""},
      {"over two lines", "<report><report_info><title>Two\nLines</title></report_info>",
       "Two\nLines"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Preset to stale, so the test shows that the title is overwritten, and emptied when none is
    // found.
    std::string title = "stale";
    EXPECT_EQ(read_report_title(dir.write("t.xml", c.xml), title).message(), "");
    EXPECT_EQ(title, c.title);
  }
  std::string title;
  EXPECT_EQ(read_report_title(dir.file("gone.xml"), title).message(),
            "Can't find " + dir.file("gone.xml") + ".");
}

// The title sits after 70000 spaces on one line and is 3000 characters long, so the reader cannot
// depend on a fixed-size line or title buffer.
TEST(ReportTitle, ALongTitleInAVeryLongLine) {
  TempDir dir;
  const std::string long_title(3000, 'T');
  std::string xml = "<report><report_info>" + std::string(70000, ' ') + "<title>" + long_title +
                    "</title></report_info>";
  std::string title;
  EXPECT_EQ(read_report_title(dir.write("t.xml", xml), title).message(), "");
  EXPECT_EQ(title, long_title);
}

// A path that exists but cannot be opened for reading, even by root: a
// socket's name in the file system. Empty when no socket could be bound.
std::string socket_file(const TempDir& dir) {
  const std::string path = dir.file("socket");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must hold the path and its terminating NUL, so a path this long cannot be bound at
  // all.
  if (path.size() >= sizeof address.sun_path) return std::string();
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return std::string();
  // Binding is what creates the socket's entry in the file system.
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);  // the name stays
  return bound ? path : std::string();
}

// Each reader must say Can't find for a missing path and Can't open for a path that exists but
// cannot be read; the title reader ends that text with a period, the other two with to read.
TEST(ReportHead, MissingAndUnreadableFilesInEachReadersWords) {
  TempDir dir;
  const std::string socket = socket_file(dir);
  ASSERT_FALSE(socket.empty());
  // A directory opens but gives a read error, which is no empty report.
  const std::string directory = dir.file("folder.xml");
  // The directory is named like a report, so only its kind, not its name, makes it unreadable.
  ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
  const std::string gone = dir.file("gone.xml");

  ReportHeading heading;
  std::string title;
  ReportHeader header;
  struct Reader {
    const char* name;
    std::function<ReportError(const std::string&)> read;
    std::string unreadable_suffix;  // after "Can't open <path>"
  } readers[] = {
      {"heading", [&](const std::string& p) { return read_report_heading(p, heading); },
       " to read."},
      {"title", [&](const std::string& p) { return read_report_title(p, title); }, "."},
      {"header values", [&](const std::string& p) { return scan_header_values(p, header); },
       " to read."},
  };
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.read(gone).message(), "Can't find " + gone + ".");
    EXPECT_EQ(r.read(socket).message(), "Can't open " + socket + r.unreadable_suffix);
    EXPECT_EQ(r.read(directory).message(), "Can't open " + directory + r.unreadable_suffix);
  }
}

// Known names and decimal or hexadecimal references become UTF-8 text; unknown names, a lone
// ampersand, empty or bad numeric references and R&D; pass through unchanged.
TEST(Entities, TableAndNumericReferences) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a&nbsp;b", "a b"},
      {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
      {"&Agrave;&yuml;&times;&divide;&ETH;&thorn;",
       "\xC3\x80\xC3\xBF\xC3\x97\xC3\xB7\xC3\x90\xC3\xBE"},
      {"&#65;&#233;&#x41;&#153;",
       "A\xC3\xA9"
       "A\xE2\x84\xA2"},
      {"&unknown; & alone &#; &#xZZ;", "&unknown; & alone &#; &#xZZ;"},
      {"R&D;", "R&D;"},
      // Names the XSLT engine writes in HTML output beyond the table above.
      {"&copy;&iquest;&euro;&hellip;", "\xC2\xA9\xC2\xBF\xE2\x82\xAC\xE2\x80\xA6"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decode_entities(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace repscope::report
