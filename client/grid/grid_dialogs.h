// The two dialogs of the column menu: ColumnFilterDlg (182, "Column
// Filter": comparison, values, Match case, the filter mode and its two
// highlight colours) and HighlightRulesDlg (236, "Conditional
// Highlighting": four rules linked by "else", each with its text and
// background colour). Both check the value lists on OK and stay open when
// a list is refused.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <array>
#include <functional>
#include <optional>

#include "client/grid/grid_requests.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace veslink {

// A button showing a colour swatch with a small drop-down triangle; a click
// opens the colour picker (solid colours, the shared custom colours).
class ColourButton : public QPushButton {
  Q_OBJECT
 public:
  ColourButton(ColourRef colour, QWidget* parent);
  ColourRef colour() const { return colour_; }
  void set_colour(ColourRef c);
  // Replaces the picker (tests): the chosen colour, or nothing for Cancel.
  static std::function<std::optional<ColourRef>(ColourRef)> picker;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  ColourRef colour_;
};

class ColumnFilterDlg : public QDialog {
  Q_OBJECT
 public:
  ColumnFilterDlg(const DataGrid& g, const GridColumn& c, int level, QWidget* parent);
  FilterChoice choice() const { return choice_; }

  QComboBox* comparison() const { return comparison_; }
  QLineEdit* value() const { return value_; }
  QCheckBox* match_case() const { return match_case_; }
  QRadioButton* mode_button(int mode) const { return modes_[static_cast<std::size_t>(mode)]; }
  ColourButton* text_colour() const { return text_; }
  ColourButton* background_colour() const { return background_; }
  QPushButton* remove_filter() const { return remove_; }
  QPushButton* help_button() const { return help_button_; }
  // "&Help" (and F1): the help topic of the grid's filters.
  std::function<void()> help;

  void accept() override;

 private:
  void mode_chosen();

  QComboBox* comparison_;
  QLineEdit* value_;
  QCheckBox* match_case_;
  std::array<QRadioButton*, 3> modes_{};
  ColourButton* text_;
  ColourButton* background_;
  QPushButton* remove_;
  QPushButton* help_button_;
  FilterChoice choice_;
};

class HighlightRulesDlg : public QDialog {
  Q_OBJECT
 public:
  HighlightRulesDlg(const GridColumn& c, int level, QWidget* parent);
  HighlightChoice choice() const { return choice_; }

  struct Row {
    QComboBox* comparison;
    QLineEdit* value;
    ColourButton* text;
    ColourButton* background;
  };
  const Row& row(int i) const { return rows_[static_cast<std::size_t>(i)]; }
  QCheckBox* match_case() const { return match_case_; }
  QPushButton* help_button() const { return help_button_; }
  // "&Help" (and F1): the help topic of the grid's filters.
  std::function<void()> help;

  void accept() override;

 private:
  void update_enabling();
  QPushButton* help_button_;

  std::array<Row, kHighlightRules> rows_{};
  QCheckBox* match_case_;
  HighlightChoice choice_;
};

}  // namespace veslink
