// The texts of the spreadsheet conversation: the service and topics, the
// macro commands the export executes and the cell items it pokes. The sink
// program reads the same texts, so both sides are built from this one list.
#pragma once

#include <string>

#include "platform/dde/dde_names.h"

namespace repscope::excel {

inline constexpr const char kExcelService[] = "Excel";
inline constexpr const char kSystemTopic[] = "System";
inline constexpr const char kSheetTopic[] = "Sheet1";

inline constexpr const char kNewWorkbook[] = "[NEW(5)]";
inline constexpr const char kMinimize[] = "[app.minimize()]";
inline constexpr const char kMaximize[] = "[APP.MAXIMIZE()]";
inline constexpr const char kBorders[] = "[BORDER(2,1,1,1,1,,,,,,0)]";
inline constexpr const char kFitColumns[] = "[COLUMN.WIDTH(,,,3)]";
inline constexpr const char kSelectTop[] = "[SELECT(\"R1C1\")]";

// Font styles and shading colours of the two row kinds.
inline constexpr int kColumnNameFont = 2;
inline constexpr int kDataFont = 1;
inline constexpr int kColumnNameShade = 11;
inline constexpr int kDataShade = 37;

// Milliseconds the conversation waits for a poke; executes wait without a
// practical limit (a day).
inline constexpr int kPokeTimeoutMs = 90000;
inline constexpr int kExecuteTimeoutMs = 24 * 60 * 60 * 1000;

// "r%dc%d".
std::string cell_item(int row, int column);
// "[SELECT(\"R%dC%d:R%dC%d\")]".
std::string select_range(int first_row, int first_column, int last_row, int last_column);
// "[SELECT(\"R1C1:R%dC%d\")]".
std::string select_to(int last_row, int last_column);
// "[FONT.PROPERTIES(,\"Bold\",,,,,,,,%d)]" for the column-name font,
// "[FONT.PROPERTIES(,,,,,,,,,%d)]" for the data font.
std::string font_properties(bool bold);
// "[PATTERNS(1,0,%d,TRUE)]".
std::string patterns(int colour);

// DDE names on the session bus: the thin client's own mapping, so any
// program serving it meets the viewer there.
using vestra::dde::dde_bus_name;
using vestra::dde::dde_object_path;
using vestra::dde::kDdeInterface;

}  // namespace repscope::excel
