// What the printer sheet checks when it is confirmed, and what dialog 219
// needs to store a default set: the rules without the dialog.
#pragma once

#include <string>

#include "viewer/print/print_settings.h"

namespace repscope::print {

// The values the sheet hands over on OK.
struct SheetChoice {
  std::string printer = kDefaultPrinter;
  std::string from_page, to_page, copies;  // as typed
  PrintLayout layout;
  JobOptions options;
};

// "" when the choice can be printed, else the sheet's message: start and end
// page within 1..known_pages and in order, copies of 1 or more, a font size
// and a line height above 0.
std::string validate_sheet(const SheetChoice& choice, int known_pages);

// The key a default set is saved under, or the message when its name part is
// missing ("Can't find printer name.", "Can't find report name.", "Can't find
// report width.", "Please select setting." for no choice).
std::string default_set_key(LayoutSource which, const std::string& title,
                            const std::string& printer, int width, std::string& key);

}  // namespace repscope::print
