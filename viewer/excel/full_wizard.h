// The Full wizard: four steps over the sections and columns of the chosen
// pages' XML.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "viewer/excel/export_wizard.h"
#include "viewer/excel/wizard_settings.h"

namespace repscope::excel {

class FullExportWizard : public ExportWizard {
 public:
  // `make_tree(from, to, sections)` cuts the pages and lists their sections.
  FullExportWizard(vestra::registry::Registry& registry, const std::string& template_root,
                   FullWizardSettings& settings, int current_page, int total_pages,
                   std::function<std::string(int, int, std::vector<Section>&)> make_tree,
                   QWidget* parent);
  const std::vector<Section>& tree() const { return tree_; }

 protected:
  TemplateLists current_lists() const override { return to_template(settings_); }
  void apply_lists(const TemplateLists& lists) override { from_template(lists, settings_); }

 private:
  FullWizardSettings& settings_;
  std::vector<Section> tree_;
};

}  // namespace repscope::excel
