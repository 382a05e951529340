// The shared steps of the export wizards.
#include "viewer/excel/export_wizard.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/messages/message_box.h"
#include "viewer/excel/wizard_banner.h"

namespace repscope::excel {

using vestra::messages::Answer;
using vestra::messages::Buttons;
using vestra::messages::Icon;

// Every warning carries kMessageCaption, so all of the wizard's messages share one caption.
void show_error(QWidget* owner, const std::string& text) {
  vestra::messages::show_notice(kMessageCaption, text, Icon::Warning, owner);
}

namespace {

// A Yes/No question under the same caption; callers treat any answer other than Yes as No.
Answer ask(QWidget* owner, const std::string& text) {
  vestra::messages::Request box;
  box.owner = owner;
  box.caption = kMessageCaption;
  box.text = text;
  box.icon = Icon::Question;
  box.buttons = Buttons::YesNo;
  return vestra::messages::show_message(box);
}

}  // namespace

// chosen is set only by the accepted handler, so Cancel or closing the window returns an empty
// name.
std::string ask_template_name(QWidget* owner, vestra::registry::Registry& registry,
                              const std::string& root, const std::string& suggested) {
  QDialog dialog(owner);
  dialog.setObjectName(QString::number(ids::IDD_SAVE_TEMPLATE));
  dialog.setWindowTitle("Save Excel Template");
  auto* form = new QFormLayout(&dialog);
  auto* name =
      new QLineEdit(QString::fromStdString(suggested.empty() ? "new_Template" : suggested));
  name->setObjectName("name");
  form->addRow("Template &name:", name);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  form->addRow(buttons);
  std::string chosen;
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // On an empty name, or when the user declines to replace an existing template, the handler
  // returns without accepting, so the dialog stays open for another try. Because the text is
  // trimmed, a name of only blanks counts as empty.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    const std::string text = name->text().trimmed().toStdString();
    if (text.empty()) {
      show_error(&dialog, "Please enter template name.");
      return;
    }
    if (template_exists(registry, root, text) &&
        ask(&dialog, text + " already exists.\nDo you want to replace it ?") != Answer::Yes)
      return;
    chosen = text;
    dialog.accept();
  });
  // The whole suggestion is selected, so typing replaces it.
  name->selectAll();
  return dialog.exec() == QDialog::Accepted ? chosen : std::string();
}

class PagesStep : public QWizardPage {
 public:
  // The radio buttons restore the caller's saved selection. The To box shows the saved end only
  // for a Range; otherwise it shows the total, so picking Range starts from the whole report.
  explicit PagesStep(ExportWizard& w) : wizard_(w) {
    auto* grid = new QGridLayout(this);
    all_ = new QRadioButton("&All");
    current_ = new QRadioButton("&Current Page");
    range_ = new QRadioButton("Page &Range");
    from_ = new QLineEdit;
    to_ = new QLineEdit;
    from_->setObjectName(QString::number(ids::IDC_FROM_PAGE));
    to_->setObjectName(QString::number(ids::IDC_TO_PAGE));
    for (QLineEdit* e : {from_, to_})
      e->setValidator(new QIntValidator(0, 99999999, e));
    grid->addWidget(all_, 0, 0, 1, 4);
    grid->addWidget(current_, 1, 0, 1, 4);
    grid->addWidget(range_, 2, 0);
    grid->addWidget(new QLabel("From:"), 2, 1);
    grid->addWidget(from_, 2, 2);
    grid->addWidget(new QLabel("To:"), 2, 3);
    grid->addWidget(to_, 2, 4);
    const PageSelection& p = w.pages_;
    (p.choice == PageChoice::All       ? all_
     : p.choice == PageChoice::Current ? current_
                                       : range_)
        ->setChecked(true);
    from_->setText(QString::number(p.from));
    to_->setText(QString::number(p.choice == PageChoice::Range ? p.to : w.total_));
    // Typing a page number means a range.
    for (QLineEdit* e : {from_, to_})
      QObject::connect(e, &QLineEdit::textEdited, range_, [this] { range_->setChecked(true); });
  }
  // The steps run in order: check the range, store the choice in the caller's PageSelection, make
  // sure the pages are fetched, then prepare them. When a fetch has to start, the step returns
  // false. Once the pages arrive, a queued next() runs this method again, and pages_ready then
  // passes because fetched_ matches. from_ and to_ change only after every check has passed.
  bool validatePage() override {
    PageSelection s;
    s.choice = all_->isChecked()       ? PageChoice::All
               : current_->isChecked() ? PageChoice::Current
                                       : PageChoice::Range;
    // toInt gives 0 for an empty box, so a Range with an empty field fails the range check.
    s.from = from_->text().toInt();
    s.to = to_->text().toInt();
    int from = 0, to = 0;
    if (!resolve_pages(s, wizard_.current_, wizard_.total_, from, to)) {
      show_error(this, kBadRange);
      return false;
    }
    wizard_.pages_ = s;
    if (!wizard_.pages_ready(from, to)) return false;
    if (wizard_.prepare) {
      const std::string message = wizard_.prepare(from, to);
      if (!message.empty()) {
        show_error(this, message);
        return false;
      }
    }
    wizard_.from_ = from;
    wizard_.to_ = to;
    return true;
  }

