// Saving and restoring a grid's settings in the registry.
#include "client/grid/grid_view_settings.h"

#include <algorithm>
#include <cstdlib>

#include "client/grid/grid_requests.h"
#include "client/grid/grid_view_values.h"
#include "client/screen/screen_types.h"

namespace veslink {

namespace reg = vestra::registry;

namespace {
constexpr auto kUser = reg::Hive::CurrentUser;

// Reads leading decimal digits with strtol; text without them, such as "x", gives 0, so a
// malformed id finds no column and a malformed operator reads as 0.
int number_of(std::string_view text) {
  return static_cast<int>(std::strtol(std::string(text).c_str(), nullptr, 10));
}

// "12" or "12_3" after a prefix: the column id and rule index.
bool id_and_rule(std::string_view rest, int& id, int& rule) {
  // Text with no '_' fails, so the caller skips that value; on each side of the bar only the
  // leading digits count.
  const std::size_t bar = rest.find('_');
  if (bar == std::string_view::npos) return false;
  id = number_of(rest.substr(0, bar));
  rule = number_of(rest.substr(bar + 1));
  return true;
}

// substr clamps to the string's length, so a name shorter than the prefix compares unequal instead
// of throwing.
bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}
}  // namespace

reg::Result save_grid_settings(reg::Registry& r, const std::string& key, const DataGrid& g) {
  // One transaction: a save that fails part way (a locked or damaged hive,
  // a full disk) leaves the view as it was saved last, never half of each.
  std::vector<reg::Registry::Change> changes;
  auto set = [&changes](std::string name, std::string text) {
    changes.push_back({name, reg::Value{name, reg::ValueType::Sz, std::move(text)}});
  };
  auto remove = [&changes](std::string name) { changes.push_back({std::move(name), {}}); };
  set("DataGrid", format_column_layout(g));
  set("SortCols", format_sort_columns(g));
  for (const GridColumn* c : g.columns) {
    const int id = c->column_id;
    // An operator left "to be cleared" by a restore is no filter any more.
    if (c->filter_op > 0) {
      set(filter_op_name(id), std::to_string(c->filter_op));
      set(filter_values_name(id), c->filter_value);
    } else {
      remove(filter_op_name(id));
    }
    // Rules are kept packed from index 0. The first rule with no operator ends the list, and its
    // names and those of every later index are queued for removal. With rules 0 and 1 set and rule
    // 2 empty, the names for indexes 2 to kHighlightRules - 1 go, and a rule set after the gap is
    // not written.
    for (int i = 0; i < kHighlightRules; ++i) {
      const HighlightRule& rule = c->rules[static_cast<std::size_t>(i)];
      if (rule.op > 0) {
        set(hilite_op_name(id, i), std::to_string(rule.op));
        set(hilite_value_name(id, i), rule.value);
        set(hilite_colour_name(id, i), format_colour_pair(rule.text, rule.background));
        continue;
      }
      for (int j = i; j < kHighlightRules; ++j) {
        remove(hilite_op_name(id, j));
        remove(hilite_value_name(id, j));
        remove(hilite_colour_name(id, j));
      }
      break;
    }
  }
  // Modes other than 1 and 2 are written as "false"; the colours are stored only while a mode is
  // on.
  const char* mode = g.filter_mode == 1 ? "passed" : g.filter_mode == 2 ? "failed" : "false";
  set("FilterHighlight", mode);
  if (g.filter_mode != 0)
    set("FilterHighlightColor", format_colour_pair(g.highlight_text, g.highlight_background));
  return r.apply_changes(kUser, key, changes);
}

