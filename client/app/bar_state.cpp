// Reading and writing the bars' kept state.
#include "client/app/bar_state.h"

#include <string>

namespace veslink {

namespace {
using vestra::registry::Hive;
using vestra::registry::ValueType;

constexpr const char* kSummaryKey = "Software\\VESTRA\\Settings\\Toolbar-Summary";
// Caps the loop in read_bar_state. A stored count of, say, 4000000000 still reads only sections 0
// to 15.
constexpr unsigned kMaxBars = 16;  // a damaged count reads no further than this

// For example, bar_key(1) gives the key ending in "Toolbar-Bar1".
std::string bar_key(unsigned n) {
  return "Software\\VESTRA\\Settings\\Toolbar-Bar" + std::to_string(n);
}

// Gives nothing when the read fails or the value is not a DWORD, so a value of the wrong type
// counts as missing.
std::optional<std::uint32_t> dword(vestra::registry::Registry& reg, const std::string& key,
                                   const char* name) {
  vestra::registry::Value v;
  if (!reg.get_value(Hive::CurrentUser, key, name, v).ok() || v.type != ValueType::Dword)
    return std::nullopt;
  return v.dword();
}

void set_dword(vestra::registry::Registry& reg, const std::string& key, const char* name,
               std::uint32_t value) {
  (void)reg.set_value(Hive::CurrentUser, key, name, ValueType::Dword,
                      vestra::registry::dword_bytes(value));
}
}  // namespace

SavedBars read_bar_state(vestra::registry::Registry& reg) {
  SavedBars out;
  const std::optional<std::uint32_t> bars = dword(reg, kSummaryKey, "Bars");
  if (!bars) return out;
  // If two sections carry the same bar id, the later one wins; sections with any other id change
  // nothing.
  for (unsigned n = 0; n < *bars && n < kMaxBars; ++n) {
    const std::string key = bar_key(n);
    const std::optional<std::uint32_t> id = dword(reg, key, "BarID");
    const std::optional<std::uint32_t> visible = dword(reg, key, "Visible");
    // A section missing either value is skipped and does not stop the loop.
    if (!id || !visible) continue;
    if (*id == kToolbarBarId) out.toolbar = *visible != 0;
    if (*id == kStatusBarBarId) out.status_bar = *visible != 0;
  }
  return out;
}

void write_bar_state(vestra::registry::Registry& reg, bool toolbar_shown, bool status_bar_shown) {
  const std::pair<unsigned, bool> bars[] = {{kToolbarBarId, toolbar_shown},
                                            {kStatusBarBarId, status_bar_shown}};
  // The toolbar goes to section 0 and the status bar to section 1, so the count written afterwards
  // is 2.
  unsigned n = 0;
  for (const auto& [id, shown] : bars) {
    const std::string key = bar_key(n++);
    set_dword(reg, key, "BarID", id);
    set_dword(reg, key, "Visible", shown ? 1 : 0);
  }
  // Older sections numbered 2 and up are not removed, but the count of 2 keeps read_bar_state from
  // reading them.
  set_dword(reg, kSummaryKey, "Bars", n);
}

}  // namespace veslink
