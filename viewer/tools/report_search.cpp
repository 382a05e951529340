// Page-by-page search over the page index, the search page and its marker.
#include "viewer/tools/report_search.h"

#include <cstdio>

#include "viewer/report/page_cutter.h"
#include "viewer/report/report_file.h"
#include "viewer/report/text_lines.h"
#include "viewer/report/transform.h"
#include "viewer/tools/file_copy.h"
#include "viewer/tools/page_text.h"

namespace repscope::tools {

namespace {

// The notice both file and live mode show once no further page holds the text.
constexpr const char kFinished[] = "Finished searching the document.";

// A Failed outcome carrying `message`; its page stays 0.
SearchOutcome failed(std::string message) {
  SearchOutcome out;
  out.kind = SearchOutcome::Failed;
  out.message = std::move(message);
  return out;
}

// A Finished outcome with kFinished as its message and page 0.
SearchOutcome finished() {
  SearchOutcome out;
  out.kind = SearchOutcome::Finished;
  out.message = kFinished;
  return out;
}

// The JavaScript string literal of `text`.
std::string js_string(const std::string& text) {
  // Each double quote and backslash gets a backslash before it, and each '<' becomes \x3c, all
  // inside double quotes: the text a"<b becomes "a\"\x3cb".
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '<') {
      out += "\\x3c";  // no "</script>" can end the script early
      continue;
    }
    out += c;
  }
  return out + "\"";
}

}  // namespace

// The names are fixed once per ReportSearch, so every search of one report rewrites the same three
// files. For W "/w" and B "r", the page XML is "/w/rSh.xml".
SearchFileNames search_file_names(const std::string& w, const std::string& b) {
  return {w + "/" + b + "Sh.xml", w + "/" + b + "Sh" + "html" + ".html",
          w + "/" + b + "CSPage.xml"};
}

std::string search_page_script(const std::string& image_location) {
  std::string location = image_location;
  // A slash is added unless one is there, so "img" and "img/" both give "img/open.gif". An empty
  // location stays empty, and the script then compares against a bare "open.gif".
  if (!location.empty() && location.back() != '/') location += '/';
  // The location enters the script only through js_string, so a quote or '<' in it cannot end the
  // string literal or the script element.
  return "<script type=\"text/javascript\">\n"
         "if (\"scrollRestoration\" in history) history.scrollRestoration = \"manual\";\n"
         "window.addEventListener(\"load\", function () {\n"
         "  var divs = document.getElementsByTagName(\"DIV\");\n"
         "  for (var i = 0; i < divs.length; i++) divs[i].style.display = \"block\";\n"
         "  var images = document.getElementsByTagName(\"IMG\");\n"
         "  for (var k = 0; k < images.length; k++) {\n"
         "    if (images[k].src == " +
         js_string(location + "open.gif") +
         ") images[k].src = " + js_string(location + "close.gif") +
         ";\n"
         "  }\n"
         "  var found = document.getElementById(\"Find1\");\n"
         "  // The browser puts a reloaded page back where it was after the load;\n"
         "  // the match is scrolled to once that is done.\n"
         "  if (found) setTimeout(function () { found.scrollIntoView(); }, 0);\n"
         "});\n"
         "</script>\n";
}

