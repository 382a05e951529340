// Fuzz target for the spreadsheet export's template lists: items packed
// into registry values and unpacked again, a template saved and loaded back
// under a report title from the input, and lists loaded from values written
// by someone else. The input is texts split by 0x01 (title, name, then the
// four lists) with items split by line feeds. Any crash, sanitizer report
// or broken invariant is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/fuzz_scratch.h"
#include "viewer/excel/templates.h"

namespace {

using namespace repscope::excel;
namespace reg = vestra::registry;

using vestra::fuzz::broken;

std::vector<std::string> split(std::string_view text, char at) {
  std::vector<std::string> out;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(at, start);
    out.emplace_back(text.substr(start, end == text.npos ? text.npos : end - start));
    if (end == text.npos) return out;
    start = end + 1;
  }
}

reg::Registry& registry() {
  static reg::Registry r(reg::Locations::single(vestra::fuzz::scratch_dir("template-registry")));
  return r;
}

std::vector<std::string> without_empty(const std::vector<std::string>& items) {
  std::vector<std::string> out;
  for (const std::string& i : items)
    if (!i.empty()) out.push_back(i);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts =
      split(std::string_view(reinterpret_cast<const char*>(data), size), '\x01');
  const std::string title = parts[0];
  const std::string name = parts.size() > 1 ? parts[1] : "t";
  TemplateLists lists;
  std::vector<std::string>* const targets[] = {&lists.sections, &lists.columns, &lists.positions,
                                               &lists.report_header};
  for (std::size_t i = 0; i < 4 && i + 2 < parts.size(); ++i)
    *targets[i] = split(parts[i + 2], '\n');

  for (std::vector<std::string>* items : targets) {
    const std::vector<std::string> values = pack_list(*items);
    bool semicolon = false;
    for (const std::string& item : *items)
      semicolon = semicolon || item.find(';') != std::string::npos;
    for (std::size_t v = 0; v < values.size(); ++v)
      if (!semicolon && values[v].size() > kListValueMax &&
          values[v].find(';') != std::string::npos)
        broken("a value of several items passes the limit");
    if (!semicolon && unpack_list(values) != without_empty(*items)) broken("lists do not unpack");
  }

  reg::Registry& r = registry();
  const std::string root = template_root(title);
  static_cast<void>(r.delete_key(reg::Hive::CurrentUser, kTemplateRootKey));
  const std::string saved = save_template(r, root, name, lists);
  if (saved.empty()) {
    TemplateLists back;
    const std::string loaded = load_template(r, root, name, back);
    if (!loaded.empty()) broken("a saved template does not load");
    for (std::size_t i = 0; i < 4; ++i) {
      const std::vector<std::string>* const again[] = {&back.sections, &back.columns,
                                                       &back.positions, &back.report_header};
      if (*again[i] != without_empty(*targets[i])) broken("a template loads back changed");
    }
  }

  // Values written by another program: any text under any of the numbers.
  const std::string list_key = root + "\\" + name + "\\Columns";
  for (std::size_t i = 2; i < parts.size() && i < 40; ++i)
    static_cast<void>(
        r.set_string(reg::Hive::CurrentUser, list_key, std::to_string((i * 7) % 13), parts[i]));
  TemplateLists other;
  if (load_template(r, root, name, other).empty()) {
    for (const std::string& item : other.columns)
      if (item.empty() || item.find(';') != std::string::npos)
        broken("a loaded item is not one item");
  }
  std::vector<std::string> names;
  static_cast<void>(template_names(r, root, names));
  return 0;
}