 private:
  ExportWizard& wizard_;
  QRadioButton *all_, *current_, *range_;
  QLineEdit *from_, *to_;
};

class TemplateStep : public QWizardPage {
 public:
  explicit TemplateStep(ExportWizard& w) : wizard_(w) {
    auto* column = new QVBoxLayout(this);
    fresh_ = new QRadioButton("&New Template");
    existing_ = new QRadioButton("&Use Existing Template");
    names_ = new QComboBox;
    names_->setObjectName("templates");
    column->addWidget(fresh_);
    column->addWidget(existing_);
    column->addWidget(names_);
    column->addStretch();
    // Picking a name in the list also selects "Use Existing Template".
    QObject::connect(names_, &QComboBox::activated, existing_,
                     [this] { existing_->setChecked(true); });
  }
  // The names are read again each time the step is entered, so templates saved in the meantime
  // show up. A read failure is reported, but the step still opens with whatever names were read.
  // The current template is preselected when it is in the list; otherwise New Template is chosen.
  void initializePage() override {
    std::vector<std::string> names;
    const std::string message = template_names(wizard_.registry_, wizard_.root_, names);
    if (!message.empty()) show_error(this, message);
    names_->clear();
    for (const std::string& n : names)
      names_->addItem(QString::fromStdString(n));
    const int at = names_->findText(QString::fromStdString(wizard_.template_name_));
    if (at >= 0) names_->setCurrentIndex(at);
    (at >= 0 ? existing_ : fresh_)->setChecked(true);
    // With no templates to choose from, "Use Existing Template" is disabled.
    existing_->setEnabled(!names.empty());
  }
  // New Template only drops the template name and keeps the current settings. For an existing
  // template, its lists are applied and mark_saved records them, so leaving the wizard without
  // further changes asks nothing.
  bool validatePage() override {
    if (!existing_->isChecked()) {
      wizard_.template_name_.clear();
      wizard_.update_caption();
      return true;
    }
    const std::string name = names_->currentText().toStdString();
    TemplateLists lists;
    const std::string message = load_template(wizard_.registry_, wizard_.root_, name, lists);
    if (!message.empty()) {
      show_error(this, message);
      return false;
    }
    wizard_.apply_lists(lists);
    wizard_.template_name_ = name;
    wizard_.mark_saved();
    wizard_.update_caption();
    return true;
  }

 private:
  ExportWizard& wizard_;
  QRadioButton *fresh_, *existing_;
  QComboBox* names_;
};

ExportWizard::ExportWizard(vestra::registry::Registry& registry, std::string template_root,
                           PageSelection& pages, std::string& template_name, int current_page,
                           int total_pages, int steps, QWidget* parent)
    : QWizard(parent),
      registry_(registry),
      root_(std::move(template_root)),
      pages_(pages),
      template_name_(template_name),
      current_(current_page),
      total_(total_pages),
      steps_(steps) {
  // The steps' titles stand on a banner, as the wizards always showed them.
  setWizardStyle(QWizard::ModernStyle);
  // The banner is drawn 600 by 64 pixels.
  setPixmap(QWizard::BannerPixmap, wizard_banner(600, 64));
  setOption(QWizard::HaveCustomButton1);
  setButtonText(QWizard::CustomButton1, "&Save");
  setButtonLayout({QWizard::CustomButton1, QWizard::Stretch, QWizard::CancelButton,
                   QWizard::BackButton, QWizard::NextButton, QWizard::FinishButton});
  // The Save button is present on every step and runs the same save as the question asked on
  // leaving.
  connect(this, &QWizard::customButtonClicked, this, [this] { save_template(); });
  add_step(new PagesStep(*this), ids::IDD_PAGES, "Select Pages to Export");
  add_step(new TemplateStep(*this), ids::IDD_TEMPLATE, "Load Settings From Template");
  update_caption();
}

