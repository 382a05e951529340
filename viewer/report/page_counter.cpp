// The SAX handler that counts page breaks and reads the header values.
#include "viewer/report/page_counter.h"

#include <cstdlib>

#include "viewer/report/sax_support.h"

namespace repscope::report {

namespace {

// Tracks whether the parse is inside <report_info>. Inside it, the text of each child element is
// gathered and stored in `header` when that child ends. Outside it, `page` and `soft_page` start
// tags are counted.
class CountHandler : public ReportSaxHandler {
 public:
  explicit CountHandler(bool header_only) : header_only_(header_only) {}

  void startElement(const XMLCh* const name, xercesc::AttributeList&) override {
    const std::string element = to_utf8(name);
    if (element == "report_info") {
      in_header_ = true;
      return;
    }
    // A nested start tag replaces the field being gathered. A field's own end then no longer
    // matches, so only elements without children are read.
    if (in_header_) {
      field_ = element;
      text_.clear();
      return;
    }
    // Reached only outside the header, so breaks inside <report_info> never count as pages.
    if (element == "page" || element == "soft_page") ++pages;
  }

  void endElement(const XMLCh* const name) override {
    const std::string element = to_utf8(name);
    if (element == "report_info") {
      in_header_ = false;
      field_.clear();
      // A header-only read ends the parse here, so `pages` covers none of the report body.
      if (header_only_) stop();
      return;
    }
    if (!in_header_ || element != field_) return;
    // Character data may arrive in several pieces (around references), so a
    // value is taken when its element ends, not from the last piece.
    if (field_ == "title") {
      header.title = text_;
    } else if (field_ == "width") {
      // Text that is not a number, or is empty, gives 0 through atol.
      header.width = std::atol(text_.c_str());
    } else if (field_ == "real_width") {
      header.real_width = std::atol(text_.c_str());
    } else if (field_ == "real_length") {
      header.real_length = std::atol(text_.c_str());
    } else if (field_ == "style_sheet_type" && !kind_seen_) {
      header.kind = kind_from_text(text_);
      kind_seen_ = true;
    }
    field_.clear();
  }

  void characters(const XMLCh* const chars, const XMLSize_t length) override {
    // Text arriving when no field is open (between fields, or outside the header) is dropped.
    if (in_header_ && !field_.empty()) text_ += to_utf8(chars, length);
  }

  int pages = 0;
  ReportHeader header;

 private:
  bool header_only_;
  bool in_header_ = false;
  bool kind_seen_ = false;
  std::string field_;
  std::string text_;
};

}  // namespace

ReportError count_pages(const std::string& xml_path, int& pages, ReportHeader& header) {
  CountHandler handler(false);
  // Zeroed before the parse, so a failed parse leaves 0 rather than the caller's old value.
  pages = 0;
  if (!parse_report_file(xml_path, handler)) {
    return ReportError("Find error in file " + xml_path + ". Method(parservoid)" +
                       handler.messages.text());
  }
  pages = handler.pages;
  header = handler.header;
  return {};
}

ReportError read_header_values(const std::string& xml_path, ReportHeader& header) {
  // True makes the handler stop at the end of <report_info>, so the page count is never read.
  CountHandler handler(true);
  if (!parse_report_file(xml_path, handler)) {
    return ReportError("Find error in file " + xml_path + ". Method(parservoid)" +
                       handler.messages.text());
  }
  header = handler.header;
  return {};
}

}  // namespace repscope::report
