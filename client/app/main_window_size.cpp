// Reading and writing the main window's saved size.
#include "client/app/main_window_size.h"

#include <algorithm>

#include "client/settings/client_texts.h"

namespace veslink {

namespace {
constexpr const char* kValueName = "MainWindowSize";
constexpr std::size_t kMaxValueBytes = 200;
constexpr long long kTooLarge = 1000000;  // a number past any screen stays there
}  // namespace

SavedMainSize parse_main_window_size(std::string_view text) {
  // Only the first 200 bytes are read; the number saturates at kTooLarge, so a long run of digits
  // cannot overflow.
  text = text.substr(0, std::min(text.size(), kMaxValueBytes));
  long long number = 0, width = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      number = std::min(number * 10 + (c - '0'), kTooLarge);
    } else if (c == '/') {
      // Each "/" moves the number into width, so in "1/2/3" the width is 2 and the height 3, which
      // gives None.
      width = number;
      number = 0;
    }
  }
  const long long height = number;
  // "1024/768" gives that size; "50/700" gives None; "abc" leaves both at 0 and gives Maximised.
  if (width >= 100 && height >= 100 && width < kTooLarge && height < kTooLarge)
    return {SavedMainSize::Kind::Size, static_cast<int>(width), static_cast<int>(height)};
  if (width == 0 && height == 0) return {SavedMainSize::Kind::Maximised, 0, 0};
  return {};
}

std::string format_main_window_size(bool maximised, int width, int height) {
  // The width and height are dropped, so the parser reads this back as Maximised.
  if (maximised) return "0/0";
  return std::to_string(width) + "/" + std::to_string(height);
}

SavedMainSize read_main_window_size(vestra::registry::Registry& reg) {
  std::string text;
  // Any failed read, including a missing key or value, gives Kind::None.
  if (!reg.get_string(vestra::registry::Hive::CurrentUser, kScreenSettingsKey, kValueName, text)
           .ok())
    return {};
  return parse_main_window_size(text);
}

void write_main_window_size(vestra::registry::Registry& reg, bool maximised, int width,
                            int height) {
  reg.set_string(vestra::registry::Hive::CurrentUser, kScreenSettingsKey, kValueName,
                 format_main_window_size(maximised, width, height));
}

}  // namespace veslink
