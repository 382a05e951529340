// The HTML-to-text converter: a page or print HTML of a report back to plain
// text lines. Basic reports are fixed-width text laid out in HTML; saving as
// text and the spreadsheet export need that text again. It streams, so a
// report of any size converts in constant memory.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "viewer/report/report_error.h"

namespace repscope::text {

// Pixels per character column of absolutely positioned text: the report
// font (10 point, fixed width) at 96 dots per inch.
inline constexpr double kPixelsPerColumn = 8.0;

// Turns HTML fed in pieces of any size into text lines:
// - the head, title, style and script elements give no text; every other tag
//   is removed;
// - a line break in the text or a <br> ends a line; a source line that held
//   markup and only blanks gives no line, so the layout tags between the
//   report's lines add no empty lines, while the report's own empty lines
//   stay;
// - an element whose style is absolute with a left position starts its text
//   at that column (padded with blanks; never over text already there);
// - a table cell's text that follows other text on its line is set off by a
//   tab, so the cells of a row stay apart ("4000\tHardware");
// - entities are decoded (repscope::report::decode_entities).
class HtmlTextConverter {
 public:
  // Receives each line without its line end; returns false to stop (a write
  // that failed).
  using LineSink = std::function<bool(std::string_view line)>;

  explicit HtmlTextConverter(LineSink sink);

  // False once the sink has refused a line.
  bool feed(std::string_view html);
  // Ends the last line; false when the sink refused.
  bool finish();

 private:
  enum class Mode { Text, Tag, Raw };

  void text_char(char c);
  void flush_text();
  void end_tag();
  void end_line(bool forced);
  void put(std::string_view decoded);

  LineSink sink_;
  bool ok_ = true;
  Mode mode_ = Mode::Text;
  std::string tag_;          // the tag being read, without '<' and '>'
  char quote_ = 0;           // the quote open inside a tag
  std::string raw_;          // text not yet decoded: up to the next tag or line end
  std::string line_;         // the line so far, decoded
  std::size_t columns_ = 0;  // characters in line_
  bool line_markup_ = false;
  bool line_text_ = false;  // the line holds more than blanks
  int hidden_depth_ = 0;    // inside head or title: text is dropped
  std::string raw_end_;     // "</style" or "</script" while inside one
  std::size_t raw_matched_ = 0;
  long pending_column_ = -1;   // where the next text of a positioned element goes
  bool cell_started_ = false;  // a table cell opened since the last text
};

// The whole text of `html`, each line ended by "\n".
std::string html_to_text(std::string_view html);

// The column of a CSS "left" value ("120px", "15pt", "10ch", "2em", "1in");
// -1 when it cannot be read.
long left_to_column(std::string_view value);

// Converts the file `html` into the text file `txt`. Messages: "Can't find
// html file name.", "Can't open %s to read.", "Can't find txt file name.",
// "Can't open %s to write.", "Write failed.". A failed conversion removes
// the partial text file.
report::ReportError convert_html_file(const std::string& html, const std::string& txt);

}  // namespace repscope::text
