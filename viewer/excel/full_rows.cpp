// Reading sections and values of a Full report with the viewer's SAX parser.
#include "viewer/excel/full_rows.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "viewer/excel/row_file.h"
#include "viewer/report/sax_support.h"
#include "viewer/report/xml_libraries.h"

namespace repscope::excel {

namespace {

// The state of one open element during the parse.
struct Frame {
  std::string name;
  std::string path;  // below <report>; empty for <report> itself
  std::string text;
  bool has_children = false;
  std::map<std::string, std::string> values;  // of its value children
};

// Trims blanks, tabs and line ends from both ends; text made only of these becomes empty.
std::string strip(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  const std::size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Walks the element tree and hands every section element, with the values of
// its children, to `on_section` when it closes.
class SectionWalker : public report::ReportSaxHandler {
 public:
  using OnSection = std::function<void(const std::string& path, const Frame& frame)>;
  using OnColumn = std::function<void(const std::string& path, const std::string& column)>;
  OnSection on_section;
  OnColumn on_column;

  // Children of <report> get their bare name as the path, and deeper elements get the parent's
  // path plus "/": for <report><page><row>, that is "page" and then "page/row".
  void startElement(const XMLCh* const name, xercesc::AttributeList&) override {
    Frame f;
    f.name = report::to_utf8(name);
    if (!stack_.empty()) {
      stack_.back().has_children = true;
      const std::string& parent = stack_.back().path;
      const bool parent_is_root = stack_.size() == 1;
      f.path = parent_is_root ? f.name : parent + "/" + f.name;
    }
    stack_.push_back(std::move(f));
  }
  // Text can arrive in several chunks, so it is appended.
  void characters(const XMLCh* const chars, const XMLSize_t length) override {
    if (!stack_.empty()) stack_.back().text += report::to_utf8(chars, length);
  }
  // After the pop, a stack of at least two means the parent is below <report>. Values are keyed by
  // element name in the parent frame, so a repeated name keeps only its last text.
  void endElement(const XMLCh* const) override {
    Frame f = std::move(stack_.back());
    stack_.pop_back();
    // A value element: a leaf whose parent is below <report> (and is not the
    // report's own information block).
    if (!f.has_children && stack_.size() >= 2 && stack_.back().path != "report_info") {
      if (on_column) on_column(stack_.back().path, f.name);
      stack_.back().values[f.name] = strip(f.text);
    }
    // A section is any element with children except <report> itself, whose path is empty, and
    // report_info. Its values are those of its leaf children.
    if (f.has_children && stack_.size() >= 1 && !f.path.empty() && on_section &&
        f.path != "report_info")
      on_section(f.path, f);
  }

 private:
  std::vector<Frame> stack_;
};

}  // namespace

// Sections are listed in the order their first value appears, and each one's columns in order of
// first appearance, without duplicates. Only on_column is set, so no section callbacks run.
std::string getXmlTree(const std::string& xml_path, std::vector<Section>& sections) {
  sections.clear();
  report::ensure_xml_libraries();
  SectionWalker walker;
  walker.on_column = [&](const std::string& path, const std::string& column) {
    auto it = std::find_if(sections.begin(), sections.end(),
                           [&](const Section& s) { return s.path == path; });
    if (it == sections.end()) {
      sections.push_back(Section{path, {}});
      it = sections.end() - 1;
    }
    if (std::find(it->columns.begin(), it->columns.end(), column) == it->columns.end())
      it->columns.push_back(column);
  };
  // Any parser message counts as failure, even when the parse itself returned true.
  if (!report::parse_report_file(xml_path, walker) || !walker.messages.empty())
    return "Find errors. Method(getXmlTree:Get all section and column names.)\n" +
           walker.messages.text();
  return {};
}

// A trailing ".txt" is replaced by "-n.txt": "out.txt" with 2 gives "out-2.txt"; "out" gives
// "out-2.txt" as well.
std::string section_file_name(const std::string& row_path, int n) {
  std::string base = row_path;
  if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".txt") == 0)
    base.resize(base.size() - 4);
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "-%d.txt", n);
  return base + suffix;
}

