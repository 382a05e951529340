// The Column Filter and Conditional Highlighting dialogs.
#include "client/grid/grid_dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "client/grid/value_list.h"
#include "client/screen/field_text.h"
#include "platform/messages/message_box.h"

namespace veslink {

namespace {
// Colours converted both ways through their red, green and blue parts.
QColor qcolour(ColourRef c) {
  return QColor(red_of(c), green_of(c), blue_of(c));
}
ColourRef ref_of(const QColor& c) {
  return colour_ref(c.red(), c.green(), c.blue());
}

// The first comparison_count(level) comparisons, each with its code as item data; index 0 is
// treated as no comparison by selected_code and update_enabling.
void fill_comparisons(QComboBox* box, int level) {
  for (int i = 0; i < comparison_count(level); ++i)
    box->addItem(QString::fromLatin1(kComparisons[static_cast<std::size_t>(i)].text),
                 kComparisons[static_cast<std::size_t>(i)].code);
}

// Index 0 gives code 0 whatever its data.
int selected_code(const QComboBox* box) {
  return box->currentIndex() > 0 ? box->currentData().toInt() : 0;
}

// Example: "Column Filter" and column "Price" give "Column Filter - Price"; an empty dialog name
// leaves the column title alone.
QString title_for(const QString& dialog, const std::string& column) {
  const QString c = field_qstring(column);
  return dialog.isEmpty() ? c : dialog + " - " + c;
}

// The check of one value text; false (after the message, titled with the
// text) when it is refused.
bool values_accepted(QWidget* owner, const QString& text, int code) {
  const std::string bytes = field_bytes(text);
  const ValueListCheck check = check_value_list(bytes, code);
  if (check == ValueListCheck::Valid) return true;
  // Only an Ok button is offered; each caller's accept then returns with the dialog still open.
  vestra::messages::Request r;
  r.owner = owner;
  r.caption = bytes;
  r.text = value_list_message(check);
  r.buttons = vestra::messages::Buttons::Ok;
  vestra::messages::show_message(r);
  return false;
}
// "&Help", also pressed by F1, runs the dialog's help when it has one.
QPushButton* add_help_button(QDialog* dialog, QDialogButtonBox* buttons,
                             const std::function<void()>& help) {
  // Not auto-default, so Enter stays on OK. The lambda keeps a reference to help and reads it at
  // each press, so a callable set after construction is the one run, and none set does nothing. F1
  // anywhere in the dialog clicks the button.
  QPushButton* b = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
  b->setObjectName("help");
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, dialog, [&help] {
    if (help) help();
  });
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
  QObject::connect(f1, &QShortcut::activated, b, &QPushButton::click);
  return b;
}
}  // namespace

// When set, picker is asked instead of the colour dialog, given the current colour; an empty
// answer leaves the colour unchanged.
std::function<std::optional<ColourRef>(ColourRef)> ColourButton::picker;

ColourButton::ColourButton(ColourRef colour, QWidget* parent)
    : QPushButton(parent), colour_(colour) {
  setMinimumSize(40, 22);
  // Enter in the dialog stays OK even after a colour was picked.
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    std::optional<ColourRef> chosen;
    if (picker) {
      chosen = picker(colour_);
    } else {
      // An invalid colour means the dialog was cancelled.
      const QColor c = QColorDialog::getColor(qcolour(colour_), this, QString());
      if (c.isValid()) chosen = ref_of(c);
    }
    if (chosen) set_colour(*chosen);
  });
}

void ColourButton::set_colour(ColourRef c) {
  colour_ = c;
  update();
}

// The swatch is inset 5 pixels, leaving 16 on the right for a small downward triangle; disabled,
// both turn to button colour and grey.
void ColourButton::paintEvent(QPaintEvent* e) {
  QPushButton::paintEvent(e);
  QPainter p(this);
  const QRect r = rect().adjusted(5, 5, -16, -5);
  p.fillRect(r, isEnabled() ? qcolour(colour_) : palette().color(QPalette::Button));
  p.setPen(Qt::gray);
  p.drawRect(r);
  QPainterPath arrow;
  const int x = rect().right() - 11, y = rect().center().y() - 1;
  arrow.moveTo(x, y);
  arrow.lineTo(x + 6, y);
  arrow.lineTo(x + 3, y + 3);
  arrow.closeSubpath();
  p.fillPath(arrow, isEnabled() ? Qt::black : Qt::gray);
}

