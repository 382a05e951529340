// Search: finds a text in the report page by page and makes the search page,
// the first match wrapped in its marker with a script that opens every
// section and scrolls the match into view. File mode examines the report's
// own pages; live mode examines the pages the thin client delivers.
#pragma once

#include <string>

#include "viewer/report/report_error.h"
#include "viewer/report/report_file.h"
#include "viewer/tools/live_request.h"
#include "viewer/tools/report_files.h"

namespace repscope::tools {

// The search files in the work directory W with base name B: "W/BSh.xml",
// "W/BShhtml.html", "W/BCSPage.xml".
struct SearchFileNames {
  std::string page_xml;
  std::string page_html;
  std::string current_page_xml;
};
SearchFileNames search_file_names(const std::string& work_dir, const std::string& base_name);

// The marker around the first match on the search page.
inline constexpr const char kFindMarkOpen[] =
    "<span id=\"Find1\" style=\"background-color:yellow;color:black\">";
inline constexpr const char kFindMarkClose[] = "</span>";

struct SearchOutcome {
  enum Kind { Found, Finished, Failed };
  Kind kind = Finished;
  int page = 0;         // Found: the page shown
  std::string message;  // Failed: what to show; Finished: "Finished searching the document."
};

class ReportSearch {
 public:
  explicit ReportSearch(ReportFiles& files);

  const SearchFileNames& names() const { return names_; }
  // The page of the last match; 0 before the first.
  int current_page() const { return current_; }

  // File mode: the next page in `direction` with the text, its search page
  // made. An empty text fails with "Please enter search text.".
  SearchOutcome find(SearchDirection direction, const std::string& text);

  // Live mode: a delivery of the thin client for a search request. The
  // first delivered page is remembered; that page again, page 0 or no file
  // ends the search.
  void start_live(SearchDirection direction);
  SearchOutcome take_delivery(const std::optional<Delivery>& delivery, const std::string& text);

  // Removes the search files.
  void remove_files();

 private:
  SearchOutcome examine_page(report::SourceFile& source, int page, const std::string& text,
                             bool& matched);
  SearchOutcome show_match(int page, const std::string& xml, const std::string& text);

  ReportFiles& files_;
  SearchFileNames names_;
  int current_ = 0;
  int live_start_ = 0;
};

// Rewrites the search page HTML: the first occurrence of `text` in the body
// wrapped in the marker, and right after the body tag the script that shows
// every DIV, swaps the web location's open.gif to close.gif and scrolls the
// marker into view. Messages: "Can't open file: %s. Method(createHtmlSearch)",
// "Can't open file: %s to write. Method(createHtmlSearch)".
report::ReportError mark_search_page(const std::string& html_path, const std::string& text,
                                     const std::string& image_location);

// The onload script of the search page.
std::string search_page_script(const std::string& image_location);

}  // namespace repscope::tools
