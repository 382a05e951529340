// What each wizard keeps between its runs in one viewer, and how a template
// holds it in its four lists.
#pragma once

#include <string>
#include <vector>

#include "viewer/excel/basic_rows.h"
#include "viewer/excel/export_pages.h"
#include "viewer/excel/full_rows.h"
#include "viewer/excel/templates.h"

namespace repscope::excel {

struct BasicWizardSettings {
  PageSelection pages;
  std::string template_name;         // empty: a new template
  std::vector<int> heading_indexes;  // lines of the report text chosen as headings
  BasicSettings rows;                // heading_lines are filled from the indexes at Finish
};

struct FullWizardSettings {
  PageSelection pages;
  std::string template_name;
  FullSettings rows;
};

// Basic: "Positions" the column breaks, "ReportHeader" the heading line
// numbers, "Columns" the excluded texts ("EXCLUDESTR:text") and merged fields
// ("STATICTEXT:label|column|start,width|..."), "Sections" the flags.
TemplateLists to_template(const BasicWizardSettings& s);
void from_template(const TemplateLists& t, BasicWizardSettings& s);
// Full: "Sections" the section paths, "Columns" "path/column", "ReportHeader"
// the flags.
TemplateLists to_template(const FullWizardSettings& s);
void from_template(const TemplateLists& t, FullWizardSettings& s);

}  // namespace repscope::excel
