// The steps of the Full wizard.
#include "viewer/excel/full_wizard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace repscope::excel {

namespace {

// Looks only in the first section with this path; add_column never creates a second section for a
// path it already holds, so that first match is the one that matters.
bool has_column(const FullSettings& s, const std::string& path, const std::string& column) {
  for (const Section& sec : s.chosen)
    if (sec.path == path)
      return std::find(sec.columns.begin(), sec.columns.end(), column) != sec.columns.end();
  return false;
}

// Keeps the chosen order: a new column goes to the end of its section, and a section not yet
// chosen goes to the end of chosen, which is the order the row file joins sections in. Adding
// "detail/line"/"qty" twice leaves it once.
void add_column(FullSettings& s, const std::string& path, const std::string& column) {
  if (has_column(s, path, column)) return;
  for (Section& sec : s.chosen)
    if (sec.path == path) {
      sec.columns.push_back(column);
      return;
    }
  s.chosen.push_back(Section{path, {column}});
}

// Asks for a non-empty column list rather than a non-empty chosen, so sections left without
// columns don't count.
bool any_column(const FullSettings& s) {
  return std::any_of(s.chosen.begin(), s.chosen.end(),
                     [](const Section& sec) { return !sec.columns.empty(); });
}

// The columns step shows a tree of the listed sections on the left, with paths as top items and
// columns as their children, and the chosen "path/column" entries on the right; each button
// between them edits settings_.rows and then redraws the list.
class ColumnsStep : public QWizardPage {
 public:
  ColumnsStep(FullExportWizard& w, FullWizardSettings& s) : wizard_(w), settings_(s) {
    auto* grid = new QGridLayout(this);
    tree_ = new QTreeWidget;
    tree_->setObjectName("sections");
    tree_->setHeaderHidden(true);
    tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    chosen_ = new QListWidget;
    chosen_->setObjectName("columns");
    chosen_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* buttons = new QVBoxLayout;
    auto make = [&](const char* text, const char* name) {
      auto* b = new QPushButton(text);
      b->setObjectName(name);
      b->setAutoDefault(false);
      buttons->addWidget(b);
      return b;
    };
    auto* add = make("&Add >", "add");
    auto* add_all = make("Add A&ll >>", "addAll");
    auto* remove = make("< &Remove", "remove");
    auto* remove_all = make("<< Remo&ve All", "removeAll");
    buttons->addStretch();
    grid->addWidget(tree_, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->addWidget(chosen_, 0, 2);
    connect(add, &QPushButton::clicked, this, [this] {
      // A selected column adds itself under its parent's path; a selected section adds all of its
      // columns. Selecting a section together with some of its columns is harmless, since
      // add_column drops repeats.
      for (QTreeWidgetItem* item : tree_->selectedItems()) {
        if (item->parent()) {
          add_column(settings_.rows, item->parent()->text(0).toStdString(),
                     item->text(0).toStdString());
        } else {
          for (int i = 0; i < item->childCount(); ++i)
            add_column(settings_.rows, item->text(0).toStdString(),
                       item->child(i)->text(0).toStdString());
        }
      }
      show_chosen();
    });
    // Adds in the tree's order: sections as listed, columns as first seen.
    connect(add_all, &QPushButton::clicked, this, [this] {
      for (const Section& sec : wizard_.tree())
        for (const std::string& c : sec.columns)
          add_column(settings_.rows, sec.path, c);
      show_chosen();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
      for (QListWidgetItem* item : chosen_->selectedItems()) {
        // The path and column come from the item's data, not its text: in "detail/line/qty" the
        // path itself holds "/", so the text can't be split back reliably.
        const std::string path = item->data(Qt::UserRole).toString().toStdString();
        const std::string column = item->data(Qt::UserRole + 1).toString().toStdString();
        for (Section& sec : settings_.rows.chosen)
          if (sec.path == path) std::erase(sec.columns, column);
      }
      // A section whose last column went is dropped, so chosen keeps no empty section after a
      // removal.
      std::erase_if(settings_.rows.chosen, [](const Section& s) { return s.columns.empty(); });
      show_chosen();
    });
    connect(remove_all, &QPushButton::clicked, this, [this] {
      settings_.rows.chosen.clear();
      show_chosen();
    });
  }
  // Rebuilt from wizard_.tree() each time the step is entered, so it shows the sections as last
  // listed.
  void initializePage() override {
    tree_->clear();
    for (const Section& sec : wizard_.tree()) {
      auto* top = new QTreeWidgetItem(tree_, {QString::fromStdString(sec.path)});
      for (const std::string& c : sec.columns)
        new QTreeWidgetItem(top, {QString::fromStdString(c)});
      top->setExpanded(true);
    }
    show_chosen();
  }
  bool validatePage() override {
    // Refuses to leave the step with no column chosen.
    if (!any_column(settings_.rows)) {
      show_error(this, "Please select columns.");
      return false;
    }
    return true;
  }

 private:
  // Each entry keeps its path and column in UserRole and UserRole + 1 for the remove button.
  void show_chosen() {
    chosen_->clear();
    for (const Section& sec : settings_.rows.chosen)
      for (const std::string& c : sec.columns) {
        auto* item = new QListWidgetItem(QString::fromStdString(sec.path + "/" + c), chosen_);
        item->setData(Qt::UserRole, QString::fromStdString(sec.path));
        item->setData(Qt::UserRole + 1, QString::fromStdString(c));
      }
  }

  FullExportWizard& wizard_;
  FullWizardSettings& settings_;
  QTreeWidget* tree_;
  QListWidget* chosen_;
};

class FormatStep : public QWizardPage {
 public:
  explicit FormatStep(FullWizardSettings& s) : settings_(s) {
    auto* column = new QVBoxLayout(this);
    per_line_ = new QRadioButton("&One output line per report line");
    per_line_->setObjectName("perLine");
    merge_ =
        new QRadioButton("&Merge report lines to produce one output line per report detail line.");
    merge_->setObjectName("merge");
    names_ = new QCheckBox("&Include field names in output.");
    names_->setObjectName("names");
    formatted_ = new QCheckBox("&Produce formatted output.");
    formatted_->setObjectName("formatted");
    for (QWidget* w : std::initializer_list<QWidget*>{per_line_, merge_, names_, formatted_})
      column->addWidget(w);
    column->addStretch();
    // Only merge_ is connected: both radio buttons share this page as parent, so Qt's
    // auto-exclusivity unchecks merge_ when per_line_ is checked, and that toggled(false) clears
    // merge_lines.
    connect(merge_, &QRadioButton::toggled, this,
            [this](bool on) { settings_.rows.merge_lines = on; });
    connect(names_, &QCheckBox::toggled, this,
            [this](bool on) { settings_.rows.field_names = on; });
    connect(formatted_, &QCheckBox::toggled, this,
            [this](bool on) { settings_.rows.formatted = on; });
  }
  // Setting the widgets can fire their toggled handlers, which only write back the values just
  // read from the settings.
  void initializePage() override {
    (settings_.rows.merge_lines ? merge_ : per_line_)->setChecked(true);
    names_->setChecked(settings_.rows.field_names);
    formatted_->setChecked(settings_.rows.formatted);
  }
  bool validatePage() override {
    // The same check as the columns step, with a message that names step 3, where columns are
    // chosen.
    if (!any_column(settings_.rows)) {
      show_error(this, "Please select columns in step 3.");
      return false;
    }
    return true;
  }

 private:
  FullWizardSettings& settings_;
  QRadioButton *per_line_, *merge_;
  QCheckBox *names_, *formatted_;
};

}  // namespace

FullExportWizard::FullExportWizard(
    vestra::registry::Registry& registry, const std::string& template_root,
    FullWizardSettings& settings, int current_page, int total_pages,
    std::function<std::string(int, int, std::vector<Section>&)> make_tree, QWidget* parent)
    : ExportWizard(registry, template_root, settings.pages, settings.template_name, current_page,
                   total_pages, 4, parent),
      settings_(settings) {
  // prepare fills tree_ with the sections of pages from to to and returns make_tree's message.
  prepare = [this, make_tree](int from, int to) { return make_tree(from, to, tree_); };
  // Adds the columns step and then the format step, both working on the settings_ the wizard
  // holds.
  add_step(new ColumnsStep(*this, settings_), ids::IDD_FULL_COLUMNS,
           "Select Report Columns to Export");
  add_step(new FormatStep(settings_), ids::IDD_FULL_FORMAT, "Choose Report Output Format");
  mark_saved();
}

}  // namespace repscope::excel
