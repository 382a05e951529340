// The printer sheet's checks.
#include "viewer/print/sheet_rules.h"

#include <cstdlib>

namespace repscope::print {

namespace {
// A whole decimal number, nothing else.
bool whole_number(const std::string& text, long& value) {
  // Empty text is turned away here; otherwise strtol would read no digits, leave end at the
  // terminating '\0' and accept "" as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  // The end pointer must sit on the terminator, so every character was part of the number: "12"
  // passes, while "12a" and "1.5" fail.
  return end && *end == '\0';
}
}  // namespace

std::string validate_sheet(const SheetChoice& c, int known_pages) {
  long from = 0, to = 0, copies = 0;
  // The checks run in this order and the first failure's message is returned; with known_pages 3,
  // a start of "0" or "4" gives "Invalid start page.".
  if (!whole_number(c.from_page, from) || from < 1 || from > known_pages)
    return "Invalid start page.";
  if (!whole_number(c.to_page, to) || to < 1 || to > known_pages) return "Invalid end page.";
  // Equal pages pass: from 2 to 2 prints one page, while from 3 to 2 fails.
  if (to < from) return "End page must be bigger or equal to start page.";
  if (!whole_number(c.copies, copies) || copies < 1) return "Invalid page copy number.";
  if (!positive_number(c.layout.font_size)) return "Invalid font size.";
  if (!positive_number(c.layout.line_height)) return "Invalid line height.";
  return std::string();
}

std::string default_set_key(LayoutSource which, const std::string& title,
                            const std::string& printer, int width, std::string& key) {
  // Cleared first, so every failing return leaves key empty.
  key.clear();
  switch (which) {
    case LayoutSource::Printer:
      if (printer.empty()) return "Can't find printer name.";
      break;
    case LayoutSource::Report:
      if (title.empty()) return "Can't find report name.";
      break;
    case LayoutSource::Width:
      if (width <= 0) return "Can't find report width.";
      break;
    // Defaults means no set was picked, so no key is built for it.
    case LayoutSource::Defaults:
      return "Please select setting.";
  }
  key = layout_key(which, title, printer, width);
  return std::string();
}

}  // namespace repscope::print
