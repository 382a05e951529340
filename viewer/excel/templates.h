// Wizard templates: named sets of wizard settings kept per report title under
// HKCU "Software\VESTRA\XMLEXCELTEMPLATE\<title>\<name>", each as four
// lists ("Sections", "Columns", "Positions", "ReportHeader"). A list is a key
// of that name with string values "0", "1", ... (at most 100) holding its
// items joined by ";"; a value is closed before it would pass 500
// characters, so long lists of positions fit values of any registry.
#pragma once

#include <string>
#include <vector>

#include "platform/registry/registry.h"

namespace repscope::excel {

inline constexpr const char kTemplateRootKey[] = "Software\\VESTRA\\XMLEXCELTEMPLATE";
inline constexpr std::size_t kListValueMax = 500;
inline constexpr int kListValuesMax = 100;

struct TemplateLists {
  std::vector<std::string> sections;
  std::vector<std::string> columns;
  std::vector<std::string> positions;
  std::vector<std::string> report_header;

  bool operator==(const TemplateLists&) const = default;
};

// "Software\VESTRA\XMLEXCELTEMPLATE\<title>".
std::string template_root(const std::string& title);

// The values of one list: items joined by ";", a new value started before a
// value would pass 500 characters. Items that hold ";" cannot be stored and
// are refused by save_template.
std::vector<std::string> pack_list(const std::vector<std::string>& items);
// Items of the values in order; empty items dropped.
std::vector<std::string> unpack_list(const std::vector<std::string>& values);

// Each returns the user's message, empty on success.
std::string template_names(vestra::registry::Registry& registry, const std::string& root,
                           std::vector<std::string>& names);
bool template_exists(vestra::registry::Registry& registry, const std::string& root,
                     const std::string& name);
// Replaces the whole template: the old key and all four lists go first.
std::string save_template(vestra::registry::Registry& registry, const std::string& root,
                          const std::string& name, const TemplateLists& lists);
std::string load_template(vestra::registry::Registry& registry, const std::string& root,
                          const std::string& name, TemplateLists& lists);

}  // namespace repscope::excel
