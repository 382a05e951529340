// The Color dialog.
#include "client/prefs/colour_scheme_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/messages/message_box.h"

namespace veslink {

namespace {
struct Row {
  const char* label;
  const char* name;  // its registry name
  // Only the dim row has a text colour without a background.
  bool has_background;
};
// The order must match the pairs in colour_of(), where index 1 is the dim text.
constexpr Row kRows[] = {
    {"&Normal :", "normal", true},
    {"&Prompts/Dim :", "dim", false},
    {"&Input area :", "datacurr", true},
    {"Normal &Data :", "datanorm", true},
    {"&Static Data :", "datastatic", true},
    {"&Current Row :", "datareview", true},
    {"Alternate Row:", "dataaltrow", true},
    {"Bu&tton :", "button", true},
    {"D&efault Button :", "defbutton", true},
    {"&Reverse :", "reverse", true},
    {"&Flashing :", "blink", true},
};
constexpr int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);

QColor qcolour(ColourRef c) {
  // ColourRef keeps red in the low byte, so 0x800000 becomes QColor(0, 0, 128).
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
ColourRef ref_of(const QColor& c) {
  // The reverse of qcolour(); any alpha is dropped.
  return static_cast<ColourRef>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// The desktop's own colours as a scheme.
ColourScheme desktop_scheme() {
  // Every attribute comes from the application palette except flashing, which is fixed as white on
  // green.
  const QPalette p = QApplication::palette();
  auto r = [&](QPalette::ColorRole role) { return ref_of(p.color(role)); };
  ColourScheme s;
  TerminalColours& c = s.colours;
  c.normal = {r(QPalette::WindowText), r(QPalette::Button)};
  c.dim_text = r(QPalette::Text);
  c.input_area = c.normal_data = {r(QPalette::Text), r(QPalette::Base)};
  c.static_data = {r(QPalette::Text), r(QPalette::Button)};
  s.current_row = {r(QPalette::HighlightedText), r(QPalette::Highlight)};
  s.alternate_row = {r(QPalette::Text), r(QPalette::Base)};
  c.button = c.default_button = {r(QPalette::ButtonText), r(QPalette::Button)};
  c.reverse = {r(QPalette::HighlightedText), r(QPalette::Highlight)};
  c.flashing = {0xFFFFFF, 0x008000};
  s.button_theme = true;
  return s;
}
}  // namespace

ColourSchemeDialog::ColourSchemeDialog(ColourSets& sets, vestra::registry::Registry& reg,
                                       bool data_area, Picker picker, QWidget* parent)
    : QDialog(parent), sets_(sets), reg_(reg), picker_(std::move(picker)) {
  setObjectName("197");
  // editing_ is what the controls change. kept_ is what Cancel restores after an Apply.
  editing_ = kept_ = sets_.current();
  // The title shows the data area's set when the dialog opens for a data area that has a name.
  // Otherwise it shows "Default".
  scheme_name_ = (!data_area || sets_.data_area().empty())
                     ? QStringLiteral("Default")
                     : QString::fromLocal8Bit(sets_.data_area().c_str());
  setWindowTitle("Color - " + scheme_name_);
  auto* grid = new QGridLayout;
  for (int row = 0; row < kRowCount; ++row) {
    auto* label = new QLabel(QString::fromLatin1(kRows[row].label), this);
    grid->addWidget(label, row, 0);
    // Rows with a background get two buttons; the dim row gets one. Their object names are
    // "name/text" and "name/back", which colour_button() looks up.
    for (int side = 0; side < (kRows[row].has_background ? 2 : 1); ++side) {
      auto* b = new QPushButton(side ? tr("Background") : tr("Text"), this);
      b->setObjectName(QString::fromLatin1(kRows[row].name) + (side ? "/back" : "/text"));
      b->setAutoDefault(false);
      if (side == 0) label->setBuddy(b);
      // row and side are captured by value, so each button edits its own colour.
      connect(b, &QPushButton::clicked, this, [this, row, side] { pick(row, side == 1); });
      grid->addWidget(b, row, 1 + side);
    }
  }
  theme_ = new QCheckBox("XP Button Theme", this);
  theme_->setObjectName("button_theme");
  // Ticking the box changes the edited scheme and applies it at once.
  connect(theme_, &QCheckBox::toggled, this, [this](bool on) {
    editing_.button_theme = on;
    refresh_buttons();
    sets_.make_current(editing_);
  });
  grid->addWidget(theme_, kRowCount, 0, 1, 3);

  list_ = new QListWidget(this);
  list_->setObjectName("schemes");
  // Saved sets are listed first, followed by the four predefined names.
  for (const std::string& n : saved_scheme_names(reg_))
    list_->addItem(QString::fromLocal8Bit(n.c_str()));
  for (const char* n : {kDefaultSchemeName, kWindowsSchemeName, kScheme1Name, kScheme2Name})
    list_->addItem(QString::fromLatin1(n));
  // "Default" is not a subkey, so it is added at the top. A name that is already listed is not
  // added twice.
  if (list_->findItems(scheme_name_, Qt::MatchExactly).isEmpty())
    list_->insertItem(0, scheme_name_);
  list_->setCurrentItem(list_->findItems(scheme_name_, Qt::MatchExactly).value(0));
  connect(list_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { choose_scheme(item->text()); });
  save_as_ = new QPushButton("Save As", this);
  save_as_->setObjectName("save_as");
  delete_ = new QPushButton("Delete", this);
  delete_->setObjectName("delete");
  // Delete stays disabled until a deletable name is chosen.
  delete_->setEnabled(false);
  auto* apply = new QPushButton("Apply", this);
  apply->setObjectName("apply");
  connect(save_as_, &QPushButton::clicked, this, [this] { save_as(); });
  connect(delete_, &QPushButton::clicked, this, [this] { delete_selected(); });
  connect(apply, &QPushButton::clicked, this, [this] { this->apply(); });
  auto* side = new QVBoxLayout;
  side->addWidget(list_);
  side->addWidget(save_as_);
  side->addWidget(delete_);
  auto* top = new QHBoxLayout;
  top->addLayout(grid);
  top->addLayout(side);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->addButton(apply, QDialogButtonBox::ApplyRole);
  // OK applies the edited scheme; Cancel goes through reject() below.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    sets_.make_current(editing_);
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &ColourSchemeDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(buttons);
  // Asks with an input box, offering the proposed name. nullopt means the box was cancelled, which
  // ends save_as().
  ask_name = [this](const QString& proposed) -> std::optional<QString> {
    bool ok = false;
    const QString text = QInputDialog::getText(this, "Save Scheme As",
                                               "Scheme name:", QLineEdit::Normal, proposed, &ok);
    if (!ok) return std::nullopt;
    return text;
  };
  // Paints the colour buttons and sets the checkbox from the starting scheme.
  refresh_buttons();
}

QPushButton* ColourSchemeDialog::colour_button(const char* registry_name, bool background) const {
  // Returns null when the row has no such button, e.g. "dim/back".
  return findChild<QPushButton*>(QString::fromLatin1(registry_name) +
                                 (background ? "/back" : "/text"));
}

ColourRef* ColourSchemeDialog::colour_of(int row, bool background) {
  TerminalColours& c = editing_.colours;
  // Points into editing_, so writing through the result changes the edited scheme.
  ColourPair* pairs[] = {&c.normal,
                         nullptr,
                         &c.input_area,
                         &c.normal_data,
                         &c.static_data,
                         &editing_.current_row,
                         &editing_.alternate_row,
                         &c.button,
                         &c.default_button,
                         &c.reverse,
                         &c.flashing};
  // Dim has no pair, so its single colour is returned whether or not the background is asked for.
  if (row == 1) return &c.dim_text;
  return background ? &pairs[row]->background : &pairs[row]->text;
}

void ColourSchemeDialog::pick(int row, bool background) {
  ColourRef* colour = colour_of(row, background);
  std::optional<ColourRef> chosen;
  // An injected picker returns nullopt to cancel. The colour dialog signals a cancel with an
  // invalid colour instead.
  if (picker_) {
    chosen = picker_(*colour);
  } else {
    const QColor c = QColorDialog::getColor(qcolour(*colour), this);
    if (c.isValid()) chosen = ref_of(c);
  }
  if (!chosen) return;  // a cancelled picker keeps the colour
  *colour = *chosen;
  refresh_buttons();
  // Each change is applied immediately, before OK is pressed.
  sets_.make_current(editing_);
}

void ColourSchemeDialog::choose_scheme(const QString& name) {
  const std::string n = name.toStdString();
  // Delete is offered only for a name that is neither protected nor the dialog's own scheme.
  delete_->setEnabled(!is_protected_scheme_name(n) && name != scheme_name_);
  save_as_->setEnabled(true);
  // Predefined names are tried first, then the desktop's colours, then a stored set. "Default"
  // reads the "Color" key itself.
  if (auto predefined = predefined_scheme(n, editing_.button_theme)) {
    editing_ = *predefined;
  } else if (n == kWindowsSchemeName) {
    editing_ = desktop_scheme();
  } else {
    // A name with no key leaves editing_ as it was.
    load_scheme(reg_, n == "Default" ? std::string() : n, editing_);
  }
  refresh_buttons();
  sets_.make_current(editing_);
}

void ColourSchemeDialog::save_as() {
  QListWidgetItem* selected = list_->currentItem();
  QString proposed = selected ? selected->text() : QString();
  // Names starting with "*" belong to predefined schemes and are never proposed.
  if (proposed.startsWith('*')) proposed = "Custom Scheme";
  for (;;) {
    // Without ask_name, the save ends as if it had been cancelled.
    const std::optional<QString> answer = ask_name ? ask_name(proposed) : std::nullopt;
    if (!answer) return;
    // The answer is cut to 99 characters and then trimmed. An empty or protected name shows a
    // warning and asks again with the same proposal.
    const QString name = answer->left(99).trimmed();
    if (name.isEmpty()) {
      vestra::messages::show_notice("Scheme Save As", "Scheme name not valid",
                                    vestra::messages::Icon::Warning);
      continue;
    }
    if (is_protected_scheme_name(name.toStdString())) {
      vestra::messages::show_notice("Scheme Save AS", "Can't overwrite predefined color schemes!",
                                    vestra::messages::Icon::Warning);
      continue;
    }
    // A new name goes to the top of the list and is selected before the scheme is written under
    // it.
    if (list_->findItems(name, Qt::MatchExactly).isEmpty()) list_->insertItem(0, name);
    list_->setCurrentItem(list_->findItems(name, Qt::MatchExactly).value(0));
    save_scheme(reg_, name.toStdString(), editing_);
    return;
  }
}

void ColourSchemeDialog::delete_selected() {
  QListWidgetItem* item = list_->currentItem();
  if (!item) return;
  delete_scheme(reg_, item->text().toStdString());
  delete item;
  // Stays disabled until another deletable name is chosen.
  delete_->setEnabled(false);
}

void ColourSchemeDialog::apply() {
  // kept_ becomes the scheme that Cancel falls back to.
  kept_ = editing_;
  applied_ = true;
  sets_.make_current(editing_);
}

void ColourSchemeDialog::reject() {
  // After an Apply, Cancel restores the last applied scheme and ends as accepted. Without an
  // Apply, it rejects as usual.
  if (applied_) {
    // What was applied stays: the dialog ends as confirmed.
    sets_.make_current(kept_);
    accept();
    return;
  }
  QDialog::reject();
}

void ColourSchemeDialog::refresh_buttons() {
  for (int row = 0; row < kRowCount; ++row) {
    for (int side = 0; side < (kRows[row].has_background ? 2 : 1); ++side) {
      QPushButton* b = colour_button(kRows[row].name, side == 1);
      const QColor c = qcolour(*colour_of(row, side == 1));
      // Each button shows its colour as its background. Its label is white on dark colours
      // (lightness under 128) and black otherwise.
      b->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                           .arg(c.name(), c.lightness() < 128 ? "white" : "black"));
    }
  }
  // Signals are blocked so that setting the box doesn't run its toggled handler, which would
  // change and apply the scheme again.
  theme_->blockSignals(true);
  theme_->setChecked(editing_.button_theme);
  theme_->blockSignals(false);
  // While the theme draws the buttons their backgrounds are not ours to set.
  colour_button("button", true)->setEnabled(!editing_.button_theme);
  // The default button's text colour is locked too, while the ordinary button's text colour stays
  // editable.
  colour_button("defbutton", false)->setEnabled(!editing_.button_theme);
  colour_button("defbutton", true)->setEnabled(!editing_.button_theme);
}

}  // namespace veslink
