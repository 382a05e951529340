// Formatting the conversation's texts.
#include "viewer/excel/excel_commands.h"

#include <cstdio>

namespace repscope::excel {

namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
std::string escaped(char mark, unsigned char b) {
  char out[4];
  std::snprintf(out, sizeof out, "%c%02x", mark, b);
  return out;
}

}  // namespace

std::string cell_item(int row, int column) {
  char text[40];
  std::snprintf(text, sizeof text, "r%dc%d", row, column);
  return text;
}

std::string select_range(int first_row, int first_column, int last_row, int last_column) {
  char text[80];
  std::snprintf(text, sizeof text, "[SELECT(\"R%dC%d:R%dC%d\")]", first_row, first_column, last_row,
                last_column);
  return text;
}

std::string select_to(int last_row, int last_column) {
  char text[80];
  std::snprintf(text, sizeof text, "[SELECT(\"R1C1:R%dC%d\")]", last_row, last_column);
  return text;
}

std::string font_properties(bool bold) {
  char text[80];
  if (bold) {
    std::snprintf(text, sizeof text, "[FONT.PROPERTIES(,\"Bold\",,,,,,,,%d)]", kColumnNameFont);
  } else {
    std::snprintf(text, sizeof text, "[FONT.PROPERTIES(,,,,,,,,,%d)]", kDataFont);
  }
  return text;
}

std::string patterns(int colour) {
  char text[40];
  std::snprintf(text, sizeof text, "[PATTERNS(1,0,%d,TRUE)]", colour);
  return text;
}

std::string dde_bus_name(const std::string& service) {
  std::string out = "org.vestra.dde.";
  for (std::size_t i = 0; i < service.size(); ++i) {
    const char c = lower(service[i]);
    const bool digit_first = i == 0 && c >= '0' && c <= '9';
    out += ((alnum(c) || c == '_') && !digit_first) ? std::string(1, c)
                                                    : escaped('-', static_cast<unsigned char>(c));
  }
  return out;
}

std::string dde_object_path(const std::string& topic) {
  std::string out = "/org/vestra/dde/";
  for (char raw : topic) {
    const char c = lower(raw);
    out += alnum(c) ? std::string(1, c) : escaped('_', static_cast<unsigned char>(c));
  }
  return out;
}

}  // namespace repscope::excel