// Column Filter ------------------------------------------------------------

ColumnFilterDlg::ColumnFilterDlg(const DataGrid& g, const GridColumn& c, int level, QWidget* parent)
    : QDialog(parent) {
  setObjectName("column filter");
  setWindowTitle(title_for(QStringLiteral("Column Filter"), c.title));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  comparison_ = new QComboBox(this);
  fill_comparisons(comparison_, level);
  // A stored op of zero or less means no filter: the comparison defaults to index 1, the first
  // real comparison, the value stays empty. Match case is on unless the stored op carries the
  // ignore-case bit.
  const int op = c.filter_op > 0 ? c.filter_op : 0;
  comparison_->setCurrentIndex(op ? comparison_index(op) : 1);
  value_ = new QLineEdit(this);
  value_->setMaxLength(80);
  if (op) value_->setText(field_qstring(c.filter_value));
  match_case_ = new QCheckBox(QStringLiteral("Match case"), this);
  match_case_->setChecked(!(op & comparison::kIgnoreCase));
  remove_ = new QPushButton(QStringLiteral("&Remove Filter"), this);
  remove_->setAutoDefault(false);
  top->addWidget(comparison_, 0, 0);
  top->addWidget(value_, 0, 1);
  top->addWidget(match_case_, 1, 0);
  top->addWidget(remove_, 1, 1, Qt::AlignRight);
  layout->addLayout(top);
  auto* group = new QGroupBox(this);
  auto* modes = new QGridLayout(group);
  const char* const texts[3] = {"Discard rows that fail one or more filter comparisons",
                                "Highlight rows that pass all filter comparisons",
                                "Highlight rows that fail one or more filter comparisions"};
  for (int m = 0; m < 3; ++m) {
    modes_[static_cast<std::size_t>(m)] = new QRadioButton(QString::fromLatin1(texts[m]), group);
    modes->addWidget(modes_[static_cast<std::size_t>(m)], m, 0, 1, 3);
    connect(modes_[static_cast<std::size_t>(m)], &QRadioButton::toggled, this,
            [this] { mode_chosen(); });
  }
  text_ = new ColourButton(g.highlight_text, group);
  text_->setObjectName("text colour");
  background_ = new ColourButton(g.highlight_background, group);
  background_->setObjectName("background colour");
  modes->addWidget(text_, 3, 0);
  modes->addWidget(new QLabel(QStringLiteral("on"), group), 3, 1, Qt::AlignCenter);
  modes->addWidget(background_, 3, 2);
  layout->addWidget(group);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &ColumnFilterDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &ColumnFilterDlg::reject);
  help_button_ = add_help_button(this, buttons, help);
  layout->addWidget(buttons);
  // Only empties the fields; the filter goes on OK, since accept turns an empty value into op 0.
  connect(remove_, &QPushButton::clicked, this, [this] {
    comparison_->setCurrentIndex(0);
    value_->clear();
  });
  // The stored mode is clamped to the three buttons; mode_chosen then sets the colour buttons'
  // enabling from the start.
  modes_[static_cast<std::size_t>(std::clamp(g.filter_mode, 0, 2))]->setChecked(true);
  mode_chosen();
  value_->setFocus();
}

// Colours apply only in the two highlighting modes; mode 0 discards rows.
void ColumnFilterDlg::mode_chosen() {
  const bool colours = !modes_[0]->isChecked();
  text_->setEnabled(colours);
  background_->setEnabled(colours);
}

// An empty value gives op 0 whatever comparison is chosen. A refused value keeps the dialog open
// with nothing stored; otherwise value, checked mode and both colours are kept even when op is 0.
void ColumnFilterDlg::accept() {
  FilterChoice c;
  const QString text = value_->text();
  c.op = text.isEmpty() ? 0 : selected_code(comparison_);
  if (c.op != 0) {
    if (!match_case_->isChecked()) c.op |= comparison::kIgnoreCase;
    if (!values_accepted(this, text, c.op)) return;
  }
  c.value = field_bytes(text);
  for (int m = 0; m < 3; ++m)
    if (modes_[static_cast<std::size_t>(m)]->isChecked()) c.mode = m;
  c.text = text_->colour();
  c.background = background_->colour();
  choice_ = c;
  QDialog::accept();
}

