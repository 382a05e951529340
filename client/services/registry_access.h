// The host's registry commands (ESC mrv, msv, mdv) on the registry stand-in.
// The host names a value by one path: the root key, the key names and last
// the value name, separated by '/' or '\'. Our registry has three hives; the
// two other roots a host may name are placed inside them (see
// `parse_host_registry_path`).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/registry.h"

namespace veslink {

struct HostRegistryPath {
  vestra::registry::Hive hive = vestra::registry::Hive::CurrentUser;
  std::string key;         // names joined by '\'; empty for the hive's root
  std::string value_name;  // the last component
};

// Limits on what the host may name: longer names are refused, not cut, so a
// write never lands in a key the host did not name.
constexpr std::size_t kRootNameMax = 59;
constexpr std::size_t kKeyNameMax = 255;
// The most a registry read answers with.
constexpr std::size_t kRegistryTextMax = 1023;

// HKEY_CLASSES_ROOT, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE are our hives.
// HKEY_CURRENT_CONFIG is, as on the original platform, the machine's current
// hardware profile: "System\CurrentControlSet\Hardware Profiles\Current" of
// HKEY_LOCAL_MACHINE. HKEY_USERS (every user's hive by user) is kept below
// HKEY_LOCAL_MACHINE "Users"; the current user's own values are HKEY_CURRENT_USER.
// Empty for an unknown root, an over-long name, or a path without a value name.
std::optional<HostRegistryPath> parse_host_registry_path(std::string_view path);

// %NAME% references replaced by the environment's values; a reference to a
// variable that is not set, and a lone '%', stay as they are.
std::string expand_environment_references(std::string_view text);

// ESC mrv: the text of a string value (an expandable one expanded), at most
// kRegistryTextMax bytes; other types and failures read as an empty text.
std::string read_host_registry_value(vestra::registry::Registry& reg, std::string_view path);
// ESC msv: "path TAB value" (without a tab the value is empty); creates the
// keys and writes a string value.
bool write_host_registry_value(vestra::registry::Registry& reg, std::string_view path_and_value);
// ESC mdv: deletes the value; when there is none, a subkey of that name that
// has no subkeys of its own.
bool delete_host_registry_value(vestra::registry::Registry& reg, std::string_view path);

}  // namespace veslink
