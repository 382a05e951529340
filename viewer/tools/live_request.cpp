// Request texts and reply fields of the live exchange.
#include "viewer/tools/live_request.h"

#include <cstdlib>

namespace repscope::tools {

// For example, get_pages_request(3, 5) gives "FLAG=GET;FROMPAGE=3;TOPAGE=5;".
std::string get_pages_request(int from, int to) {
  return "FLAG=GET;FROMPAGE=" + std::to_string(from) + ";TOPAGE=" + std::to_string(to) + ";";
}

const char* direction_word(SearchDirection direction) {
  switch (direction) {
    case SearchDirection::First:
      return "first";
    case SearchDirection::Next:
      return "next";
    case SearchDirection::Previous:
      return "prev";
  }
  // A value outside the enum falls back to "first".
  return "first";
}

std::string search_request(SearchDirection direction, const std::string& text) {
  // The text goes in as given, as in "FLAG=SEARCH;SBUF=find=next,text=Total;".
  return std::string("FLAG=SEARCH;SBUF=find=") + direction_word(direction) + ",text=" + text + ";";
}

std::optional<Delivery> delivered(const feed::Reply& reply) {
  if (!reply.sent()) return std::nullopt;
  Delivery d;
  d.file = reply.field("TMPFILE");
  // A reply that names no file delivers nothing, even when it was sent.
  if (d.file.empty()) return std::nullopt;
  // atoi gives 0 when FROMPAGE is missing or is not a number, so such a delivery starts at page 0.
  d.from_page = std::atoi(reply.field("FROMPAGE").c_str());
  return d;
}

}  // namespace repscope::tools
