// The comparisons a column's filter and highlight rules offer, and the check
// of the value text the user types for one: commas between values, quotes
// around values that hold spaces or commas, and the number of values the
// comparison takes. The host evaluates the comparisons; the client only
// makes sure what it sends can be read.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace veslink {

namespace comparison {
inline constexpr int kNegate = 0x10;
inline constexpr int kIgnoreCase = 0x20;
}  // namespace comparison

struct ComparisonEntry {
  const char* text;
  int code;
};

// The list of both dialogs, by index; 13 and 14 only above protocol level 2.
inline constexpr std::array<ComparisonEntry, 15> kComparisons{{
    {"", 0},
    {"EQUAL TO", 1},
    {"NOT EQUAL TO", 17},
    {"GREATER THAN", 3},
    {"GREATER OR EQUAL TO", 18},
    {"LESS THAN", 2},
    {"LESS OR EQUAL TO", 19},
    {"IN", 4},
    {"NOT IN", 20},
    {"BETWEEN", 5},
    {"NOT BETWEEN", 21},
    {"LIKE", 6},
    {"NOT LIKE", 22},
    {"CONTAINS", 7},
    {"DOES NOT CONTAIN", 23},
}};

// How many entries the list offers at a protocol level.
int comparison_count(int level);
// The list index of an operator code (its low five bits); 0 when unknown.
int comparison_index(int code);

enum class ValueListCheck { Valid, Invalid, WrongCount };

// Splits the value text as the host reads it; nothing when it is not a
// valid list. Quoted values come back without their quotes.
bool split_values(std::string_view text, std::vector<std::string>& values);
// The check both dialogs run on OK for a comparison in use.
ValueListCheck check_value_list(std::string_view text, int code);
// The message of a failed check (the box is titled with the value text).
const char* value_list_message(ValueListCheck result);

}  // namespace veslink