// Conditional Highlighting ------------------------------------------------------

HighlightRulesDlg::HighlightRulesDlg(const GridColumn& c, int level, QWidget* parent)
    : QDialog(parent) {
  setObjectName("conditional highlighting");
  setWindowTitle(title_for(QStringLiteral("Conditional Highlighting"), c.title));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // Each rule takes two grid lines, its widgets and then an "else" label, except after the last.
  // The ignore-case bit is stripped before the index lookup; with no stored rule the first row
  // defaults to the first real comparison, the others to none.
  for (int i = 0; i < kHighlightRules; ++i) {
    const HighlightRule& rule = c.rules[static_cast<std::size_t>(i)];
    Row& r = rows_[static_cast<std::size_t>(i)];
    r.comparison = new QComboBox(this);
    fill_comparisons(r.comparison, level);
    const int op = rule.op > 0 ? (rule.op & ~comparison::kIgnoreCase) : 0;
    r.comparison->setCurrentIndex(op ? comparison_index(op) : (i == 0 ? 1 : 0));
    r.value = new QLineEdit(this);
    if (rule.op > 0) r.value->setText(field_qstring(rule.value));
    r.text = new ColourButton(rule.text, this);
    r.background = new ColourButton(rule.background, this);
    const int line = 2 * i;
    grid->addWidget(r.comparison, line, 0);
    grid->addWidget(r.value, line, 1);
    grid->addWidget(r.text, line, 2);
    grid->addWidget(new QLabel(QStringLiteral("on"), this), line, 3);
    grid->addWidget(r.background, line, 4);
    if (i + 1 < kHighlightRules)
      grid->addWidget(new QLabel(QStringLiteral("else"), this), line + 1, 0);
    connect(r.comparison, &QComboBox::currentIndexChanged, this, [this] { update_enabling(); });
    connect(r.value, &QLineEdit::textChanged, this, [this] { update_enabling(); });
  }
  layout->addLayout(grid);
  match_case_ = new QCheckBox(QStringLiteral("Match Case"), this);
  // Read from the first rule's op alone.
  match_case_->setChecked(!(c.rules[0].op > 0 && (c.rules[0].op & comparison::kIgnoreCase)));
  layout->addWidget(match_case_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &HighlightRulesDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &HighlightRulesDlg::reject);
  help_button_ = add_help_button(this, buttons, help);
  layout->addWidget(buttons);
  update_enabling();
  rows_[0].value->setFocus();
}

// A row's comparison is enabled for the first row, when it has a comparison, or when the row above
// is complete, so rules fill from the top; its value needs a comparison, its colours a value too.
// Example: a comparison and the value 5 in the first row enable the second row's comparison.
void HighlightRulesDlg::update_enabling() {
  for (int i = 0; i < kHighlightRules; ++i) {
    Row& r = rows_[static_cast<std::size_t>(i)];
    const bool has = r.comparison->currentIndex() > 0;
    bool list = i == 0 || has;
    if (i > 0) {
      const Row& above = rows_[static_cast<std::size_t>(i - 1)];
      list = list || (above.comparison->currentIndex() > 0 && !above.value->text().isEmpty());
    }
    r.comparison->setEnabled(list);
    r.value->setEnabled(has);
    const bool complete = has && !r.value->text().isEmpty();
    r.text->setEnabled(complete);
    r.background->setEnabled(complete);
  }
}

// Match case is stored once for all rules, not as a bit in each op. Every row is collected,
// colours even when its op is 0; values are then checked in order, and the first refusal keeps the
// dialog open with nothing stored.
void HighlightRulesDlg::accept() {
  HighlightChoice c;
  c.match_case = match_case_->isChecked();
  for (int i = 0; i < kHighlightRules; ++i) {
    const Row& r = rows_[static_cast<std::size_t>(i)];
    HighlightRule& rule = c.rows[static_cast<std::size_t>(i)];
    const QString text = r.value->text();
    rule.op = text.isEmpty() ? 0 : selected_code(r.comparison);
    rule.value = field_bytes(text);
    rule.text = r.text->colour();
    rule.background = r.background->colour();
  }
  for (const HighlightRule& rule : c.rows)
    if (rule.op != 0 && !values_accepted(this, field_qstring(rule.value), rule.op)) return;
  choice_ = c;
  QDialog::accept();
}

}  // namespace veslink
