// The printer sheet's pages, their links (orientation and scaling shown
// twice, margins converted with the unit) and its checks on OK.
#include "viewer/print/printer_sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/messages/message_box.h"
#include "viewer/app/viewer_ids.h"
#include "viewer/print/print_ids.h"

namespace repscope::print {

namespace {
namespace messages = vestra::messages;

// Converts to a QString with no change; s, by contrast, also trims the text.
QString q(const std::string& s) {
  return QString::fromStdString(s);
}
std::string s(const QString& q) {
  return q.trimmed().toStdString();
}

QComboBox* combo(QWidget* parent, std::initializer_list<const char*> items, const char* name) {
  auto* c = new QComboBox(parent);
  for (const char* item : items)
    c->addItem(item);
  c->setObjectName(name);
  return c;
}

QLineEdit* edit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

// The page's object name is its dialog id as a number.
QWidget* page(QTabWidget* tabs, int id, const char* title) {
  auto* w = new QWidget(tabs);
  w->setObjectName(QString::number(id));
  tabs->addTab(w, title);
  return w;
}
}  // namespace

CPrinterSheet::CPrinterSheet(vestra::registry::Registry& registry, SheetContext context,
                             QWidget* parent)
    : QDialog(parent), registry_(registry), context_(std::move(context)) {
  setWindowTitle("Print");
  tabs_ = new QTabWidget(this);

  QWidget* general = page(tabs_, ids::IDD_PRINTER_GENERAL, "General");
  // DEFAULTPRINTER always comes first, ahead of the printers from the context.
  printer_ = combo(general, {kDefaultPrinter}, "printer");
  for (const std::string& p : context_.printers)
    printer_->addItem(q(p));
  orientation_ = combo(general, {"Portrait", "Landscape"}, "orientation");
  copies_ = edit(general, "copies");
  copies_->setText("1");
  scaling_ = combo(general, {}, "scaling");
  from_ = edit(general, "from");
  to_ = edit(general, "to");
  from_->setText("1");
  // The end page starts at the number of pages known so far.
  to_->setText(QString::number(context_.known_pages));
  auto* g = new QFormLayout(general);
  g->addRow("&Printer:", printer_);
  g->addRow("&Orientation:", orientation_);
  g->addRow("&Copies:", copies_);
  g->addRow("Page &scaling:", scaling_);
  g->addRow("&Start page:", from_);
  g->addRow("&End page:", to_);

  QWidget* advanced = page(tabs_, ids::IDD_PRINTER_ADVANCED, "Advanced");
  font_ = new QFontComboBox(advanced);
  font_->setObjectName("font");
  font_size_ = edit(advanced, "font_size");
  line_height_ = edit(advanced, "line_height");
  orientation2_ = combo(advanced, {"Portrait", "Landscape"}, "orientation2");
  unit_ = combo(advanced, {"Inches", "Millimeters"}, "unit");
  const char* margin_names[] = {"margin_top", "margin_bottom", "margin_left", "margin_right"};
  for (int i = 0; i < 4; ++i)
    margins_[i] = edit(advanced, margin_names[i]);
  colour_ = new QCheckBox("Allow Color Printing", advanced);
  colour_->setObjectName("colour");
  scaling2_ = combo(advanced, {}, "scaling2");
  // Both scaling combos get the same texts in the same order, so one index means the same choice
  // on both pages; that index is stored as fit_page.
  for (const char* text : ids::kScalingTexts) {
    scaling_->addItem(text);
    scaling2_->addItem(text);
  }
  auto* a = new QFormLayout(advanced);
  a->addRow("&Font name:", font_);
  a->addRow("Font si&ze:", font_size_);
  a->addRow("&Line height:", line_height_);
  a->addRow("&Orientation:", orientation2_);
  a->addRow("&Unit:", unit_);
  a->addRow("Margin &top:", margins_[0]);
  a->addRow("Margin &bottom:", margins_[1]);
  a->addRow("Margin l&eft:", margins_[2]);
  a->addRow("Margin &right:", margins_[3]);
  a->addRow(colour_);
  a->addRow("Page &scaling:", scaling2_);

  QWidget* setting = page(tabs_, ids::IDD_PRINT_REPORT_SETTING, "Print Report Setting");
  mode_ = combo(setting, {}, "mode");
  for (const char* text : ids::kModeTexts)
    mode_->addItem(text);
  per_job_ = new QSpinBox(setting);
  per_job_->setObjectName("per_job");
  per_job_->setRange(0, 99999);
  queue_ = new QCheckBox("Report Queue", setting);
  queue_->setObjectName("queue");
  monitor_ = new QCheckBox("Printer Monitor", setting);
  monitor_->setObjectName("monitor");
  auto* r = new QFormLayout(setting);
  r->addRow("Print &mode:", mode_);
  r->addRow("&Pages per job:", per_job_);
  r->addRow(queue_);
  r->addRow(monitor_);

  QWidget* info = page(tabs_, ids::IDD_PRINTER_INFORMATION, "Information");
  information_ = new QPlainTextEdit(info);
  information_->setObjectName("information");
  information_->setReadOnly(true);
  (new QVBoxLayout(info))->addWidget(information_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* defaults = buttons->addButton("&Default Setting...", QDialogButtonBox::ActionRole);
  defaults->setObjectName("default_setting");
  connect(buttons, &QDialogButtonBox::accepted, this, &CPrinterSheet::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CPrinterSheet::reject);
  connect(defaults, &QPushButton::clicked, this, &CPrinterSheet::open_default_dialog);
  auto* column = new QVBoxLayout(this);
  column->addWidget(tabs_);
  column->addWidget(buttons);

  // Orientation and scaling are on two pages: one value.
  connect(orientation_, &QComboBox::currentIndexChanged, orientation2_,
          &QComboBox::setCurrentIndex);
  connect(orientation2_, &QComboBox::currentIndexChanged, orientation_,
          &QComboBox::setCurrentIndex);
  connect(scaling_, &QComboBox::currentIndexChanged, scaling2_, &QComboBox::setCurrentIndex);
  connect(scaling2_, &QComboBox::currentIndexChanged, scaling_, &QComboBox::setCurrentIndex);
  // Connected after the printer items were added, so filling the combo did not trigger a layout
  // load.
  connect(printer_, &QComboBox::currentIndexChanged, this, [this] { printer_changed(); });
  connect(unit_, &QComboBox::currentIndexChanged, this, [this] { unit_changed(); });
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { refresh_information(); });

  const JobOptions options = read_job_options(registry_);
  // A stored mode outside 0 to 2 shows as the first mode.
  mode_->setCurrentIndex(options.page_option >= 0 && options.page_option <= 2 ? options.page_option
                                                                              : 0);
  per_job_->setValue(options.pages_per_job);
  queue_->setChecked(options.report_queue);
  monitor_->setChecked(options.monitor);
  // Called last, once every widget and link exists, so the first layout fills both pages and the
  // Information text.
  printer_changed();
  copies_->setFocus();
}

void CPrinterSheet::printer_changed() {
  // Changing the printer chooses the layout again and overwrites any unsaved edits on the Advanced
  // page.
  chosen_ = choose_layout(registry_, context_.title, s(printer_->currentText()), context_.width);
  load_layout(chosen_.layout);
  refresh_information();
}

void CPrinterSheet::load_layout(const PrintLayout& l) {
  // Setting orientation_ also moves orientation2_ through the link, and scaling_ below does the
  // same for scaling2_.
  orientation_->setCurrentIndex(l.orientation == 2 ? 1 : 0);
  font_->setCurrentFont(QFont(q(l.font_name)));
  // The font combo shows what is installed; the stored name stays the name.
  font_->setEditText(q(l.font_name));
  font_size_->setText(q(l.font_size));
  line_height_->setText(q(l.line_height));
  inches_ = l.inches;
  // inches_ is set first and the unit combo's signals are blocked, so unit_changed does not
  // convert margins that are already in the stored unit.
  const QSignalBlocker block(unit_);
  unit_->setCurrentIndex(l.inches ? 0 : 1);
  margins_[0]->setText(q(l.margin_top));
  margins_[1]->setText(q(l.margin_bottom));
  margins_[2]->setText(q(l.margin_left));
  margins_[3]->setText(q(l.margin_right));
  colour_->setChecked(l.colour);
  scaling_->setCurrentIndex(l.fit_page);
  // Footer and header have no widgets; they are kept so layout() writes back what was loaded.
  footer_ = l.footer;
  header_ = l.header;
}

PrintLayout CPrinterSheet::layout() const {
  PrintLayout l;
  l.orientation = orientation_->currentIndex() == 1 ? 2 : 1;
  // The edit text is read rather than the selected font, so a stored name that is not installed
  // still comes back unchanged.
  l.font_name = s(font_->currentText());
  l.font_size = s(font_size_->text());
  l.line_height = s(line_height_->text());
  l.inches = unit_->currentIndex() == 0;
  l.margin_top = s(margins_[0]->text());
  l.margin_bottom = s(margins_[1]->text());
  l.margin_left = s(margins_[2]->text());
  l.margin_right = s(margins_[3]->text());
  l.colour = colour_->isChecked();
  l.fit_page = scaling_->currentIndex();
  l.footer = footer_;
  l.header = header_;
  return l;
}

void CPrinterSheet::unit_changed() {
  const bool inches = unit_->currentIndex() == 0;
  // inches_ records the unit the margin texts are in, so selecting the same unit again converts
  // nothing.
  if (inches == inches_) return;
  // The margins keep their length in the other unit.
  for (QLineEdit* m : margins_) {
    bool ok = false;
    const double v = m->text().toDouble(&ok);
    // For example, 0.492 inches becomes "12.5" mm (12.4968 rounded to one decimal), and 10.0 mm
    // becomes "0.394" inches. Text that is not a number stays as it is.
    if (ok) m->setText(QString::number(inches ? v / 25.4 : v * 25.4, 'f', inches ? 3 : 1));
  }
  inches_ = inches;
}

void CPrinterSheet::refresh_information() {
  // The source and key come from the last stored set chosen, while the values shown are the
  // current, possibly edited, widgets.
  ChosenLayout shown = chosen_;
  shown.layout = layout();
  information_->setPlainText(
      q(information_text(context_.title, s(printer_->currentText()), context_.width, shown)));
}

SheetChoice CPrinterSheet::choice() const {
  SheetChoice c;
  c.printer = s(printer_->currentText());
  c.from_page = s(from_->text());
  c.to_page = s(to_->text());
  c.copies = s(copies_->text());
  c.layout = layout();
  c.options.page_option = mode_->currentIndex();
  c.options.pages_per_job = per_job_->value();
  c.options.report_queue = queue_->isChecked();
  c.options.monitor = monitor_->isChecked();
  return c;
}

void CPrinterSheet::accept() {
  const SheetChoice c = choice();
  // A non-empty message is the problem to report; the sheet stays open so it can be corrected.
  const std::string message = validate_sheet(c, context_.known_pages);
  if (!message.empty()) {
    messages::show_notice(::repscope::ids::kCaption, message, messages::Icon::Warning, this);
    return;
  }
  // The print process reads the mode and the pages per job from here.
  const auto stored = store_job_options(registry_, c.options);
  if (!stored.ok()) {
    messages::show_notice(::repscope::ids::kCaption, stored.error, messages::Icon::Error, this);
    return;
  }
  QDialog::accept();
}

std::string CPrinterSheet::save_default(LayoutSource which) {
  std::string key;
  // default_set_key either fills `key` or returns a message saying why there is none.
  std::string message =
      default_set_key(which, context_.title, s(printer_->currentText()), context_.width, key);
  if (message.empty()) {
    auto r = store_layout(registry_, key, layout());
    // Job options are only stored after the layout was stored, and a failure in either one becomes
    // the message.
    if (r.ok()) r = store_job_options(registry_, choice().options);
    if (!r.ok()) message = r.error;
  }
  if (!message.empty()) {
    messages::show_notice(::repscope::ids::kCaption, message, messages::Icon::Warning, this);
    return message;
  }
  // Choosing again shows which set now wins; a more specific stored set, such as the report's, can
  // still outrank the one just saved.
  chosen_ = choose_layout(registry_, context_.title, s(printer_->currentText()), context_.width);
  refresh_information();
  return std::string();
}

void CPrinterSheet::open_default_dialog() {
  QDialog dialog(this);
  dialog.setObjectName(QString::number(ids::IDD_DEFAULT_SETTING));
  dialog.setWindowTitle("Default Setting");
  auto* printer = new QRadioButton("Printer Default", &dialog);
  auto* report = new QRadioButton("Report Default", &dialog);
  auto* width = new QRadioButton("Width Default", &dialog);
  printer->setObjectName("printer_default");
  report->setObjectName("report_default");
  width->setObjectName("width_default");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, &dialog);
  auto* column = new QVBoxLayout(&dialog);
  for (QWidget* w : std::initializer_list<QWidget*>{printer, report, width, buttons})
    column->addWidget(w);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    // With no button checked, Defaults is passed on, and default_set_key decides what that means.
    const LayoutSource which = printer->isChecked()  ? LayoutSource::Printer
                               : report->isChecked() ? LayoutSource::Report
                               : width->isChecked()  ? LayoutSource::Width
                                                     : LayoutSource::Defaults;
    // The small dialog closes only after a successful save; otherwise the warning is shown and it
    // stays open. The locals captured by reference outlive the lambda because exec blocks until
    // the dialog closes.
    if (save_default(which).empty()) dialog.accept();
  });
  dialog.exec();
}

}  // namespace repscope::print
