// The SAX handler that writes pages back out as XML.
#include "viewer/report/parse_cutter.h"

#include <xercesc/sax/AttributeList.hpp>

#include <vector>

#include "viewer/report/report_file.h"
#include "viewer/report/sax_support.h"

namespace repscope::report {

namespace {

// Rebuilds XML text from parse events. The root start tag and the first <report_info> go into
// `heading_`. Content of pages from..to goes to the target. `open_` is the stack of elements open
// outside the header, so each page in the file can reopen them.
class CutHandler : public ReportSaxHandler {
 public:
  CutHandler(TargetFile& target, int from, int to) : target_(target), from_(from), to_(to) {}

  void processingInstruction(const XMLCh* const target, const XMLCh* const data) override {
    std::string pi = "<?" + to_utf8(target);
    const std::string d = to_utf8(data);
    if (!d.empty()) pi += " " + d;
    pi += "?>";
    // Instructions before the root go into the heading, one per line; later ones are page content.
    if (!in_report_) {
      heading_ += pi + "\n";
    } else {
      content(pi);
    }
  }

  void startElement(const XMLCh* const name, xercesc::AttributeList& attributes) override {
    const std::string element = to_utf8(name);
    std::string tag = "<" + element;
    for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
      tag += " " + to_utf8(attributes.getName(i)) + "=\"";
      append_escaped(tag, to_utf8(attributes.getValue(i)), true);
      tag += "\"";
    }
    tag += ">";
    if (!in_report_) {
      // The first start tag is the root; nothing is written yet.
      in_report_ = true;  // the root: the report start tag opens the heading
      heading_ += tag;
      return;
    }
    // Only the first <report_info> goes to the heading. `info_depth_` follows its nesting, so its
    // children go there too.
    if (info_depth_ > 0 || (element == "report_info" && !info_done_)) {
      ++info_depth_;
      heading_ += tag;
      return;
    }
    // Breaks are not pushed on `open_`. The next end tag is taken as the break's own and skipped.
    if (element == "page" || element == "soft_page") {
      in_break_ = true;
      end_page(element);
      return;
    }
    content(tag);
    // Pushed even for pages not written, so a page that starts later can reopen the elements still
    // open.
    open_.push_back({element, tag});
  }

  void endElement(const XMLCh* const name) override {
    const std::string element = to_utf8(name);
    if (info_depth_ > 0) {
      heading_ += "</" + element + ">";
      if (--info_depth_ == 0) info_done_ = true;
      return;
    }
    if (in_break_) {
      in_break_ = false;
      return;
    }
    // With nothing open, this end tag is the root's; the header and breaks were handled above.
    if (open_.empty()) {
      // The end of the report: the page in hand is the last one.
      if (writing_) finish_file();
      stop();
      return;
    }
    content("</" + element + ">");
    open_.pop_back();
  }

  void characters(const XMLCh* const chars, const XMLSize_t length) override {
    std::string text;
    append_escaped(text, to_utf8(chars, length), false);
    // Text before the root is dropped.
    if (info_depth_ > 0) {
      heading_ += text;
    } else if (in_report_) {
      content(text);
    }
  }

  void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length) override {
    characters(chars, length);
  }

  bool found() const { return found_; }

 private:
  struct Open {
    std::string name;
    std::string tag;
  };

  // Page 1 before any break, then one more per break.
  int page() const { return breaks_ + 1; }

  // Writes to the page file; the first write that fails ends the parse, as
  // nothing after a gap would make a whole page. The target's close reports it.
  void emit(const std::string& text) {
    if (!target_.write(text)) stop();
  }

  void content(const std::string& text) {
    // The first content inside the range writes the declaration, the heading and the reopened
    // elements once.
    if (page() < from_ || page() > to_) return;
    if (!writing_) {
      writing_ = true;
      emit("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
      emit(heading_);
      reopen();
    }
    // A page exists once something other than blanks belongs to it.
    if (!found_ && text.find_first_not_of(" \t\r\n") != std::string::npos) found_ = true;
    emit(text);
  }

  void reopen() {
    for (const Open& o : open_)
      emit(o.tag);
  }

  void close_open() {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
      emit("</" + it->name + ">\n");
  }

  void finish_file() {
    close_open();
    emit("\n</report>");
  }

  void end_page(const std::string& kind) {
    // The page this break ends. For example, with from=2 and to=3: the first break ends page 1
    // while nothing is written; the second closes page 2, writes the break and reopens; the third
    // ends page 3, finishes the file and stops.
    const int ending = page();
    ++breaks_;
    // Before page `from` breaks are only counted.
    if (!writing_) return;
    if (ending >= to_) {
      finish_file();
      stop();
      return;
    }
    // More pages follow in this file: close, break, and open again.
    close_open();
    emit("<" + kind + "/>");
    reopen();
  }

  TargetFile& target_;
  int from_;
  int to_;
  int breaks_ = 0;
  bool in_report_ = false;
  bool info_done_ = false;
  int info_depth_ = 0;
  bool in_break_ = false;
  bool writing_ = false;
  bool found_ = false;
  std::string heading_;
  std::vector<Open> open_;
};

}  // namespace

ReportError cut_pages_by_parse(const std::string& source, const std::string& target_path, int from,
                               int to, bool& found) {
  found = false;
  TargetFile target;
  const ReportError cannot_write("Can't create " + target_path + ".");
  if (!target.create(target_path)) return cannot_write;
  CutHandler handler(target, from, to);
  const bool parsed = parse_report_file(source, handler);
  // Closed even after a failed parse, so the file is never left open. `written` also carries any
  // earlier failed write.
  const bool written = target.close();
  found = handler.found();
  // A parse failure is reported ahead of a write failure.
  if (!parsed) return ReportError("Find error in creating xml pages." + handler.messages.text());
  if (!written) return cannot_write;
  return {};
}

}  // namespace repscope::report