report::ReportError mark_search_page(const std::string& html_path, const std::string& text,
                                     const std::string& image_location) {
  std::string html;
  if (!report::read_text(html_path, html)) {
    return report::ReportError("Can't open file: " + html_path + ". Method(createHtmlSearch)");
  }
  // Right after the body tag; a page without one gets the script first.
  std::size_t body = report::find_ci(html, "<body");
  // With no body tag, after_body stays 0: the script goes in front of everything and the match is
  // looked for from the first byte.
  std::size_t after_body = 0;
  if (body != std::string::npos) {
    const std::size_t gt = html.find('>', body);
    // A "<body" with no closing '>' puts after_body at the end, so the script is appended last and
    // no match can be found after it.
    after_body = gt == std::string::npos ? html.size() : gt + 1;
  }
  std::string out = html.substr(0, after_body) + search_page_script(image_location);
  // Searching from after_body keeps the marker out of the head, such as the title.
  const auto match = find_in_html_text(html, after_body, text);
  if (match) {
    // The offsets are raw byte offsets into html, so the output is html with only the script and
    // the marker spliced in. For after_body 20 and a match 50..55 it is html[0,20), the script,
    // html[20,50), the open mark, html[50,55), the close mark, then html[55,end).
    out.append(html, after_body, match->begin - after_body);
    out += kFindMarkOpen;
    out.append(html, match->begin, match->end - match->begin);
    out += kFindMarkClose;
    out.append(html, match->end, std::string::npos);
  } else {
    out.append(html, after_body, std::string::npos);
  }
  // One message serves create, write and close; the short-circuit below stops at the first of them
  // that fails.
  const report::ReportError cannot_write("Can't open file: " + html_path +
                                         " to write. Method(createHtmlSearch)");
  report::TargetFile file;
  if (!file.create(html_path) || !file.write(out) || !file.close()) return cannot_write;
  return {};
}

// names_ is fixed here from work_dir and base_name. files_ is held by reference, so the report,
// stylesheet and key are read as they are at each call.
ReportSearch::ReportSearch(ReportFiles& files)
    : files_(files), names_(search_file_names(files.work_dir, files.base_name)) {}

SearchOutcome ReportSearch::find(SearchDirection direction, const std::string& text) {
  if (text.empty()) return failed("Please enter search text.");
  report::OpenReport& r = files_.report;
  const int step = direction == SearchDirection::Previous ? -1 : 1;
  // First starts at page 1; Next and Previous start one page from current_. With current_ 5, Next
  // scans 6 up to known_pages and Previous scans 4 down to 1. With current_ 0, Previous starts at
  // page -1 and finishes at once.
  int page = direction == SearchDirection::First ? 1 : current_ + step;
  // One open of the report for all the pages a search passes.
  report::SourceFile source;
  for (; page >= 1 && page <= r.known_pages; page += step) {
    // The source opens only once a page is in range, so an empty range returns Finished without
    // touching the file.
    if (!source.is_open() && !source.open(r.source_xml)) {
      return failed("Can't open file: " + r.source_xml + ". Mehtod(createXmlSearch)");
    }
    bool matched = false;
    SearchOutcome out = examine_page(source, page, text, matched);
    // Only Failed is acted on here; otherwise examine_page answers through matched.
    if (out.kind == SearchOutcome::Failed) return out;
    if (!matched) continue;
    // Only the matched page is cut out (from and to are both `page`) into page_xml, which
    // show_match turns into the search page.
    report::ReportError error = report::buildXmlPages(false, r.heading, r.index, r.source_xml,
                                                      names_.page_xml, page, page, r.known_pages);
    if (error.failed()) return failed(error.message());
    return show_match(page, names_.page_xml, text);
  }
  // Running off either end leaves current_ as it was, so repeating the step scans the same pages
  // again.
  return finished();
}

