// Templates in the registry stand-in.
#include "viewer/excel/templates.h"

namespace repscope::excel {

using vestra::registry::Hive;
using vestra::registry::Registry;
using vestra::registry::Result;

namespace {

// Listed in the order list_of numbers the lists; these are the subkey names under a template.
constexpr const char* kListNames[4] = {"Sections", "Columns", "Positions", "ReportHeader"};

// Index 3, and any other, gives report_header.
std::vector<std::string>* list_of(TemplateLists& t, int i) {
  switch (i) {
    case 0:
      return &t.sections;
    case 1:
      return &t.columns;
    case 2:
      return &t.positions;
    default:
      return &t.report_header;
  }
}

}  // namespace

std::string template_root(const std::string& title) {
  return std::string(kTemplateRootKey) + "\\" + title;
}

std::vector<std::string> pack_list(const std::vector<std::string>& items) {
  std::vector<std::string> values;
  std::string value;
  for (const std::string& item : items) {
    if (item.empty()) continue;
    // The length the value would reach with ";" and the item: at 495 characters, a 10-character
    // item gives 506, over 500, so the value is closed and the item starts the next one. An item
    // over 500 on its own still gets a value of its own.
    const std::size_t grown = value.empty() ? item.size() : value.size() + 1 + item.size();
    if (!value.empty() && grown > kListValueMax) {
      values.push_back(std::move(value));
      value.clear();
    }
    if (!value.empty()) value += ';';
    value += item;
  }
  if (!value.empty()) values.push_back(std::move(value));
  return values;
}

std::vector<std::string> unpack_list(const std::vector<std::string>& values) {
  std::vector<std::string> items;
  for (const std::string& v : values) {
    std::size_t from = 0;
    // Runs until from passes the end so the last item, after the last ";", is taken too; empty
    // pieces from ";;" or a trailing ";" are skipped.
    while (from <= v.size()) {
      std::size_t semi = v.find(';', from);
      if (semi == std::string::npos) semi = v.size();
      if (semi > from) items.push_back(v.substr(from, semi - from));
      from = semi + 1;
    }
  }
  return items;
}

std::string template_names(Registry& registry, const std::string& root,
                           std::vector<std::string>& names) {
  names.clear();
  const Result r = registry.list_subkeys(Hive::CurrentUser, root, names);
  if (r.failed()) return r.error;
  return {};
}

bool template_exists(Registry& registry, const std::string& root, const std::string& name) {
  // An empty name is refused before any registry lookup.
  return !name.empty() && registry.key_exists(Hive::CurrentUser, root + "\\" + name).ok();
}

std::string save_template(Registry& registry, const std::string& root, const std::string& name,
                          const TemplateLists& lists) {
  if (name.empty()) return "Can't find template name.";
  // list_of takes a non-const TemplateLists, hence the copy.
  TemplateLists copy = lists;
  std::vector<std::vector<std::string>> packed;
  // Every list is checked and packed before the registry is touched, so a refused template leaves
  // the stored one as it was.
  for (int i = 0; i < 4; ++i) {
    for (const std::string& item : *list_of(copy, i))
      if (item.find(';') != std::string::npos) return "Can't set registry value.";
    packed.push_back(pack_list(*list_of(copy, i)));
    // More than 100 values would not load back whole: refuse rather than
    // store a template that silently loses its tail.
    if (packed.back().size() > static_cast<std::size_t>(kListValuesMax))
      return "Can't set registry value.";
  }
  const std::string key = root + "\\" + name;
  // The old key goes first so values of a longer old list, such as "5" after a save of three
  // values, can't be read back with the new ones.
  const Result gone = registry.delete_key(Hive::CurrentUser, key);
  if (gone.failed()) return "Can't create registry value.";
  for (int i = 0; i < 4; ++i) {
    const std::string list_key = key + "\\" + kListNames[i];
    if (!registry.create_key(Hive::CurrentUser, list_key).ok())
      return "Can't create registry value.";
    for (std::size_t v = 0; v < packed[i].size(); ++v)
      if (!registry.set_string(Hive::CurrentUser, list_key, std::to_string(v), packed[i][v]).ok())
        return "Can't set registry value.";
  }
  return {};
}

std::string load_template(Registry& registry, const std::string& root, const std::string& name,
                          TemplateLists& lists) {
  // Cleared first, so a missing template leaves empty lists.
  lists = TemplateLists{};
  if (!template_exists(registry, root, name)) return "Can't find template name.";
  for (int i = 0; i < 4; ++i) {
    const std::string list_key = root + "\\" + name + "\\" + kListNames[i];
    std::vector<std::string> values;
    // A failed read returns the registry's message; a read that is only not ok ends the list, so
    // values are read from "0" up to the first one missing.
    for (int v = 0; v < kListValuesMax; ++v) {
      std::string text;
      const Result r = registry.get_string(Hive::CurrentUser, list_key, std::to_string(v), text);
      if (r.failed()) return r.error;
      if (!r.ok()) break;
      values.push_back(std::move(text));
    }
    *list_of(lists, i) = unpack_list(values);
  }
  return {};
}

}  // namespace repscope::excel
