// The steps both export wizards share: the pages (dialog 195), the template
// (198), the Save button with its dialog 192, and the question on leaving
// with unsaved changes. A wizard knows its settings as template lists, so
// "unsaved" means the lists differ from those last loaded or saved.
#pragma once

#include <QWizard>
#include <functional>
#include <string>
#include <utility>

#include "platform/registry/registry.h"
#include "viewer/excel/export_pages.h"
#include "viewer/excel/templates.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace repscope::excel {

inline constexpr const char kWizardCaption[] = "Export to Excel Wizard";
inline constexpr const char kMessageCaption[] = "VESTRA Report Viewer Message";

namespace ids {
constexpr int IDD_SAVE_TEMPLATE = 192;
constexpr int IDD_BASIC_COLUMNS = 193;
constexpr int IDD_BASIC_HEADING = 194;
constexpr int IDD_PAGES = 195;
constexpr int IDB_BANNER = 197;
constexpr int IDD_TEMPLATE = 198;
constexpr int IDD_FULL_FORMAT = 199;
constexpr int IDD_FULL_COLUMNS = 200;
constexpr int IDD_EXCLUDE = 204;
constexpr int IDD_MERGE = 205;
constexpr int IDD_BASIC_FORMAT = 206;
constexpr int IDC_FROM_PAGE = 1082;
constexpr int IDC_TO_PAGE = 1083;
}  // namespace ids

void show_error(QWidget* owner, const std::string& text);

// Dialog 192: asks for a name ("new_Template" first); an empty name and an
// existing one are asked about. The chosen name, or empty when cancelled.
std::string ask_template_name(QWidget* owner, vestra::registry::Registry& registry,
                              const std::string& root, const std::string& suggested);

class ExportWizard : public QWizard {
 public:
  ExportWizard(vestra::registry::Registry& registry, std::string template_root,
               PageSelection& pages, std::string& template_name, int current_page, int total_pages,
               int steps, QWidget* parent);

  // The pages the user chose, once the first step is passed.
  int from() const { return from_; }
  int to() const { return to_; }
  // Saves under a name asked for; true when saved.
  bool save_template();

  // Live mode: the pages come from the thin client before `prepare` can use
  // them. `fetch` asks for pages from..to and later calls `done`: `ready`
  // when they are there, else with the message to show (empty when the thin
  // client delivered nothing). It returns false when nothing could be asked
  // (the thin client is busy): the step then stays as it was. Meanwhile only
  // Cancel is live, and pages that arrive move the wizard on.
  using FetchDone = std::function<void(bool ready, const std::string& message)>;
  std::function<bool(int from, int to, FetchDone done)> fetch;
  bool waiting() const { return waiting_; }

 protected:
  virtual TemplateLists current_lists() const = 0;
  virtual void apply_lists(const TemplateLists& lists) = 0;
  // After the pages are chosen: the pages made ready for the later steps.
  std::function<std::string(int from, int to)> prepare;
  // "Step n of m" under the title of each page.
  void add_step(QWizardPage* page, int dialog, const char* title);
  void update_caption();
  void mark_saved() { saved_ = current_lists(); }
  void done(int result) override;
  void showEvent(QShowEvent* event) override;

 private:
  void set_waiting(bool on);
  // The pages step: whether from..to are ready, fetching them when not.
  bool pages_ready(int from, int to);

  friend class PagesStep;
  friend class TemplateStep;
  vestra::registry::Registry& registry_;
  std::string root_;
  PageSelection& pages_;
  std::string& template_name_;
  int current_ = 1;
  int total_ = 1;
  int from_ = 1, to_ = 1;
  int steps_;
  int step_count_ = 0;
  bool waiting_ = false;
  std::pair<int, int> fetched_{0, 0};  // the pages the last fetch brought
  TemplateLists saved_;
};

}  // namespace repscope::excel
