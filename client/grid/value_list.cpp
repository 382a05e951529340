// Comparison codes and the value-list check of the filter and highlight
// dialogs.
#include "client/grid/value_list.h"

namespace veslink {

// Protocol levels up to 2 get 13 entries, which leaves off the last two of kComparisons (CONTAINS
// and DOES NOT CONTAIN); level 3 and above get all 15.
int comparison_count(int level) {
  return level > 2 ? 15 : 13;
}

int comparison_index(int code) {
  // The mask keeps the negate bit but drops kIgnoreCase, so code 54 (0x36) becomes 22 and is found
  // as NOT LIKE at index 12.
  const int low = code & 0x1F;
  for (std::size_t i = 0; i < kComparisons.size(); ++i)
    if (kComparisons[i].code == low) return static_cast<int>(i);
  return 0;
}

// Leading spaces are skipped, but an unquoted value keeps everything up to the next comma, so "a
// ,b" gives "a " and "b". Inside quotes a doubled quote stands for one, so 'it''s' gives it's.
bool split_values(std::string_view text, std::vector<std::string>& values) {
  values.clear();
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto skip_spaces = [&] {
    while (i < n && text[i] == ' ')
      ++i;
  };
  for (;;) {
    skip_spaces();
    // Empty text fails here on the first pass, and so do ",a" and "a,".
    if (i >= n || text[i] == ',') return false;  // an empty value, or a trailing comma
    std::string value;
    const char quote = text[i];
    if (quote == '"' || quote == '\'') {
      ++i;
      bool closed = false;
      while (i < n) {
        if (text[i] == quote) {
          if (i + 1 < n && text[i + 1] == quote) {
            value += quote;  // written twice: the quote itself
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += text[i++];
      }
      if (!closed) return false;
      skip_spaces();
      values.push_back(std::move(value));
      if (i >= n) return true;
      if (text[i] == ',') {
        ++i;
        continue;
      }
      // Anything else after a closing quote starts the next value.
      continue;
    }
    while (i < n && text[i] != ',')
      value += text[i++];
    values.push_back(std::move(value));
    if (i >= n) return true;
    ++i;  // the comma
  }
}

ValueListCheck check_value_list(std::string_view text, int code) {
  std::vector<std::string> values;
  if (!split_values(text, values)) return ValueListCheck::Invalid;
  const int kind = code & 0xF;
  const std::size_t count = values.size();
  // Only the low four bits count, so a negated comparison needs the same count as its plain one.
  // BETWEEN and NOT BETWEEN (21 & 0xF = 5) take exactly two values, IN and NOT IN take one or
  // more, and every other code takes exactly one.
  const bool fits = kind == 5 ? count == 2 : kind == 4 ? count >= 1 : count == 1;
  return fits ? ValueListCheck::Valid : ValueListCheck::WrongCount;
}

const char* value_list_message(ValueListCheck result) {
  switch (result) {
    case ValueListCheck::Invalid:
      return "Invalid values list!\n\nSeparate values with commas.\nPlace quotes around text "
             "containing spaces or commas.";
    case ValueListCheck::WrongCount:
      return "Incorrect number of values for the comparision!\n\nSeparate values with "
             "commas.\nPlace quotes around text containing spaces or commas.";
    case ValueListCheck::Valid:
      break;
  }
  return "";
}

}  // namespace veslink
