// Host registry paths, environment references and the three commands.
#include "client/services/registry_access.h"

#include <cstdlib>
#include <vector>

namespace veslink {

namespace reg = vestra::registry;

namespace {
// Maps a host registry path onto the registry's hives and carries out the host's read, write and
// delete of string values. parse_host_registry_path splits the path at either separator and
// matches the first name against five root names through fold_name. It then starts the key with
// the root's prefix inside its hive, joins the middle names to it with '\' and takes the last name
// as the value name. The read, write and delete each parse first and answer with an empty text or
// false when the path does not parse. The read expands expandable strings and caps the answer at
// kRegistryTextMax bytes.
bool is_separator(char c) {
  return c == '/' || c == '\\';
}

bool same_name(std::string_view a, std::string_view b) {
  return reg::fold_name(a) == reg::fold_name(b);
}

// Runs of separators, and leading or trailing ones, produce no empty names:
// "/HKEY_CURRENT_USER//A/v/" gives HKEY_CURRENT_USER, A and v.
std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> names;
  std::size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && is_separator(path[i]))
      ++i;
    const std::size_t start = i;
    while (i < path.size() && !is_separator(path[i]))
      ++i;
    if (i > start) names.push_back(path.substr(start, i - start));
  }
  return names;
}

struct Root {
  std::string_view name;
  reg::Hive hive;
  std::string_view prefix;  // where the root lies inside the hive
};
// The last two roots have no hive of their own and start at their prefix under LocalMachine; the
// first three start at their hive's root.
constexpr Root kRoots[] = {
    {"HKEY_CLASSES_ROOT", reg::Hive::ClassesRoot, ""},
    {"HKEY_CURRENT_USER", reg::Hive::CurrentUser, ""},
    {"HKEY_LOCAL_MACHINE", reg::Hive::LocalMachine, ""},
    {"HKEY_CURRENT_CONFIG", reg::Hive::LocalMachine,
     "System\\CurrentControlSet\\Hardware Profiles\\Current"},
    {"HKEY_USERS", reg::Hive::LocalMachine, "Users"},
};
}  // namespace

std::optional<HostRegistryPath> parse_host_registry_path(std::string_view path) {
  const std::vector<std::string_view> names = split_path(path);
  // A root and a value name are the minimum: "HKEY_CURRENT_USER/v" parses with an empty key, while
  // a bare root is refused.
  if (names.size() < 2 || names.front().size() > kRootNameMax) return std::nullopt;
  const Root* root = nullptr;
  for (const Root& r : kRoots)
    if (same_name(names.front(), r.name)) root = &r;
  if (!root) return std::nullopt;
  HostRegistryPath out;
  out.hive = root->hive;
  out.key = root->prefix;
  // Example: "HKEY_USERS\S\Env\Path" gives LocalMachine, key "Users\S\Env" and value name "Path".
  // Only the middle names are held to kKeyNameMax.
  for (std::size_t i = 1; i + 1 < names.size(); ++i) {
    if (names[i].size() > kKeyNameMax) return std::nullopt;
    if (!out.key.empty()) out.key += '\\';
    out.key += names[i];
  }
  out.value_name = names.back();
  return out;
}

// Example with HOME set and X unset: "%X%HOME%" keeps "%X", resumes at the second '%' and expands
// "%HOME%". The empty name in "%%" is never looked up.
std::string expand_environment_references(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find('%', i);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    out.append(text.substr(i, open - i));
    const std::string name(text.substr(open + 1, close - open - 1));
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    if (value) {
      out += value;
      i = close + 1;
    } else {
      // Not a reference we can fill: keep the first '%' and look again from
      // the second, which may open a reference of its own.
      out += '%';
      out.append(text.substr(open + 1, close - open - 1));
      i = close;
    }
  }
  // The rest after the last reference, or after a '%' with no partner, is copied as it is.
  out.append(text.substr(i));
  return out;
}

std::string read_host_registry_value(reg::Registry& r, std::string_view path) {
  const auto where = parse_host_registry_path(path);
  if (!where) return {};
  reg::Value value;
  if (!r.get_value(where->hive, where->key, where->value_name, value).ok()) return {};
  std::string text;
  if (value.type == reg::ValueType::Sz) {
    text = std::move(value.data);
  } else if (value.type == reg::ValueType::ExpandSz) {
    text = expand_environment_references(value.data);
  }
  // The cap is applied after expansion, so an expanded text is also cut to 1023 bytes.
  if (text.size() > kRegistryTextMax) text.resize(kRegistryTextMax);
  return text;
}

bool write_host_registry_value(reg::Registry& r, std::string_view path_and_value) {
  // Only the first tab splits, so the data may itself hold tabs; without a tab, substr takes the
  // whole text as the path.
  const std::size_t tab = path_and_value.find('\t');
  const std::string_view path = path_and_value.substr(0, tab);
  const std::string_view data =
      tab == std::string_view::npos ? std::string_view() : path_and_value.substr(tab + 1);
  const auto where = parse_host_registry_path(path);
  if (!where) return false;
  return r.set_string(where->hive, where->key, where->value_name, data).ok();
}

bool delete_host_registry_value(reg::Registry& r, std::string_view path) {
  const auto where = parse_host_registry_path(path);
  if (!where) return false;
  const reg::Result deleted = r.delete_value(where->hive, where->key, where->value_name);
  if (deleted.ok()) return true;
  // A result that is neither ok nor failed goes on to the subkey attempt below.
  if (deleted.failed()) return false;
  // No such value: a subkey of that name instead, but only a leaf, as the
  // original platform's key deletion refuses a key that has subkeys; a host
  // that misnames a value must not wipe a whole tree.
  std::string subkey = where->key;
  if (!subkey.empty()) subkey += '\\';
  subkey += where->value_name;
  std::vector<std::string> below;
  // A failed listing, or any subkey below the candidate, refuses the deletion. For
  // "HKEY_CURRENT_USER/A/b" the candidate is the key "A\b".
  if (!r.list_subkeys(where->hive, subkey, below).ok() || !below.empty()) return false;
  return r.delete_key(where->hive, subkey).ok();
}

}  // namespace veslink