SearchOutcome ReportSearch::examine_page(report::SourceFile& source, int page,
                                         const std::string& text, bool& matched) {
  report::OpenReport& r = files_.report;
  const SearchOutcome cannot_open =
      failed("Can't open file: " + r.source_xml + ". Mehtod(createXmlSearch)");
  // The index is brought up to this page before its offsets are read. Any failure is reported as
  // the source being unopenable.
  if (r.index.storePageFilePoint(source, page, r.known_pages).failed()) return cannot_open;
  // A report with fewer breaks than its page count has no such page.
  if (page - 1 > r.index.breaks()) return {};
  const std::int64_t from = r.index.page_start(page);
  // The page runs to its break. With no break after it (the last page), `to` is -1 and the page is
  // read to end of file. With 3 breaks, page 4 passes the check above (3 > 3 is false) and is read
  // to the end.
  const std::int64_t to = page <= r.index.breaks() ? r.index.break_start(page) : -1;
  if (!source.seek(from)) return cannot_open;
  std::string bytes;
  std::string piece(report::kReadPiece, '\0');
  // A `left` of -1 means unbounded; otherwise each read is capped at what is left. With 10 bytes
  // left and a larger piece, one read takes 10 and the loop ends at 0. A read of 0 bytes also ends
  // it.
  std::int64_t left = to < 0 ? -1 : to - from;
  while (left != 0) {
    std::size_t want = piece.size();
    if (left > 0 && static_cast<std::int64_t>(want) > left) want = static_cast<std::size_t>(left);
    const std::size_t n = source.read(piece.data(), want);
    if (n == 0) break;
    bytes.append(piece.data(), n);
    if (left > 0) left -= static_cast<std::int64_t>(n);
  }
  // The failure flag is checked after the loop, so a read error is told apart from a short read at
  // end of file.
  if (source.failed()) return cannot_open;
  // Page 1 starts with the report's heading, whose title is no page text.
  if (page == 1) {
    const std::size_t info_end = report::find_ci(bytes, "</report_info>");
    // 14 is the length of "</report_info>", so the heading is dropped up to and including its
    // closing tag. Without the tag, the page is searched whole.
    if (info_end != std::string::npos) bytes.erase(0, info_end + 14);
  }
  matched = find_text(markup_text(bytes), text) != std::string::npos;
  return {};
}

// current_ moves only when both the transform and the marking succeed, so after a failure the next
// step starts from the last page that was shown. Both file and live mode end here.
SearchOutcome ReportSearch::show_match(int page, const std::string& xml, const std::string& text) {
  report::ReportError error =
      report::transformPage(xml, files_.stylesheet.in_use(), names_.page_html,
                            files_.report.header.kind, files_.report.names.ruler_temp);
  if (error.ok()) error = mark_search_page(names_.page_html, text, files_.image_location);
  if (error.failed()) return failed(error.message());
  current_ = page;
  SearchOutcome out;
  out.kind = SearchOutcome::Found;
  out.page = page;
  return out;
}

void ReportSearch::start_live(SearchDirection direction) {
  // Next and Previous keep live_start_, so the search ends when the thin client comes back round
  // to the page it first delivered.
  if (direction == SearchDirection::First) live_start_ = 0;
}

SearchOutcome ReportSearch::take_delivery(const std::optional<Delivery>& delivery,
                                          const std::string& text) {
  // For example, First delivers page 3, which is remembered as live_start_. Next then brings 7,
  // and later 3 again; that second 3 finishes the search.
  if (!delivery || delivery->from_page <= 0 || delivery->from_page == live_start_) {
    return finished();
  }
  if (live_start_ == 0) live_start_ = delivery->from_page;
  report::OpenReport& r = files_.report;
  // The heading is read from the source once and kept in the shared OpenReport, where the live
  // mail path reads it too.
  if (r.heading.empty()) {
    report::ReportError error = report::read_report_heading(r.source_xml, r.heading);
    if (error.failed()) return failed(error.message());
  }
  std::string made;
  report::ReportError error = report::createXmlWithHeader(r.heading, delivery->file, made);
  if (error.failed()) return failed(error.message());
  // The headed file is renamed onto the fixed current_page_xml name. If the rename fails, the made
  // file is removed so it is not left in the work directory.
  if (std::rename(made.c_str(), names_.current_page_xml.c_str()) != 0) {
    std::remove(made.c_str());
    return failed("Can't rename " + made + " to " + names_.current_page_xml +
                  ", Method(getPageFromVeslink)");
  }
  std::string xml;
  if (!report::read_text(names_.current_page_xml, xml)) {
    return failed("Can't open file: " + names_.current_page_xml + ". Mehtod(createXmlSearch)");
  }
  // The thin client chose the page for its text; a page without it is
  // still shown, as the thin client's answer, with no marker.
  return show_match(delivery->from_page, names_.current_page_xml, text);
}

void ReportSearch::remove_files() {
  // The results of remove are ignored, so a file that was never made is no error.
  for (const std::string* f : {&names_.page_xml, &names_.page_html, &names_.current_page_xml})
    std::remove(f->c_str());
}

}  // namespace repscope::tools
