// Wizard settings to and from template lists.
#include "viewer/excel/wizard_settings.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace repscope::excel {

namespace {

// kExclude marks an excluded text in the Columns list, and kStatic marks a merge item there. When
// a template is read back, a Columns entry that starts with neither prefix is dropped.
constexpr const char kExclude[] = "EXCLUDESTR:";
constexpr const char kStatic[] = "STATICTEXT:";

// This is true only when s begins with the whole prefix, and then rest gets everything after it;
// on false, rest is left as it was. A string shorter than the prefix, such as "EXCL", fails the
// compare.
bool starts(const std::string& s, const char* prefix, std::string& rest) {
  const std::string p(prefix);
  if (s.compare(0, p.size(), p) != 0) return false;
  rest = s.substr(p.size());
  return true;
}

// Because it is built on getline, an empty string gives no parts and a trailing separator adds no
// empty last part, while "a||b" keeps an empty middle part. For example, "x|3|" gives {"x", "3"}.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  std::istringstream in(s);
  while (std::getline(in, cur, sep))
    out.push_back(cur);
  return out;
}

// The match is exact and case-sensitive, so "formatted" does not count as the FORMATTED flag.
bool has(const std::vector<std::string>& v, const char* item) {
  return std::find(v.begin(), v.end(), item) != v.end();
}

}  // namespace

// Numbers are written as decimal text, and each flag is written only when it is set. For example,
// a merge item "Total" at column 4 with fields (10,5) and (20,3) becomes
// "STATICTEXT:Total|4|10,5|20,3".
TemplateLists to_template(const BasicWizardSettings& s) {
  TemplateLists t;
  for (int b : s.rows.column_breaks)
    t.positions.push_back(std::to_string(b));
  for (int h : s.heading_indexes)
    t.report_header.push_back(std::to_string(h));
  for (const std::string& e : s.rows.exclude_texts)
    t.columns.push_back(kExclude + e);
  for (const MergeItem& m : s.rows.merge_items) {
    std::string item = kStatic + m.label + "|" + std::to_string(m.column);
    for (const MergeField& f : m.fields)
      item += "|" + std::to_string(f.start) + "," + std::to_string(f.width);
    t.columns.push_back(item);
  }
  if (s.rows.remove_blank_lines) t.sections.push_back("REMOVEBLANK");
  if (s.rows.formatted) t.sections.push_back("FORMATTED");
  if (s.rows.remove_options_selected) t.sections.push_back("REMOVEOPTIONS");
  return t;
}

// Each list is cleared before it is filled, so the template replaces the settings instead of
// adding to them. atoi turns text that is not a number into 0, and a flag missing from Sections
// reads as false.
void from_template(const TemplateLists& t, BasicWizardSettings& s) {
  s.rows.column_breaks.clear();
  for (const std::string& p : t.positions)
    s.rows.column_breaks.push_back(std::atoi(p.c_str()));
  s.heading_indexes.clear();
  for (const std::string& h : t.report_header)
    s.heading_indexes.push_back(std::atoi(h.c_str()));
  s.rows.exclude_texts.clear();
  s.rows.merge_items.clear();
  for (const std::string& c : t.columns) {
    std::string rest;
    if (starts(c, kExclude, rest)) {
      s.rows.exclude_texts.push_back(rest);
    } else if (starts(c, kStatic, rest)) {
      const std::vector<std::string> parts = split(rest, '|');
      // An entry without a column after its label, such as "STATICTEXT:Total", gives no merge
      // item.
      if (parts.size() < 2) continue;
      MergeItem m{parts[0], std::atoi(parts[1].c_str()), {}};
      for (std::size_t i = 2; i < parts.size(); ++i) {
        const std::vector<std::string> f = split(parts[i], ',');
        // A field that does not split into exactly two comma parts is skipped, but the rest of the
        // item is kept.
        if (f.size() == 2) m.fields.push_back({std::atoi(f[0].c_str()), std::atoi(f[1].c_str())});
      }
      s.rows.merge_items.push_back(std::move(m));
    }
  }
  s.rows.remove_blank_lines = has(t.sections, "REMOVEBLANK");
  s.rows.formatted = has(t.sections, "FORMATTED");
  s.rows.remove_options_selected = has(t.sections, "REMOVEOPTIONS");
}

// Every column is stored with its section's path and a slash in front, so the lists stay flat. For
// example, section "A/B" with column "C" is stored as "A/B/C".
TemplateLists to_template(const FullWizardSettings& s) {
  TemplateLists t;
  for (const Section& sec : s.rows.chosen) {
    t.sections.push_back(sec.path);
    for (const std::string& c : sec.columns)
      t.columns.push_back(sec.path + "/" + c);
  }
  if (s.rows.merge_lines) t.report_header.push_back("MERGE");
  if (s.rows.field_names) t.report_header.push_back("FIELDNAMES");
  if (s.rows.formatted) t.report_header.push_back("FORMATTED");
  return t;
}

void from_template(const TemplateLists& t, FullWizardSettings& s) {
  s.rows.chosen.clear();
  for (const std::string& path : t.sections)
    s.rows.chosen.push_back(Section{path, {}});
  for (const std::string& c : t.columns) {
    // Splitting at the last slash lets a section path hold slashes of its own: "A/B/C" gives
    // section "A/B" and column "C".
    const std::size_t slash = c.rfind('/');
    if (slash == std::string::npos) continue;
    // The column is added to every chosen section with that path, and a column whose section is
    // not in Sections is dropped.
    for (Section& sec : s.rows.chosen)
      if (sec.path == c.substr(0, slash)) sec.columns.push_back(c.substr(slash + 1));
  }
  s.rows.merge_lines = has(t.report_header, "MERGE");
  s.rows.field_names = has(t.report_header, "FIELDNAMES");
  s.rows.formatted = has(t.report_header, "FORMATTED");
}

}  // namespace repscope::excel
