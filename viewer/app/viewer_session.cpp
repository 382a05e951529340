// Page commands, zoom, polls and close of the viewer.
#include "viewer/app/viewer_session.h"

#include <cstdio>
#include <cstdlib>

#include "viewer/app/viewer_ids.h"
#include "viewer/report/page_cutter.h"
#include "viewer/report/report_head.h"
#include "viewer/report/transform.h"

namespace repscope::app {

namespace {
// The stylesheet messages are shown one after the other, in order.
void add_failure(std::vector<std::string>& messages, const report::ReportError& error) {
  // Only a failed result adds its message, so a fallback that works adds no line.
  if (error.failed()) messages.push_back(error.message());
}
}  // namespace

ViewerSession::ViewerSession(const ReportAttributes& attributes, report::OpenReport& report,
                             report::DerivedStylesheet& stylesheet, report::PageMaker& pages,
                             feed::ExchangeKey& key)
    : attributes_(attributes), report_(report), stylesheet_(stylesheet), pages_(pages), key_(key) {}

// All commands end in the one range check, so a step off either end is refused there: with upper
// 12 and current 12, Next gives 13 and yields nothing.
std::optional<int> ViewerSession::page_for(int command, int current, int upper) {
  int target = 0;
  switch (command) {
    case ids::ID_PREVIOUS:
      // Previous and Next step from the page in the box, so an empty box (0) gives nothing.
      if (current == 0) return std::nullopt;
      target = current - 1;
      break;
    case ids::ID_NEXT:
      if (current == 0) return std::nullopt;
      target = current + 1;
      break;
    case ids::ID_START_PAGE:
      target = 1;
      break;
    case ids::ID_LAST_PAGE:
      target = upper;
      break;
    case ids::ID_REFRESH:
      if (current <= 0) return std::nullopt;
      target = current;
      break;
    default:
      return std::nullopt;
  }
  if (target < 1 || target > upper) return std::nullopt;
  return target;
}

std::string ViewerSession::show_page(int page) {
  return pages_.createOnePageForWindow(page).message();
}

std::vector<std::string> ViewerSession::zoom(int percent) {
  std::vector<std::string> messages;
  // Example: if 200 fails, its message comes first, then 100 is tried and adds a message only if
  // it fails too; other percents are not retried.
  const report::ReportError error = stylesheet_.apply_zoom(percent);
  if (error.failed()) {
    messages.push_back(error.message());
    if (percent == 200) add_failure(messages, stylesheet_.apply_zoom(100));
  }
  return messages;
}

std::vector<std::string> ViewerSession::toggle_hold_heading() {
  std::vector<std::string> messages;
  // Off: turning hold heading on may fail, and zoom 100 is then the fallback. On: reapplying the
  // current zoom rebuilds the form for that zoom, which switches it off.
  if (!stylesheet_.hold_heading()) {
    const report::ReportError error = stylesheet_.apply_hold_heading();
    if (error.failed()) {
      messages.push_back(error.message());
      add_failure(messages, stylesheet_.apply_zoom(100));
    }
  } else {
    add_failure(messages, stylesheet_.apply_zoom(stylesheet_.current_zoom()));
  }
  return messages;
}

RefreshOutcome ViewerSession::refresh() {
  RefreshOutcome out;
  int pages = 0;
  bool finished = false;
  bool exists = true;
  // A registry failure ends this tick before anything changes, and stop ends the polling.
  out.message = key_.read_page_count(pages, finished, &exists);
  if (!out.message.empty()) {
    out.stop = true;
    return out;
  }
  // A key that is gone has nothing more to say: the report is as complete as
  // it will get.
  if (!exists) finished = true;
  // The count goes to the report on every tick, before the end is handled, so the last count read
  // is in place when the report is marked finished.
  report_.raise_known(pages);
  // report_.finished guards the end work, so it runs on one tick only, even if later ticks read
  // finished again.
  if (finished && !report_.finished) {
    report_.finished = true;
    out.became_finished = true;
    out.stop = true;
    // Only a file-mode report removes its key, and only while the key still exists; a removal
    // failure goes into zoom_messages, not message.
    if (!report_.live && exists) {
      const std::string message = key_.remove();
      if (!message.empty()) out.zoom_messages.push_back(message);
    }
    // With hold heading on, the stylesheet is left as it is. Otherwise, a failed rebuild at page
    // width (200) adds its message and retries at 100; at other zooms, only the failure's message
    // is added.
    if (!stylesheet_.hold_heading()) {
      const bool was_page_width = stylesheet_.current_zoom() == 200;
      report::ReportError error = stylesheet_.make_current();
      if (error.failed() && was_page_width) {
        out.zoom_messages.push_back(error.message());
        error = stylesheet_.apply_zoom(100);
      }
      add_failure(out.zoom_messages, error);
    }
  }
  return out;
}

ServerOutcome ViewerSession::server() {
  ServerOutcome out;
  bool exists = true;
  out.message = key_.read_server_request(out.show_window, &exists);
  out.stop = !exists;
  return out;
}

std::string ViewerSession::show_received_page(const std::string& received) {
  // The heading is read from the source XML once and kept in the report for later pages; each step
  // runs only if the one before it succeeded.
  report::ReportError error;
  if (report_.heading.empty())
    error = report::read_report_heading(report_.source_xml, report_.heading);
  std::string made;
  if (error.ok()) error = report::createXmlWithHeader(report_.heading, received, made);
  if (error.ok()) {
    error = report::transformPageWithOwnFallback(
        made, stylesheet_.in_use(), stylesheet_.report_xsl(), report_.names.live_page_html,
        report_.header.kind, report_.names.ruler_temp);
  }
  if (!made.empty()) std::remove(made.c_str());
  return error.message();
}

void ViewerSession::close(bool deleted) {
  stylesheet_.save_zoom();
  stylesheet_.remove();
  const report::PageFileNames& n = report_.names;
  for (const std::string* file : {&n.page_html, &n.page_xml, &n.ruler_temp, &n.print_html}) {
    std::remove(file->c_str());
  }
  // The live files and the end flag exist only in live mode.
  if (report_.live) {
    std::remove(n.live_page_html.c_str());
    std::remove(n.live_print_html.c_str());
    std::remove(n.wait_page.c_str());
    std::remove(n.received_xml.c_str());
    std::remove(n.source_xml.c_str());
    key_.set_end_flag(deleted);
  }
}

void ViewerSession::delete_report_files() {
  for (const char* extension : {".xml", ".xsl", ".acl"}) {
    std::remove((attributes_.xml_stem + extension).c_str());
  }
}

// Commas go in from the right every three digits: 1234567 becomes 1234,567, then 1,234,567. A
// negative number is formatted unsigned and gets its sign back in front.
std::string with_thousands(int number) {
  std::string digits = std::to_string(number < 0 ? -number : number);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(at, ",");
  return number < 0 ? "-" + digits : digits;
}

// Commas are dropped and atoi reads the leading number: "1,024" gives 1024, and text without a
// leading number gives 0.
int page_number(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c != ',') digits += c;
  }
  return std::atoi(digits.c_str());
}

}  // namespace repscope::app
