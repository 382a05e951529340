// The view key's texts of a data grid: formats and parsers.
#include "client/grid/grid_view_values.h"

#include <cstdlib>

namespace veslink {

// Trace of "3/120 5/80 ": the digits build 3, '/' stores the id, and the space stores {3,120};
// then {5,80} follows. A chunk with no '/', such as "7 ", adds nothing, and in "1/2/3 " the second
// '/' replaces the id, giving {2,3}.
std::vector<IdPair> parse_id_pairs(std::string_view text) {
  std::vector<IdPair> pairs;
  long number = 0;
  bool have_id = false;
  IdPair current;
  for (const char ch : text) {
    if (ch >= '0' && ch <= '9') {
      // Digits past any sensible id or width are kept from overflowing.
      if (number < 100000000) number = number * 10 + (ch - '0');
    } else if (ch == '/') {
      current.id = static_cast<int>(number);
      have_id = true;
      number = 0;
    } else {
      if (have_id) {
        current.value = static_cast<int>(number);
        pairs.push_back(current);
      }
      // Every separator starts a fresh pair, whether or not one was stored.
      current = {};
      have_id = false;
      number = 0;
    }
  }
  return pairs;
}

std::string format_column_layout(const DataGrid& g) {
  std::string out;
  for (const GridColumn* c : g.header)
    out += std::to_string(c->column_id) + "/" + std::to_string(c->width) + " ";
  return out;
}

std::string format_sort_columns(const DataGrid& g) {
  std::string out;
  for (const SortSlot& s : g.sort) {
    // The first empty slot ends the order, so slots after it are never written.
    if (!s.column) break;
    out += std::to_string(s.column->column_id) + "/" + std::to_string(s.direction) + " ";
  }
  return out;
}

std::string filter_op_name(int id) {
  return "FilterOp_" + std::to_string(id);
}
std::string filter_values_name(int id) {
  return "FilterValues_" + std::to_string(id);
}
std::string hilite_op_name(int id, int rule) {
  return "HiliteCol_" + std::to_string(id) + "_" + std::to_string(rule);
}
std::string hilite_value_name(int id, int rule) {
  return "HiliteVal_" + std::to_string(id) + "_" + std::to_string(rule);
}
std::string hilite_colour_name(int id, int rule) {
  return "HiliteColColor_" + std::to_string(id) + "_" + std::to_string(rule);
}

// Each colour is written as its decimal value through long; text 255 and background 0 give
// "255/0".
std::string format_colour_pair(ColourRef text, ColourRef background) {
  return std::to_string(static_cast<long>(text)) + "/" +
         std::to_string(static_cast<long>(background));
}

// Without '/' the whole text is the text colour and the background reads 0; strtoul also gives 0
// for any half without leading digits.
void parse_colour_pair(std::string_view value, ColourRef& text, ColourRef& background) {
  const std::size_t slash = value.find('/');
  const std::string first(value.substr(0, slash));
  const std::string second =
      slash == std::string_view::npos ? "" : std::string(value.substr(slash + 1));
  text = static_cast<ColourRef>(std::strtoul(first.c_str(), nullptr, 10));
  background = static_cast<ColourRef>(std::strtoul(second.c_str(), nullptr, 10));
}

}  // namespace veslink
