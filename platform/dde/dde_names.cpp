// Escaping DDE service and topic names for the bus.
#include "platform/dde/dde_names.h"

#include <cstdio>

namespace vestra::dde {

namespace {
// Folds only ASCII A to Z; bytes above 127 stay as they are, fail alnum and so are escaped.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
// A mark and two lower-case hex digits: '-' with '.' (0x2e) gives "-2e"; the unsigned byte never
// needs more than two digits, so four chars hold it and the terminator.
std::string escaped(char mark, unsigned char b) {
  char out[4];
  std::snprintf(out, sizeof out, "%c%02x", mark, b);
  return out;
}
}  // namespace

std::string dde_bus_name(std::string_view service) {
  std::string out = "org.vestra.dde.";
  for (std::size_t i = 0; i < service.size(); ++i) {
    const char c = lower(service[i]);
    // A bus name element may not start with a digit, so service "3270" becomes
    // "org.vestra.dde.-33270".
    const bool digit_first = i == 0 && c >= '0' && c <= '9';
    if ((alnum(c) || c == '_') && !digit_first) {
      out += c;
    } else {
      out += escaped('-', static_cast<unsigned char>(c));
    }
  }
  return out;
}

std::string dde_object_path(std::string_view topic) {
  std::string out = "/org/vestra/dde/";
  for (char raw : topic) {
    const char c = lower(raw);
    // '_' is the escape mark here, so a literal '_' is escaped too ("_5f"), which keeps "a_5f" and
    // "a_" from meeting.
    if (alnum(c)) {
      out += c;
    } else {
      out += escaped('_', static_cast<unsigned char>(c));
    }
  }
  return out;
}

}  // namespace vestra::dde
