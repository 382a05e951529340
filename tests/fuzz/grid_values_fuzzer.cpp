// Fuzz target for what a data grid reads from outside: the values of a
// saved view in the registry (column layout, sort order, filter mode and
// colours, each column's filter and highlight rules), restored when the
// host makes a grid in a tagged window and sent back as the sort and filter
// replies the host asks for; and the value texts of the filter and
// highlight dialogs. The input is NUL-separated texts: the first is the
// dialog's value text, the rest go to the view's values in a fixed order.
// Any crash, sanitizer report or broken invariant is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "client/grid/grid_layer.h"
#include "client/grid/grid_requests.h"
#include "client/grid/grid_view_values.h"
#include "client/grid/value_list.h"
#include "client/protocol/interpreter.h"
#include "client/screen/field_layer.h"
#include "client/screen/saved_window_size.h"
#include "client/screen/screen_commands.h"
#include "client/screen/screen_model.h"
#include "client/terminal/char_screen.h"
#include "client/terminal/function_keys.h"
#include "platform/messages/message_box.h"
#include "platform/registry/registry.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/fuzz_scratch.h"
#include "tests/fuzz/fuzz_screen.h"

namespace {

using namespace veslink;
namespace reg = vestra::registry;

using vestra::fuzz::broken;
using vestra::fuzz::NoDisplay;

// The view's values, in the order the input's texts fill them. Column ids
// 1, 12 and 30 are the grid's; 7 belongs to no column.
const char* const kValueNames[] = {
    "DataGrid",
    "SortCols",
    "FilterHighlight",
    "FilterHighlightColor",
    "FilterOp_1",
    "FilterValues_1",
    "HiliteCol_12_0",
    "HiliteVal_12_0",
    "HiliteColColor_12_0",
    "HiliteCol_12_3",
    "HiliteVal_12_3",
    "FilterOp_30",
    "FilterValues_30",
    "HiliteCol_30_1",
    "HiliteColColor_30_1",
    "FilterOp_7",
};

constexpr char kTag[] = "fuzz/browse";

reg::Registry& registry() {
  static reg::Registry r(reg::Locations::single(vestra::fuzz::scratch_dir("grid-registry")));
  return r;
}

void check_parsers(std::string_view value) {
  std::vector<std::string> values;
  if (split_values(value, values)) {
    for (const std::string& v : values)
      if (v.size() > value.size()) broken("a value longer than its list");
  }
  for (const ComparisonEntry& e : kComparisons) {
    const ValueListCheck c = check_value_list(value, e.code);
    if (c != ValueListCheck::Valid && !*value_list_message(c)) broken("a refusal without words");
  }
  for (const IdPair& p : parse_id_pairs(value))
    static_cast<void>(p);
  ColourRef text = 1, background = 2;
  parse_colour_pair(value, text, background);
  ColourRef again_text = 3, again_background = 4;
  parse_colour_pair(format_colour_pair(text, background), again_text, again_background);
  if (again_text != text || again_background != background) broken("colour pair round trip");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vestra::messages::set_responder([](const vestra::messages::Request& r) {
    return vestra::messages::dismiss_answer(r.buttons);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> texts = vestra::fuzz::split_at_nul(input);
  check_parsers(texts[0]);

  reg::Registry& r = registry();
  const std::string key = window_settings_key(kTag);
  static_cast<void>(r.delete_key(reg::Hive::CurrentUser, key));
  for (std::size_t i = 1; i < texts.size() && i <= std::size(kValueNames); ++i)
    static_cast<void>(r.set_string(reg::Hive::CurrentUser, key, kValueNames[i - 1], texts[i]));

  CharScreen screen;
  FunctionKeys keys;
  Interpreter in(screen, keys);
  if (!in.message_buffer.allocate()) broken("no message buffer");
  ScreenModel model(in);
  NoDisplay display;
  std::string replies;
  in.ui.send_byte = [&replies](std::uint8_t b) {
    replies += static_cast<char>(b);
    return true;
  };
  in.ui.gui_mode_left = [&model] { model.gui_mode_left(); };
  in.ui.fatal = [] { broken("the client was ended"); };
  model.set_ui(&display);
  model.set_registry(&r);
  GridLayer grids(model);
  grids.set_registry(&r);
  screen_commands::install(in.routes, model);
  grids.install();
  int waits = 0;
  model.fields().wait_for_events = [&waits] { return ++waits < 4; };

  // A tagged window with a grid of three columns; the view is read as the
  // columns arrive, then the host asks for it.
  const std::string host = "\x1bmpi1P4F\r\x1bmcw10I60W20H2X1Y\r\x1bmtw10I;" + std::string(kTag) +
                           "\r\x1bmaw10I\r"
                           "\x1bmcf10P50I10T40W1X2Y6H\r"
                           "\x1bmcf10P51I11T10W1X2Y50M;Name\r"
                           "\x1bmcf10P52I11T8W12X2Y50M;City\r"
                           "\x1bmcf10P53I11T10W30X2Y50M131072F;  Total\r"
                           "\x1bmgv2F10I\r";
  in.feed(reinterpret_cast<const std::uint8_t*>(host.data()), host.size());

  // The dialogs' outcome with the input's value text, on the first column.
  ScreenWindow* w = model.find_window(10);
  DataGrid* g = w ? grids.first_grid(*w) : nullptr;
  if (g && !g->columns.empty()) {
    GridColumn& c = *g->columns.front();
    for (int filter_mode : {0, 1, 2}) {
      FilterChoice choice;
      choice.op = kComparisons[(texts.size() + filter_mode) % kComparisons.size()].code;
      choice.value = std::string(texts[0]);
      choice.mode = filter_mode;
      static_cast<void>(apply_filter_choice(*g, c, choice, in.events));
    }
    HighlightChoice rules;
    for (std::size_t i = 0; i < rules.rows.size(); ++i)
      rules.rows[i] = {kComparisons[(i * 3 + texts.size()) % kComparisons.size()].code,
                       std::string(texts[0]), 0x123456, 0xABCDEF};
    apply_highlight_choice(*g, c, rules, in.events);
    g->view_changed = true;
    const std::string again = "\x1bmgv2F10I\r";
    in.feed(reinterpret_cast<const std::uint8_t*>(again.data()), again.size());
  }

  in.programs.clear();
  model.fields().wait_for_events = nullptr;
  model.set_ui(nullptr);
  return 0;
}