// step_count_ counts the pages added so far, so the numbering follows the order of add_step calls;
// steps_ is the total the subclass passes. The third call with steps 6 gives "Step 3 of 6".
void ExportWizard::add_step(QWizardPage* page, int dialog, const char* title) {
  ++step_count_;
  page->setObjectName(QString::number(dialog));
  page->setTitle(title);
  page->setSubTitle(QString("Step %1 of %2").arg(step_count_).arg(steps_));
  addPage(page);
}

// Only labels outside every step get the banner font. A label is skipped as soon as any ancestor
// below the wizard is a QWizardPage.
void ExportWizard::showEvent(QShowEvent* event) {
  QWizard::showEvent(event);
  // The banner's labels exist once the wizard is shown: the titles in the
  // banner's font, bold, the step count in it too.
  for (QLabel* label : findChildren<QLabel*>()) {
    // The header is no class of its own to look for: its labels are those
    // outside every step.
    bool in_step = false;
    for (QWidget* w = label->parentWidget(); w && w != this; w = w->parentWidget())
      in_step = in_step || qobject_cast<QWizardPage*>(w) != nullptr;
    if (in_step) continue;
    QFont font = label->font();
    font.setFamily(kBannerFont);
    label->setFont(font);
  }
}

void ExportWizard::update_caption() {
  // With a template named "Sales" the caption reads "Export to Excel Wizard. Template(Sales)".
  setWindowTitle(template_name_.empty()
                     ? QString(kWizardCaption)
                     : QString("%1. Template(%2)")
                           .arg(kWizardCaption, QString::fromStdString(template_name_)));
}

// Asks for a name, saves the current lists, then records both the name and the saved lists.
// Returns false when the user cancels or the save fails, which lets done() keep the wizard open.
bool ExportWizard::save_template() {
  const std::string name = ask_template_name(this, registry_, root_, template_name_);
  if (name.empty()) return false;
  const std::string message = excel::save_template(registry_, root_, name, current_lists());
  if (!message.empty()) {
    show_error(this, message);
    return false;
  }
  template_name_ = name;
  mark_saved();
  update_caption();
  return true;
}

bool ExportWizard::pages_ready(int from, int to) {
  // Pages need no fetch when there is no fetch callback, or when the last fetch brought exactly
  // this range: with fetched_ at {2,5}, choosing 2..5 again passes at once.
  if (!fetch || fetched_ == std::pair{from, to}) return true;
  // A second Next while a fetch is pending does nothing.
  if (waiting_) return false;
  set_waiting(true);
  // The callback may arrive after the wizard is gone; the QPointer is then null and the callback
  // returns.
  QPointer<ExportWizard> self(this);
  const bool asked = fetch(from, to, [self, from, to](bool ready, const std::string& message) {
    if (!self) return;  // cancelled meanwhile
    self->set_waiting(false);
    if (!message.empty()) show_error(self, message);
    if (!ready) return;
    // fetched_ is recorded before next() runs, so the repeated validatePage finds the pages ready.
    self->fetched_ = {from, to};
    // On from the event loop, not from inside whoever delivered the pages.
    QMetaObject::invokeMethod(
        self,
        [self] {
          if (self) self->next();
        },
        Qt::QueuedConnection);
  });
  // When nothing could be asked, the controls are enabled again at once and the step stays where
  // it was.
  if (!asked) set_waiting(false);
  // Always false: the step moves on only through the queued next() after the pages arrive.
  return false;
}

// Disables Back, Next, Finish and Save together with the current step's widgets; Cancel is left
// enabled.
void ExportWizard::set_waiting(bool on) {
  waiting_ = on;
  for (WizardButton b : {BackButton, NextButton, FinishButton, CustomButton1})
    if (QAbstractButton* w = button(b)) w->setEnabled(!on);
  if (currentPage()) currentPage()->setEnabled(!on);
  if (on) {
    setCursor(Qt::BusyCursor);
  } else {
    unsetCursor();
  }
}

// Runs for Finish as well as Cancel. Because QWizard numbers pages from 0 in the order they are
// added, currentId() > 1 means the user is past the pages and template steps.
void ExportWizard::done(int result) {
  // Settings that would be lost are offered for saving first; a save the
  // user then cancels keeps the wizard open.
  if (currentId() > 1 && current_lists() != saved_ &&
      ask(this, "Save the template ?") == Answer::Yes && !save_template())
    return;
  QWizard::done(result);
}

}  // namespace repscope::excel
