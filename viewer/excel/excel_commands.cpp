// Formatting the conversation's texts.
#include "viewer/excel/excel_commands.h"

#include <cstdio>

namespace repscope::excel {

// Row 3, column 2 gives "r3c2"; two ints always fit the 40-byte buffer.
std::string cell_item(int row, int column) {
  char text[40];
  std::snprintf(text, sizeof text, "r%dc%d", row, column);
  return text;
}

// select_range(5, 1, 9, 4) gives [SELECT("R5C1:R9C4")], the R1C1 form the macro commands take.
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

// Only the style number in the last argument differs, plus "Bold" for column names.
std::string font_properties(bool bold) {
  char text[80];
  if (bold) {
    std::snprintf(text, sizeof text, "[FONT.PROPERTIES(,\"Bold\",,,,,,,,%d)]", kColumnNameFont);
  } else {
    std::snprintf(text, sizeof text, "[FONT.PROPERTIES(,,,,,,,,,%d)]", kDataFont);
  }
  return text;
}

// patterns(37) gives [PATTERNS(1,0,37,TRUE)], the data rows' shade.
std::string patterns(int colour) {
  char text[40];
  std::snprintf(text, sizeof text, "[PATTERNS(1,0,%d,TRUE)]", colour);
  return text;
}

}  // namespace repscope::excel
