// Fuzz target for the texts the settings store reads from outside: INI lines,
// registry values by name, host lists, set-up dates, stored logins, the kept
// window sizes, colour texts, full key names and macro codes. Any crash,
// sanitizer report or broken invariant is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "client/app/main_window_size.h"
#include "client/app/update_check.h"
#include "client/connection/login_scrambler.h"
#include "client/prefs/colour_scheme.h"
#include "client/screen/saved_window_size.h"
#include "client/settings/host_list.h"
#include "client/settings/ini_file.h"
#include "client/settings/setting_values.h"
#include "platform/messages/message_box.h"
#include "platform/registry/key_name.h"

namespace {
// Setting names for case 1, which picks one by the input's first byte; both the index and the case
// come from that same byte.
const char* const kNames[] = {
    "interface",     "sslcert",    "sslkey",     "keep_alive_time", "host_list",     "def_username",
    "font_norm",     "font_fixed", "calc_prec",  "vestra_vscroll",  "confirm_close", "mail_notify",
    "login_timeout", "slave_type", "slave_name", "slave_delay",     "macro_csf16",   "macro_f1"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Runs once per process. Every message box gets the dismissing answer for its buttons, so no
  // input can stop the run on a box that waits for a reply.
  static bool quiet = [] {
    vestra::messages::set_responder([](const vestra::messages::Request& r) {
      return vestra::messages::dismiss_answer(r.buttons);
    });
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  // The first byte picks the case; only the bytes after it are the text.
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  veslink::ClientSettings s;
  switch (data[0] % 9) {
    case 0:
      veslink::parse_ini_line(s, text);
      break;
    case 1:
      // data[0] / 9 gives the name. For example, byte 19 gives case 19 % 9 = 1 and name index 19 /
      // 9 = 2, which is "sslkey".
      veslink::apply_setting(s, kNames[data[0] / 9 % std::size(kNames)], text);
      break;
    case 2: {
      // The text splits at its first line feed into the old list and the host to add. With no line
      // feed, the whole text is the list and "h" is the host.
      const std::size_t cut = text.find('\n');
      auto updated = veslink::updated_host_list(text.substr(0, cut),
                                                cut == text.npos ? "h" : text.substr(cut + 1));
      if (updated && updated->size() > veslink::kHostListMax) std::abort();
      break;
    }
    case 3:
      veslink::parse_setup_date_time(text);
      break;
    case 4:
      // Scrambling twice must give back the text, so the scrambler has to be its own inverse on
      // any bytes.
      if (veslink::scramble_login_text(veslink::scramble_login_text(text)) != text) std::abort();
      break;
    case 5: {
      // A size read back from its own text is the same size.
      const auto size = veslink::parse_window_size(text);
      const auto again =
          veslink::parse_window_size(veslink::format_window_size(size.width, size.height));
      if (again.width != size.width || again.height != size.height) std::abort();
      const auto main = veslink::parse_main_window_size(text);
      // Only a parsed plain size is checked by formatting it back; other kinds are not
      // round-tripped.
      if (main.kind == veslink::SavedMainSize::Kind::Size) {
        const auto back = veslink::parse_main_window_size(
            veslink::format_main_window_size(false, main.width, main.height));
        if (back.width != main.width || back.height != main.height) std::abort();
      }
      break;
    }
    case 6:
      if (const auto colour = veslink::parse_colour(text)) {
        // A colour that parses must survive being written as text and parsed again.
        if (veslink::parse_colour(veslink::colour_text(*colour)) != colour) std::abort();
      }
      break;
    case 7:
      if (const auto name = vestra::registry::parse_full_key_name(text)) {
        // A parsed key's path can never be longer than the text it came from.
        if (name->path.size() > text.size()) std::abort();
      }
      break;
    case 8:
      static_cast<void>(veslink::parse_macro_codes(text));
      static_cast<void>(veslink::parse_macro_name(text));
      break;
  }
  // The limits are checked after every case. Only cases 0 and 1 write to s, so only they can break
  // them.
  if (s.current_host.size() > veslink::kHostMax || s.host_list.size() > veslink::kHostListMax ||
      s.slave_name.size() > veslink::kSlaveNameMax ||
      s.normal_font.face.size() > veslink::kFontFaceMax)
    std::abort();
  return 0;
}
