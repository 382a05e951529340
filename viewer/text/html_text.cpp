// The converter's state machine: text, tags (with quoted attribute values and
// comments) and the raw content of style and script, one character at a time
// so that a piece may end anywhere.
#include "viewer/text/html_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "viewer/report/entities.h"
#include "viewer/report/report_file.h"
#include "viewer/report/text_lines.h"

namespace repscope::text {

namespace {

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// The "left" value of an absolutely positioned element's tag, or "".
std::string_view absolute_left(std::string_view tag_lower) {
  // Any "absolute" in the lowered tag admits it; without one, no left value is looked for.
  if (tag_lower.find("absolute") == std::string_view::npos) return {};
  std::size_t at = 0;
  while ((at = tag_lower.find("left", at)) != std::string_view::npos) {
    // "left" counts only as a word of its own, so "margin-left:4px" is passed over, and
    // "text-align:left" is passed over because no ':' follows it.
    const bool own_word = at == 0 || !(is_letter(tag_lower[at - 1]) || tag_lower[at - 1] == '-');
    std::size_t i = at + 4;
    while (i < tag_lower.size() && is_blank(tag_lower[i]))
      ++i;
    if (own_word && i < tag_lower.size() && tag_lower[i] == ':') {
      ++i;
      // The value ends at ';', at a quote or at the end of the tag: in
      // style="position:absolute;left:120px;top:0" it is "120px".
      const std::size_t end = tag_lower.find_first_of(";\"'", i);
      return tag_lower.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
    }
    at += 4;
  }
  return {};
}

}  // namespace

long left_to_column(std::string_view value) {
  const std::string text(value);
  const char* begin = text.c_str();
  while (is_blank(*begin))
    ++begin;
  char* end = nullptr;
  const double number = std::strtod(begin, &end);
  if (end == begin || !std::isfinite(number)) return -1;
  std::string unit;
  // The unit is whatever follows the number up to a blank, lowercased, so "12PX" reads as 12
  // pixels.
  for (const char* p = end; *p && !is_blank(*p); ++p)
    unit += lower(*p);
  double pixels = 0;
  if (unit.empty() || unit == "px") {
    pixels = number;
  } else if (unit == "pt") {
    pixels = number * 96.0 / 72.0;
  } else if (unit == "ch") {
    pixels = number * kPixelsPerColumn;
  } else if (unit == "em") {
    pixels = number * 16.0;
  } else if (unit == "in") {
    pixels = number * 96.0;
  } else if (unit == "cm") {
    pixels = number * 96.0 / 2.54;
  } else if (unit == "mm") {
    pixels = number * 96.0 / 25.4;
  } else {
    return -1;  // percentages and the like name no column
  }
  if (pixels <= 0) return 0;
  // A column beyond any report width is a stylesheet's trick, not a place.
  if (pixels > 1e6) return -1;
  // At 8 pixels a column, "120px" gives 15, "2em" gives 32 px and 4, and "15pt" gives 20 px, or
  // 2.5 columns, which rounds away from zero to 3.
  return std::lround(pixels / kPixelsPerColumn);
}

HtmlTextConverter::HtmlTextConverter(LineSink sink) : sink_(std::move(sink)) {}

bool HtmlTextConverter::feed(std::string_view html) {
  for (const char c : html) {
    // Checked before each character, so once the sink has refused a line the rest of the input is
    // ignored.
    if (!ok_) return false;
    switch (mode_) {
      case Mode::Text:
        if (c == '<') {
          flush_text();
          mode_ = Mode::Tag;
          tag_.clear();
          quote_ = 0;
        } else {
          text_char(c);
        }
        break;
      case Mode::Raw:
        // The closing "</style" or "</script" is matched case-insensitively one character at a
        // time, so it may straddle two pieces; the element's content is dropped.
        if (lower(c) == raw_end_[raw_matched_]) {
          if (++raw_matched_ == raw_end_.size()) {
            // The closing tag's name is read; the rest of it is an ordinary tag.
            mode_ = Mode::Tag;
            tag_ = raw_end_.substr(1);
            quote_ = 0;
            raw_end_.clear();
            raw_matched_ = 0;
          }
        } else {
          // A mismatching '<' may itself begin the closing tag, so matching restarts after it.
          raw_matched_ = c == '<' ? 1 : 0;
        }
        break;
      case Mode::Tag: {
        if (tag_.empty() && !(is_letter(c) || c == '/' || c == '!' || c == '?')) {
          // "a < b": a '<' that opens no tag is text.
          mode_ = Mode::Text;
          // The '<' goes back into the text; a second '<' may start a real tag, so the first one
          // is flushed before that tag begins.
          raw_ += '<';
          if (c == '<') {
            flush_text();
            mode_ = Mode::Tag;
          } else {
            text_char(c);
          }
          break;
        }
        const bool comment = tag_.size() >= 3 && tag_.compare(0, 3, "!--") == 0;
        if (comment) {
          // The comment closes only at a '>' after a "--" that lies beyond its opening "!--", so
          // "<!---->" ends but "<!-->" does not; it counts as markup but never reaches end_tag.
          if (c == '>' && tag_.size() >= 5 && tag_.compare(tag_.size() - 2, 2, "--") == 0) {
            mode_ = Mode::Text;
            line_markup_ = true;
            break;
          }
        } else if (quote_) {
          if (c == quote_) quote_ = 0;
        } else if ((c == '"' || c == '\'') && !tag_.empty() && tag_.back() == '=') {
          quote_ = c;
        } else if (c == '>') {
          end_tag();
          break;
        }
        tag_ += c;
        break;
      }
    }
  }
  return ok_;
}

bool HtmlTextConverter::finish() {
  if (!ok_) return false;
  // A tag cut off by the end of the input is markup all the same.
  if (mode_ != Mode::Text) line_markup_ = true;
  flush_text();
  // A last line is sent only if it holds something, so input that ends with "\n" gets no extra
  // empty line.
  if (!line_.empty() || line_text_) end_line(false);
  return ok_;
}

void HtmlTextConverter::text_char(char c) {
  if (c == '\n') {
    end_line(false);
  } else if (c != '\r') {
    raw_ += c;
  }
}

void HtmlTextConverter::flush_text() {
  if (raw_.empty()) return;
  if (hidden_depth_ > 0) {
    raw_.clear();
    return;
  }
  // raw_ collects text across feed calls up to a tag or a line end, so an entity is never decoded
  // in two halves.
  const std::string decoded = report::decode_entities(raw_);
  raw_.clear();
  put(decoded);
}

void HtmlTextConverter::put(std::string_view decoded) {
  const std::size_t first = decoded.find_first_not_of(" \t");
  // An all-blank run that is not positioned is still appended, but it leaves line_text_ unset, so
  // a line of markup and blanks gives no line.
  if (first == std::string_view::npos) {
    if (pending_column_ >= 0) return;  // blanks before positioned text take no place
  } else {
    line_text_ = true;
    // A cell's text that follows earlier text on the line loses its leading blanks and gets a tab:
    // "<td>4000</td><td> Hardware</td>" gives "4000\tHardware".
    if (cell_started_ && pending_column_ < 0 && columns_ > 0) {
      decoded.remove_prefix(first);
      line_ += '\t';
      ++columns_;
    }
    cell_started_ = false;
    if (pending_column_ >= 0) {
      decoded.remove_prefix(first);
      const auto column = static_cast<std::size_t>(pending_column_);
      // For example, at column 3 with the element placed at column 15, 12 blanks are added first.
      if (columns_ < column) {
        line_.append(column - columns_, ' ');
        columns_ = column;
      } else if (columns_ > 0 && !is_blank(line_.back())) {
        // The place is taken: the text follows after a blank, never over it.
        line_ += ' ';
        ++columns_;
      }
      pending_column_ = -1;
    }
  }
  line_.append(decoded);
  for (const char c : decoded) {
    // Columns count characters, not bytes: only bytes that are not UTF-8 continuation bytes
    // (10xxxxxx) add one, and a tab counts as one.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns_;
  }
}

void HtmlTextConverter::end_tag() {
  mode_ = Mode::Text;
  line_markup_ = true;
  const std::string lowered = report::to_lower(tag_);
  std::string_view tag(lowered);
  const bool closing = !tag.empty() && tag.front() == '/';
  if (closing) tag.remove_prefix(1);
  // The name ends at a blank or a '/', so "br/" and "br /" both give "br".
  const std::size_t name_end = tag.find_first_of(" \t\r\n/");
  const std::string_view name = tag.substr(0, name_end);
  const bool self_closing = !tag.empty() && tag.back() == '/';
  if (name == "head" || name == "title") {
    if (closing) {
      if (hidden_depth_ > 0) --hidden_depth_;
    } else if (!self_closing) {
      ++hidden_depth_;
    }
  } else if ((name == "style" || name == "script") && !closing && !self_closing) {
    mode_ = Mode::Raw;
    raw_end_ = "</" + std::string(name);
    raw_matched_ = 0;
  } else if ((name == "td" || name == "th") && !closing) {
    cell_started_ = true;
  } else if (name == "br") {
    end_line(true);
    line_markup_ = true;  // the source line's own end adds no second line
  }
  // Only opening tags set a position; a left value that cannot be read leaves any earlier pending
  // column in place.
  if (!closing) {
    const std::string_view left = absolute_left(tag);
    if (!left.empty()) {
      const long column = left_to_column(left);
      if (column >= 0) pending_column_ = column;
    }
  }
}

void HtmlTextConverter::end_line(bool forced) {
  flush_text();
  // A line is sent when forced, when it had no markup (so the report's own empty lines stay) or
  // when it has nonblank text.
  if (forced || !line_markup_ || line_text_) {
    // After a refusal ok_ stays false, so the sink is never called again.
    if (ok_ && !sink_(line_)) ok_ = false;
  }
  line_.clear();
  // pending_column_, cell_started_ and hidden_depth_ are not reset here, so they carry over to the
  // next line.
  columns_ = 0;
  line_markup_ = false;
  line_text_ = false;
}

std::string html_to_text(std::string_view html) {
  std::string out;
  HtmlTextConverter converter([&out](std::string_view line) {
    out.append(line);
    out += '\n';
    return true;
  });
  static_cast<void>(converter.feed(html));
  static_cast<void>(converter.finish());
  return out;
}

report::ReportError convert_html_file(const std::string& html, const std::string& txt) {
  if (html.empty()) return report::ReportError("Can't find html file name.");
  const report::ReportError cannot_read("Can't open " + html + " to read.");
  report::SourceFile in;
  if (!in.open(html)) return cannot_read;
  if (txt.empty()) return report::ReportError("Can't find txt file name.");
  report::TargetFile out;
  if (!out.create(txt)) return report::ReportError("Can't open " + txt + " to write.");
  bool write_failed = false;
  // write_failed records that a write, not the reading, stopped the conversion; returning false
  // also makes feed stop.
  HtmlTextConverter converter([&](std::string_view line) {
    if (out.write(line) && out.write("\n")) return true;
    write_failed = true;
    return false;
  });
  std::string piece(report::kReadPiece, '\0');
  report::ReportError error;
  for (;;) {
    // A read of 0 bytes ends the loop both at the end of the file and on a failure; failed() tells
    // the two apart below.
    const std::size_t n = in.read(piece.data(), piece.size());
    if (n == 0) break;
    if (!converter.feed(std::string_view(piece.data(), n))) break;
  }
  // A read failure is reported ahead of a write failure, and finish is then not called.
  if (in.failed()) {
    error = cannot_read;
  } else if (write_failed || !converter.finish() || write_failed) {
    error = report::ReportError("Write failed.");
  }
  // The file is closed on every path; a failed close turns only a success into "Write failed.".
  const bool closed = out.close();
  if (error.ok() && !closed) error = report::ReportError("Write failed.");
  // Half a text file would pass for the whole report.
  if (error.failed()) std::remove(txt.c_str());
  return error;
}

}  // namespace repscope::text
