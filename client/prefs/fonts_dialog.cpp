// The Fonts dialog.
#include "client/prefs/fonts_dialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/messages/message_box.h"

namespace veslink {

namespace {
long pitch_of(const QString& family) {
  // The pitch comes from the family in the font database, not from the target: a fixed-pitch
  // family gets the fixed and modern bits, and any other family gets variable pitch.
  return QFontDatabase::isFixedPitch(family) ? (kFixedPitch | kFamilyModern) : kVariablePitch;
}
}  // namespace

FontsDialog::FontsDialog(const FontSpec& target, bool terminal,
                         std::function<void(const FontSpec&)> apply, QWidget* parent)
    : QDialog(parent), target_(target), terminal_(terminal), apply_(std::move(apply)) {
  setObjectName("198");
  setWindowTitle("Fonts");
  // pitch_family_ follows the last size chosen and goes into the description at Apply.
  pitch_family_ = target_.pitch_family;
  faces_ = new QListWidget(this);
  faces_->setObjectName("1012");
  sizes_ = new QListWidget(this);
  sizes_->setObjectName("1016");
  styles_ = new QListWidget(this);
  styles_->setObjectName("1014");
  width_ = new QLineEdit(QString::number(target_.width), this);
  width_->setObjectName("1091");
  height_ = new QLineEdit(QString::number(target_.height), this);
  height_->setObjectName("1092");
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  for (const QString& f : families) {
    // The screen font's cells are measured as variable-pitch text.
    if (!terminal_ && QFontDatabase::isFixedPitch(f)) continue;
    faces_->addItem(f);
  }
  const QString face = QString::fromLocal8Bit(target_.face.c_str());
  // A target face the database does not list, matched without regard to case, is still offered as
  // the first row, so it can be selected below.
  if (faces_->findItems(face, Qt::MatchFixedString).isEmpty()) faces_->insertItem(0, face);
  styles_->addItems({"Bold", "Regular"});
  // Row 0 is Bold, so a weight of 700 or more starts on Bold.
  styles_->setCurrentRow(target_.weight >= 700 ? 0 : 1);

  auto* grid = new QGridLayout(this);
  auto labelled = [&](const char* text, QWidget* w, int row, int column) {
    auto* label = new QLabel(QString::fromLatin1(text), this);
    label->setBuddy(w);
    grid->addWidget(label, row, column);
    grid->addWidget(w, row + 1, column);
  };
  labelled("&Type Face:", faces_, 0, 0);
  labelled("&Size:", sizes_, 0, 1);
  labelled("St&yle:", styles_, 0, 2);
  labelled("&Width:", width_, 2, 1);
  labelled("&Height:", height_, 2, 2);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* apply_button = buttons->addButton("&Apply", QDialogButtonBox::ApplyRole);
  apply_button->setObjectName("1102");
  connect(apply_button, &QPushButton::clicked, this, [this] { this->apply(); });
  connect(buttons, &QDialogButtonBox::accepted, this, &FontsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &FontsDialog::reject);
  grid->addWidget(buttons, 4, 0, 1, 3);

  // The face and size signals are connected only after the lists are filled, so the selection
  // below is the first thing to fill the size list.
  connect(faces_, &QListWidget::currentTextChanged, this,
          [this](const QString& f) { fill_sizes(f); });
  connect(sizes_, &QListWidget::currentRowChanged, this, [this](int row) { size_chosen(row); });
  // Selecting the target face runs fill_sizes, which selects a row and so runs size_chosen. That
  // overwrites both fields and pitch_family_ with the list entry's values, which is why all three
  // are set again from the target just after.
  faces_->setCurrentItem(faces_->findItems(face, Qt::MatchFixedString).value(0));
  // The target's own size stays as it is until another size is chosen.
  width_->setText(QString::number(target_.width));
  height_->setText(QString::number(target_.height));
  pitch_family_ = target_.pitch_family;
}

void FontsDialog::fill_sizes(const QString& face) {
  const long pitch = pitch_of(face);
  const bool target_face =
      face.compare(QString::fromLocal8Bit(target_.face.c_str()), Qt::CaseInsensitive) == 0;
  if (QFontDatabase::isScalable(face)) {
    size_list_ = scalable_sizes(target_, pitch);
  } else {
    std::vector<long> heights;
    // smoothSizes gives point sizes, and they are used as the heights unchanged.
    for (int points : QFontDatabase::smoothSizes(face, QString()))
      heights.push_back(points);
    size_list_ = fixed_sizes(heights, target_, target_face, pitch);
  }
  // Signals stay blocked while the list is cleared and refilled, so no intermediate row reaches
  // size_chosen; only the final setCurrentRow does.
  sizes_->blockSignals(true);
  sizes_->clear();
  // Duplicates are never added, so at most one row matches the target's height and width; with no
  // match the first row is chosen.
  int selected = 0;
  for (std::size_t i = 0; i < size_list_.size(); ++i) {
    sizes_->addItem(QString::fromStdString(size_label(size_list_[i])));
    if (size_list_[i].height == target_.height && size_list_[i].width == target_.width)
      selected = static_cast<int>(i);
  }
  sizes_->blockSignals(false);
  sizes_->setCurrentRow(selected);
}

void FontsDialog::size_chosen(int row) {
  // Rows outside the list, such as -1 for no selection, change nothing.
  if (row < 0 || row >= static_cast<int>(size_list_.size())) return;
  const FontSize& s = size_list_[static_cast<std::size_t>(row)];
  width_->setText(QString::number(s.width));
  height_->setText(QString::number(s.height));
  pitch_family_ = s.pitch_family;
}

void FontsDialog::apply() {
  // The warning is only shown: the description is still made and handed on.
  if (warn_not_fixed(terminal_, pitch_family_))
    vestra::messages::show_notice("VESTRA", kNotFixedWarning, vestra::messages::Icon::None);
  const QListWidgetItem* face = faces_->currentItem();
  // With no face selected the target's face is kept. Both fields are trimmed, so "16 " counts as
  // 16, while any other non-digit gives 0. target_ is replaced, so later size lists use the
  // applied description.
  target_ = font_from_choices(
      face ? face->text().toStdString() : target_.face, height_->text().trimmed().toStdString(),
      width_->text().trimmed().toStdString(), styles_->currentRow() == 0, pitch_family_);
  if (apply_) apply_(target_);
}

void FontsDialog::accept() {
  // OK applies first, so the caller gets the description before the dialog closes.
  apply();
  QDialog::accept();
}

}  // namespace veslink
