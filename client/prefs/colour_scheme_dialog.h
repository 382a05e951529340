// The Color dialog (197): a colour button per attribute class, the button
// theme switch, and the schemes (saved ones and the predefined ones). Every
// change becomes current at once, so the open windows show it while the
// dialog is up; Cancel brings back what was current before.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "client/prefs/colour_sets.h"

class QCheckBox;
class QListWidget;
class QPushButton;

namespace veslink {

class ColourSchemeDialog : public QDialog {
  Q_OBJECT
 public:
  using Picker = std::function<std::optional<ColourRef>(ColourRef)>;
  // `data_area`: the data area's set, else the default set. `picker`: the
  // colour chooser (the platform's when empty).
  ColourSchemeDialog(ColourSets& sets, vestra::registry::Registry& reg, bool data_area,
                     Picker picker = {}, QWidget* parent = nullptr);

  QPushButton* colour_button(const char* registry_name, bool background) const;
  QListWidget* scheme_list() const { return list_; }

  // Asks a name for "Save As"; replaceable for tests.
  std::function<std::optional<QString>(const QString&)> ask_name;

  void reject() override;

 private:
  ColourRef* colour_of(int row, bool background);
  void pick(int row, bool background);
  void choose_scheme(const QString& name);
  void save_as();
  void delete_selected();
  void apply();
  void refresh_buttons();

  ColourSets& sets_;
  vestra::registry::Registry& reg_;
  Picker picker_;
  ColourScheme editing_;
  ColourScheme kept_;
  bool applied_ = false;
  QString scheme_name_;
  QCheckBox* theme_;
  QListWidget* list_;
  QPushButton* delete_;
  QPushButton* save_as_;
};

}  // namespace veslink
