// The Fonts dialog (198) on the screen font or the terminal font: face,
// size, width, height and style. OK and Apply hand the new description to
// the caller, which stores it and lays every window out again.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "client/prefs/font_choice.h"

class QLineEdit;
class QListWidget;

namespace veslink {

class FontsDialog : public QDialog {
  Q_OBJECT
 public:
  // `terminal`: the terminal font (every family is offered), else the screen
  // font (variable-pitch families only).
  FontsDialog(const FontSpec& target, bool terminal, std::function<void(const FontSpec&)> apply,
              QWidget* parent = nullptr);

  QListWidget* faces() const { return faces_; }
  QListWidget* sizes() const { return sizes_; }

  void accept() override;

 private:
  void fill_sizes(const QString& face);
  void size_chosen(int row);
  void apply();

  FontSpec target_;
  bool terminal_;
  std::function<void(const FontSpec&)> apply_;
  std::vector<FontSize> size_list_;
  long pitch_family_ = 0;
  QListWidget* faces_;
  QListWidget* sizes_;
  QListWidget* styles_;
  QLineEdit* width_;
  QLineEdit* height_;
};

}  // namespace veslink
