// Colour schemes: predefined sets, colour texts and registry storage.
#include "client/prefs/colour_scheme.h"

#include <cctype>

#include "platform/messages/message_box.h"

namespace veslink {

namespace reg = vestra::registry;

namespace {
struct NamedColour {
  const char* name;
  ColourRef value;
};
// Values keep red in the low byte and blue in the high byte, so "Red" is 0x0000FF. colour_text()
// uses the first entry whose value matches.
constexpr NamedColour kNamed[] = {
    {"Aqua", 0xFFFF00},   {"Black", 0x000000}, {"Blue", 0xFF0000},   {"Fushia", 0xFF00FF},
    {"Green", 0x008000},  {"Grey", 0x808080},  {"Lime", 0x00FF00},   {"Maroon", 0x000080},
    {"Navy", 0x800000},   {"Olive", 0x008080}, {"Purple", 0x800080}, {"Red", 0x0000FF},
    {"Silver", 0xC0C0C0}, {"Teal", 0x808000},  {"White", 0xFFFFFF},  {"Yellow", 0x00FFFF},
};

// Compares ASCII text without regard to case. Strings of different lengths never match.
bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// An empty name gives the "Color" key itself. "My/Set" gives "Software\VESTRA\Color\My_Set".
std::string key_of(std::string_view name) {
  std::string key = kColourKey;
  if (!name.empty()) key += "\\" + scheme_key_name(name);
  return key;
}

// For example, {0x800000, 0xFFFFFF} is written as "Navy/White".
std::string pair_text(ColourPair p) {
  return colour_text(p.text) + "/" + colour_text(p.background);
}

// "text/background": the background only when it differs from the text.
void read_pair(std::string_view data, ColourPair& pair) {
  // Either slash separates the two parts. If the text part doesn't parse, the text colour stays as
  // it was.
  const std::size_t cut = data.find_first_of("/\\");
  if (auto t = parse_colour(data.substr(0, cut))) pair.text = *t;
  if (cut == std::string_view::npos) return;
  std::string_view rest = data.substr(cut + 1);
  // parse_colour() trims only the end, so leading blanks and control characters before the
  // background are skipped here.
  while (!rest.empty() && static_cast<unsigned char>(rest.front()) <= 32)
    rest.remove_prefix(1);
  // A background equal to the text colour is ignored, so "Red/Red" keeps the old background.
  if (auto b = parse_colour(rest); b && *b != pair.text) pair.background = *b;
}

void warn(const char* text) {
  vestra::messages::show_notice("VESTRA", text, vestra::messages::Icon::Warning);
}
}  // namespace

std::optional<ColourScheme> predefined_scheme(std::string_view name, bool theme_before) {
  ColourScheme s;
  // Only the default scheme starts from the terminal's default colours and keeps the caller's
  // theme switch.
  if (name == kDefaultSchemeName) {
    s.colours = default_terminal_colours();
    s.current_row = {0xFFFFFF, 0x800000};
    s.alternate_row = {0x000000, 0xFFFFFF};
    s.button_theme = theme_before;
    return s;
  }
  // Both numbered schemes share most colours. They differ in static data, current row, button and
  // default button, and both turn the button theme on.
  const bool one = name == kScheme1Name;
  if (!one && name != kScheme2Name) return std::nullopt;
  TerminalColours& c = s.colours;
  c.normal = {0x800000, 0xE8F4F4};
  c.dim_text = 0x000000;
  c.input_area = {0x800000, 0xFFFFFF};
  c.normal_data = {0x800000, 0xFFFFFF};
  c.static_data = one ? ColourPair{0x000000, 0xEEEEEE} : ColourPair{0x000000, 0xF0F4F3};
  s.current_row = one ? ColourPair{0x800000, 0xEED2C1} : ColourPair{0x800000, 0xCCDDD9};
  s.alternate_row = {0x000000, 0xFFFFFF};
  c.button = one ? ColourPair{0x800000, 0xEED2C1} : ColourPair{0x000000, 0xD2E3DF};
  c.default_button = one ? ColourPair{0xFFFFFF, 0xE55500} : ColourPair{0xFFFFFF, 0x5F9685};
  // Reverse uses the same colours as the default button.
  c.reverse = c.default_button;
  c.flashing = {0xFFFFFF, 0x002FEA};
  s.button_theme = true;
  return s;
}

bool is_protected_scheme_name(std::string_view name) {
  // "Default" is protected as well, since the dialog uses it for the "Color" key itself.
  return name == "Default" || name == kDefaultSchemeName || name == kScheme1Name ||
         name == kScheme2Name;
}

std::string colour_text(ColourRef colour) {
  // A colour with no name is written in decimal, e.g. 0x123456 becomes "1193046".
  for (const NamedColour& n : kNamed)
    if (n.value == colour) return n.name;
  return std::to_string(colour);
}

std::optional<ColourRef> parse_colour(std::string_view text) {
  // Trailing blanks and control characters are dropped first; leading ones are not.
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
    text.remove_suffix(1);
  // Names are tried first, in any case. After that, only decimal digits are accepted.
  for (const NamedColour& n : kNamed)
    if (same_text(n.name, text)) return n.value;
  if (text.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    v = v * 10 + static_cast<unsigned>(ch - '0');
    // The test runs after every digit, so 16777215 is the largest value accepted.
    if (v > 0xFFFFFF) return std::nullopt;  // not a colour: never wraps into one
  }
  return static_cast<ColourRef>(v);
}

std::string scheme_key_name(std::string_view name) {
  std::string key(name);
  // key_of() builds on this, so saving, loading and deleting all reach the same subkey.
  for (char& ch : key)
    if (ch == '&' || ch == '/' || ch == '\\') ch = '_';
  return key;
}

bool load_scheme(reg::Registry& r, std::string_view name, ColourScheme& scheme) {
  const std::string key = key_of(name);
  // If the key is missing or can't be listed, false is returned before the scheme is touched.
  if (!r.key_exists(reg::Hive::CurrentUser, key).ok()) return false;
  std::vector<reg::Value> values;
  if (!r.list_values(reg::Hive::CurrentUser, key, values).ok()) return false;
  // Works on a copy that is assigned only at the end. The button theme starts on and stays on
  // unless a stored value turns it off.
  ColourScheme s = scheme;
  s.button_theme = true;
  bool alternate_given = false;
  TerminalColours& c = s.colours;
  for (const reg::Value& v : values) {
    // Names are cut to 29 characters and data to 199 before matching.
    const std::string_view n = std::string_view(v.name).substr(0, 29);
    const std::string_view data = std::string_view(v.data).substr(0, 199);
    // Only the first `count` characters are compared, so any name beginning "rev" sets reverse.
    // These prefix tests run before the exact names below.
    auto starts = [&](const char* word, std::size_t count) {
      return n.size() >= count && n.substr(0, count) == std::string_view(word).substr(0, count);
    };
    if (starts("reverse", 3)) {
      read_pair(data, c.reverse);
    } else if (starts("blink", 5)) {
      read_pair(data, c.flashing);
    } else if (starts("dim", 3)) {
      // The data is parsed as a pair with the normal background as filler, and only its text
      // colour is kept.
      ColourPair p{c.dim_text, c.normal.background};
      read_pair(data, p);
      c.dim_text = p.text;
    } else if (starts("normal", 4)) {
      read_pair(data, c.normal);
    } else if (n == "button") {
      read_pair(data, c.button);
    } else if (n == "defbutton") {
      read_pair(data, c.default_button);
    } else if (n == "datacurr") {
      read_pair(data, c.input_area);
    } else if (n == "datanorm") {
      read_pair(data, c.normal_data);
    } else if (n == "datastatic") {
      read_pair(data, c.static_data);
    } else if (n == "datareview") {
      read_pair(data, s.current_row);
    } else if (n == "dataaltrow") {
      read_pair(data, s.alternate_row);
      alternate_given = true;
    } else if (n == "button_theme") {
      // Only data starting with "y" turns the theme on. Any other stored value turns it off.
      s.button_theme = !data.empty() && data.front() == 'y';
    }
  }
  // Sets saved before alternate rows existed show them as normal data.
  if (!alternate_given) s.alternate_row = c.normal_data;
  scheme = s;
  return true;
}

bool save_scheme(reg::Registry& r, std::string_view name, const ColourScheme& s) {
  // Each level of the key path is created in turn. The first level that fails shows its own
  // message and ends the save.
  if (!r.create_key(reg::Hive::CurrentUser, "SOFTWARE").ok()) {
    warn("Can't create SOFTWARE registry sub key");
    return false;
  }
  if (!r.create_key(reg::Hive::CurrentUser, "Software\\VESTRA").ok() ||
      !r.create_key(reg::Hive::CurrentUser, kColourKey).ok()) {
    warn("Can't create VESTRA registry sub key");
    return false;
  }
  const std::string key = key_of(name);
  // An empty name writes into the "Color" key itself, which was just created.
  if (!name.empty() && !r.create_key(reg::Hive::CurrentUser, key).ok()) {
    warn("Can't create VESTRA Color registry sub key");
    return false;
  }
  const TerminalColours& c = s.colours;
  // Twelve value names, the same ones load_scheme() reads back.
  const std::pair<const char*, std::string> values[] = {
      {"normal", pair_text(c.normal)},
      {"dim", colour_text(c.dim_text)},
      {"reverse", pair_text(c.reverse)},
      {"blink", pair_text(c.flashing)},
      {"button", pair_text(c.button)},
      {"defbutton", pair_text(c.default_button)},
      {"datacurr", pair_text(c.input_area)},
      {"datanorm", pair_text(c.normal_data)},
      {"datastatic", pair_text(c.static_data)},
      {"datareview", pair_text(s.current_row)},
      {"dataaltrow", pair_text(s.alternate_row)},
      {"button_theme", s.button_theme ? "yes" : "no"},
  };
  // Stops and returns false at the first value that can't be written, without a message.
  for (const auto& [value_name, text] : values)
    if (!r.set_string(reg::Hive::CurrentUser, key, value_name, text).ok()) return false;
  return true;
}

void delete_scheme(reg::Registry& r, std::string_view name) {
  // An empty name does nothing, so this never deletes the "Color" key itself.
  if (!name.empty()) r.delete_key(reg::Hive::CurrentUser, key_of(name));
}

std::vector<std::string> saved_scheme_names(reg::Registry& r) {
  std::vector<std::string> names;
  r.list_subkeys(reg::Hive::CurrentUser, kColourKey, names);
  return names;
}

}  // namespace veslink