std::string write_full_rows(const std::string& xml_path, const FullSettings& settings,
                            const std::string& row_path) {
  // The old row file goes first, so a failure leaves none behind.
  std::remove(row_path.c_str());
  const Section* header = nullptr;
  // The page header section is merged only with merge_lines; if several chosen sections match, the
  // last one is used.
  if (settings.merge_lines)
    for (const Section& s : settings.chosen)
      if (s.path == kPageHeaderSection) header = &s;

  // One file per section that gives rows of its own.
  std::vector<const Section*> own;
  // Sections without columns get no file and neither does the header, so files[i] and names[i]
  // belong to own[i].
  for (const Section& s : settings.chosen)
    if (&s != header && !s.columns.empty()) own.push_back(&s);
  std::vector<std::string> names;
  std::vector<std::unique_ptr<std::ofstream>> files;
  auto remove_sections = [&] {
    files.clear();
    for (const std::string& n : names)
      std::remove(n.c_str());
  };
  // files.clear() closes the streams before their files are removed.
  auto fail = [&](const std::string& message) {
    remove_sections();
    std::remove(row_path.c_str());
    return message;
  };
  for (std::size_t i = 0; i < own.size(); ++i) {
    names.push_back(section_file_name(row_path, static_cast<int>(i)));
    files.push_back(
        std::make_unique<std::ofstream>(names.back(), std::ios::binary | std::ios::trunc));
    if (!*files.back()) return fail("Can't create " + names.back() + ".");
    // The name row follows the data row's layout: the marker, the header's columns, then the
    // section's own columns.
    if (settings.field_names) {
      std::string row;
      append_cell(row, kColumnNameMarker);
      if (header)
        for (const std::string& c : header->columns)
          append_cell(row, c);
      for (const std::string& c : own[i]->columns)
        append_cell(row, c);
      *files.back() << row << '\n';
    }
  }

  std::vector<std::string> carried;
  // carried keeps the latest page header's values; rows before the first header closes get blank
  // header cells.
  if (header) carried.assign(header->columns.size(), std::string());
  report::ensure_xml_libraries();
  SectionWalker walker;
  walker.on_section = [&](const std::string& path, const Frame& frame) {
    auto value = [&](const std::string& column) {
      auto it = frame.values.find(column);
      return it == frame.values.end() ? std::string() : it->second;
    };
    // A header section updates carried and writes no row of its own.
    if (header && path == header->path) {
      for (std::size_t c = 0; c < header->columns.size(); ++c)
        carried[c] = value(header->columns[c]);
      return;
    }
    // Each chosen entry with this path writes a row, so a path chosen twice gives rows in both
    // files.
    for (std::size_t i = 0; i < own.size(); ++i) {
      if (own[i]->path != path) continue;
      std::string row;
      append_cell(row, kDataMarker);
      for (const std::string& v : carried)
        append_cell(row, v);
      for (const std::string& c : own[i]->columns)
        append_cell(row, value(c));
      *files[i] << row << '\n';
    }
  };
  if (!report::parse_report_file(xml_path, walker) || !walker.messages.empty())
    return fail("Find error. Method(getDataForWindow: get all data from select columns\n" +
                walker.messages.text());

  std::ofstream out(row_path, std::ios::binary | std::ios::trunc);
  if (!out) return fail("Can't create " + row_path + ". (createFinalTxtFileForExcel method)");
  // The parts are appended in the order of own, so the rows come grouped by section, not in
  // document order.
  for (std::size_t i = 0; i < files.size(); ++i) {
    files[i]->close();
    if (!*files[i]) return fail("Can't create " + names[i] + ".");
    std::ifstream part(names[i], std::ios::binary);
    if (!part) return fail("Can't read " + names[i] + ".");
    // Inserting an empty streambuf would set failbit on out and fail the check below, so empty
    // parts are skipped.
    if (part.peek() != std::char_traits<char>::eof()) out << part.rdbuf();
  }
  out.flush();
  if (!out) return fail("Can't create " + row_path + ". (createFinalTxtFileForExcel method)");
  // On success the section files go here; every failure path removes them through fail.
  remove_sections();
  return {};
}

}  // namespace repscope::excel
