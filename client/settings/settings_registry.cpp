// Registry side of the settings store.
#include "client/settings/settings_registry.h"

#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "client/settings/client_texts.h"
#include "client/settings/host_list.h"
#include "client/settings/setting_values.h"
#include "platform/messages/message_box.h"

namespace veslink {

using vestra::registry::Hive;
using vestra::registry::Result;
using vestra::registry::Value;
using vestra::registry::ValueType;

namespace {

// Most writes and read failures use this text; the font write passes its own.
constexpr const char* kSettingsKeyFailure = "Can't create/open settings registry key";
constexpr std::size_t kValueNameMax = 49;

using NamedText = std::pair<std::string, std::string>;

void log_failure(const Result& r) {
  // Only failures that carry a cause are logged; the log goes to stderr.
  if (!r.error.empty()) std::fprintf(stderr, "veslink: %s\n", r.error.c_str());
}

// The writer's own message, then the hive's file and what failed there.
std::string with_cause(const char* text, const Result& r) {
  return r.error.empty() ? std::string(text) : std::string(text) + "\n" + r.error;
}

// Creates the settings key, then writes the values in order. The first
// failure shows `failure_text` and stops.
bool write_values(Registry& reg, const std::vector<NamedText>& values, const char* failure_text) {
  Result r = reg.create_key(Hive::CurrentUser, kSettingsKey);
  // The loop stops at the first failing write. Values written before it stay in the hive, and the
  // values after it are not tried.
  for (std::size_t i = 0; r.ok() && i < values.size(); ++i)
    r = reg.set_string(Hive::CurrentUser, kSettingsKey, values[i].first, values[i].second);
  if (r.ok()) return true;
  log_failure(r);
  vestra::messages::show_notice(kSettingsCaption, with_cause(failure_text, r),
                                vestra::messages::Icon::Warning);
  return false;
}

bool exists(const std::string& path) {
  std::error_code ec;
  // The error_code overload makes a path that cannot be checked count as missing instead of
  // throwing.
  return std::filesystem::exists(path, ec);
}

void warn_client(const char* text) {
  vestra::messages::show_notice(kClientCaption, text, vestra::messages::Icon::Warning);
}

}  // namespace

void read_settings(ClientSettings& s, Registry& reg) {
  std::vector<Value> values;
  Result r = reg.list_values(Hive::CurrentUser, kSettingsKey, values);
  // A hive that cannot be read, or that could not keep what the dialogs
  // write, is told at once: otherwise the user would find out only after
  // making settings that are then lost.
  if (!r.failed()) r = reg.check_writable(Hive::CurrentUser);
  if (r.failed()) {
    log_failure(r);
    vestra::messages::show_notice(kSettingsCaption, with_cause(kSettingsKeyFailure, r),
                                  vestra::messages::Icon::Warning);
  }
  for (const Value& v : values) {
    // Only string values whose names have at most kValueNameMax (49) characters are applied; all
    // others are skipped without notice. Values are applied in listed order, so for a repeated
    // setting the later value wins.
    if (v.type != ValueType::Sz || v.name.size() > kValueNameMax) continue;
    apply_setting(s, v.name, v.data);
  }
  // The colour schemes are read by the colour settings themselves (client/prefs).
  if (s.interface_code == INTERFACE_SSL_TELNET) {
    if (!s.cert_file.empty() && !exists(s.cert_file)) {
      warn_client("SSL Certificate file not found!");
      s.cert_file.clear();
    }
    if (!s.key_file.empty() && !exists(s.key_file)) {
      warn_client("SSL Certificate key file not found!");
      s.key_file.clear();
    }
  }
}

bool write_comm_settings(const ClientSettings& s, Registry& reg) {
  return write_values(reg,
                      {{"interface", format_interface_value(s)},
                       {"sslcert", s.cert_file},
                       {"sslkey", s.key_file},
                       {"keep_alive_time", std::to_string(s.keep_alive_minutes)}},
                      kSettingsKeyFailure);
}

bool write_general_settings(const ClientSettings& s, Registry& reg) {
  return write_values(reg,
                      {{"confirm_close", bool_text(s.confirm_close)},
                       {"mail_notify", bool_text(s.mail_notify)},
                       {"login_timeout", std::to_string(static_cast<unsigned>(s.login_timeout))},
                       {"vestra_vscroll", bool_text(s.navigation_control)},
                       {"calc_prec", std::to_string(static_cast<unsigned>(s.calc_prec))}},
                      kSettingsKeyFailure);
}

bool write_font_setting(const ClientSettings& s, bool fixed_font, Registry& reg) {
  // Only one value is written, named by `fixed_font`.
  return write_values(reg,
                      {{fixed_font ? "font_fixed" : "font_norm",
                        format_font_value(fixed_font ? s.fixed_font : s.normal_font)}},
                      "Can't create registry sub key");
}

bool write_macro(const KeyMacro& m, Registry& reg) {
  return write_values(reg, {{macro_value_name(m.key, m.modifiers), format_macro_codes(m.codes)}},
                      kSettingsKeyFailure);
}

bool delete_macro(int key, int modifiers, Registry& reg) {
  // The key is created first, so a key that does not yet exist is not a failure.
  Result r = reg.create_key(Hive::CurrentUser, kSettingsKey);
  if (r.ok()) {
    r = reg.delete_value(Hive::CurrentUser, kSettingsKey, macro_value_name(key, modifiers));
    if (r.not_found()) return true;  // nothing stored: already deleted
  }
  // Control reaches here on a failed create_key, or on a delete that failed for a reason other
  // than a missing value.
  if (r.ok()) return true;
  log_failure(r);
  vestra::messages::show_notice(kSettingsCaption, with_cause(kSettingsKeyFailure, r),
                                vestra::messages::Icon::Warning);
  return false;
}

bool write_slave_settings(const ClientSettings& s, Registry& reg) {
  return write_values(reg,
                      {{"slave_type", slave_type_text(s.slave_type)},
                       {"slave_name", s.slave_name},
                       {"slave_delay", std::to_string(s.slave_delay)}},
                      kSettingsKeyFailure);
}

bool write_def_username(const ClientSettings& s, Registry& reg) {
  return write_values(reg, {{"def_username", s.def_username}}, kSettingsKeyFailure);
}

bool add_to_host_list(ClientSettings& s, std::string_view host, Registry& reg) {
  std::optional<std::string> updated = updated_host_list(s.host_list, host);
  // nullopt from updated_host_list means the list needs no change, and nothing is written.
  // Otherwise the list in memory is updated before the write, so it keeps the host even if the
  // write fails.
  if (!updated) return true;
  s.host_list = *updated;
  return write_values(reg, {{"host_list", s.host_list}}, kSettingsKeyFailure);
}

}  // namespace veslink
