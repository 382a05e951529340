// The Basic wizard: seven steps over the text of the chosen pages.
#pragma once

#include <string>
#include <vector>

#include "viewer/excel/export_wizard.h"
#include "viewer/excel/wizard_settings.h"

namespace repscope::excel {

// How many lines of the report text the steps show and choose from.
inline constexpr int kShownLines = 400;

class BasicExportWizard : public ExportWizard {
 public:
  // `make_text(from, to)` writes the report text of those pages to
  // `text_path`; the steps read it back.
  BasicExportWizard(vestra::registry::Registry& registry, const std::string& template_root,
                    BasicWizardSettings& settings, int current_page, int total_pages,
                    std::string text_path, std::function<std::string(int, int)> make_text,
                    QWidget* parent);

  const std::vector<std::string>& lines() const { return lines_; }
  // The settings with the heading lines' texts filled in.
  BasicSettings final_settings() const;

 protected:
  TemplateLists current_lists() const override { return to_template(settings_); }
  void apply_lists(const TemplateLists& lists) override { from_template(lists, settings_); }

 private:
  BasicWizardSettings& settings_;
  std::string text_path_;
  std::vector<std::string> lines_;
};

}  // namespace repscope::excel