RestoredRequests restore_grid_settings(reg::Registry& r, const std::string& key, bool read,
                                       DataGrid& g, EventValues& v) {
  // 1. Back to the host's own state; what was set is to be cleared.
  for (GridColumn* c : g.columns) {
    // -1 marks an operator the host had set, so it is known to need clearing unless a saved value
    // below replaces it; operators that were 0 stay 0.
    if (c->filter_op != 0) {
      c->filter_op = -1;
      c->filter_value.clear();
    }
    for (HighlightRule& rule : c->rules)
      if (rule.op != 0) rule = HighlightRule{-1, {}, 0, 0};
  }
  g.sort = {};
  g.saved_layout.reset();
  g.set_filter_mode(0);

  // 2. The view's values.
  std::vector<reg::Value> values;
  // With `read` unset, or when the key cannot be listed, the grid stays in the reset state and
  // only steps 3 to 6 run.
  if (read && r.list_values(kUser, key, values).ok()) {
    for (const reg::Value& value : values) {
      if (value.type != reg::ValueType::Sz) continue;
      // Names are cut to 300 characters and data to 1023 before they are matched or stored.
      const std::string name = value.name.substr(0, 300);
      const std::string data = value.data.substr(0, 1023);
      int id = 0, rule = 0;
      // The offsets 9, 13, 15 and 10 below are the lengths of "FilterOp_", "FilterValues_",
      // "HiliteColColor_" and "HiliteCol_"/"HiliteVal_"; a value that names no existing column is
      // ignored.
      if (starts_with(name, "FilterOp_")) {
        if (GridColumn* c = g.column_by_id(number_of(name.substr(9))))
          c->filter_op = number_of(data);
      } else if (starts_with(name, "FilterValues_")) {
        if (GridColumn* c = g.column_by_id(number_of(name.substr(13)))) c->filter_value = data;
      } else if (name == "SortCols") {
        std::size_t n = 0;
        // Pairs for unknown columns take no slot, pairs past the sort array's size are dropped,
        // and any nonzero direction becomes 1; unfilled slots stay empty from the reset, which
        // ends the order when it is written again.
        for (const IdPair& p : parse_id_pairs(data)) {
          GridColumn* c = g.column_by_id(p.id);
          if (!c || n >= g.sort.size()) continue;
          g.sort[n++] = {c, static_cast<std::uint8_t>(p.value ? 1 : 0)};
        }
      } else if (name == "DataGrid") {
        g.saved_layout = data;
      } else if (name == "FilterHighlight") {
        // Any other text leaves the mode at 0 from the reset.
        if (data == "true" || data == "passed") {
          g.set_filter_mode(1);
        } else if (data == "failed") {
          g.set_filter_mode(2);
        }
      } else if (name == "FilterHighlightColor") {
        parse_colour_pair(data, g.highlight_text, g.highlight_background);
      } else if (starts_with(name, "HiliteColColor_")) {
        // Rule indexes outside 0 to 3 are skipped before the rules array is indexed.
        if (!id_and_rule(std::string_view(name).substr(15), id, rule) || rule < 0 || rule > 3)
          continue;
        if (GridColumn* c = g.column_by_id(id)) {
          HighlightRule& h = c->rules[static_cast<std::size_t>(rule)];
          parse_colour_pair(data, h.text, h.background);
        }
      } else if (starts_with(name, "HiliteCol_") || starts_with(name, "HiliteVal_")) {
        if (!id_and_rule(std::string_view(name).substr(10), id, rule) || rule < 0 || rule > 3)
          continue;
        if (GridColumn* c = g.column_by_id(id)) {
          HighlightRule& h = c->rules[static_cast<std::size_t>(rule)];
          // Index 6 is 'C' in "HiliteCol_" and 'V' in "HiliteVal_", so one parse serves both
          // names.
          if (name[6] == 'C') {
            h.op = number_of(data);
          } else {
            h.value = data;
          }
        }
      }
    }
  }

  // 3. Column order and widths.
  if (g.saved_layout) {
    // A layout of "7/120 3/80 " puts column 7 first at width 120 and column 3 second at width 80;
    // columns not listed keep the position and width they had before.
    const std::vector<IdPair> pairs = parse_id_pairs(*g.saved_layout);
    for (std::size_t i = 0; i < pairs.size(); ++i)
      if (GridColumn* c = g.column_by_id(pairs[i].id)) {
        c->display_position = static_cast<int>(i);
        c->width = pairs[i].value;
      }
  } else {
    // Without a saved layout the columns fall back to id order and to their fields' pixel widths.
    for (GridColumn* c : g.columns) {
      c->display_position = c->column_id;
      if (c->field) c->width = c->field->pixels.width;
    }
  }
  // 4. The header again, by position; equal positions keep the list order.
  g.header = g.columns;
  std::stable_sort(g.header.begin(), g.header.end(), [](const GridColumn* a, const GridColumn* b) {
    return a->display_position < b->display_position;
  });

  // 5 and 6. What the host is to be told.
  RestoredRequests out;
  reset_filter_list(g, v);
  // add_filter_entries comes first in the ||, so it runs for every column even after one has
  // already set out.filter.
  for (GridColumn* c : g.columns)
    out.filter = add_filter_entries(*c, false, v) || out.filter;
  fill_sort_list(g, v);
  return out;
}

}  // namespace veslink
