// CPrinterSheet: the property sheet of the Print command with its pages
// General (220), Advanced (221), Print Report Setting (235) and Information
// (222), and the Default Setting dialog (219) that stores the layout as a
// printer's, report's or width's set.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "viewer/print/sheet_rules.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;

namespace repscope::print {

// What the sheet shows around the settings.
struct SheetContext {
  std::string title;
  int width = 0;
  int known_pages = 1;
  std::vector<std::string> printers;  // CUPS' destinations
};

class CPrinterSheet : public QDialog {
  Q_OBJECT
 public:
  CPrinterSheet(vestra::registry::Registry& registry, SheetContext context,
                QWidget* parent = nullptr);

  // The values as they stand (valid once accepted).
  SheetChoice choice() const;
  // The layout set now chosen for the printer (what the Information page describes).
  const ChosenLayout& chosen() const { return chosen_; }

  void accept() override;
  // Dialog 219: stores the layout under `which`; "" or the message shown.
  std::string save_default(LayoutSource which);

 private:
  void load_layout(const PrintLayout& layout);
  PrintLayout layout() const;
  void printer_changed();
  void unit_changed();
  void refresh_information();
  void open_default_dialog();

  vestra::registry::Registry& registry_;
  SheetContext context_;
  ChosenLayout chosen_;
  bool inches_ = true;
  QTabWidget* tabs_;
  // General
  QComboBox* printer_;
  QComboBox* orientation_;
  QLineEdit* copies_;
  QComboBox* scaling_;
  QLineEdit* from_;
  QLineEdit* to_;
  // Advanced
  QFontComboBox* font_;
  QLineEdit* font_size_;
  QLineEdit* line_height_;
  QComboBox* orientation2_;
  QComboBox* unit_;
  QLineEdit* margins_[4];  // top, bottom, left, right
  QCheckBox* colour_;
  QComboBox* scaling2_;
  // Print Report Setting
  QComboBox* mode_;
  QSpinBox* per_job_;
  QCheckBox* queue_;
  QCheckBox* monitor_;
  // Information
  QPlainTextEdit* information_;
  // Kept from the stored set: the sheet has no fields for them.
  std::string footer_, header_;
};

}  // namespace repscope::print
