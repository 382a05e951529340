// The steps of the Basic wizard.
#include "viewer/excel/basic_wizard.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>
#include <fstream>

#include "viewer/excel/column_ruler.h"
#include "viewer/excel/heading_lines.h"

namespace repscope::excel {

namespace {

// The view is read-only, unwrapped and in a fixed-width font, so a character's column on screen
// matches its column in the report line.
QPlainTextEdit* report_view(const char* name) {
  auto* view = new QPlainTextEdit;
  view->setObjectName(name);
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  return view;
}

// Auto-default is off, so focus on a button does not make Enter press it.
QPushButton* button(QBoxLayout* row, const char* text, const char* name) {
  auto* b = new QPushButton(text);
  b->setObjectName(name);
  b->setAutoDefault(false);
  row->addWidget(b);
  return b;
}

// A selection inside one line: its line, start column and text.
bool one_line_selection(QPlainTextEdit* view, int& line, int& column, std::string& text) {
  // A selection spanning two blocks is refused, so labels and fields come from one line; the
  // column is counted from the start of that line, and an empty text gives false.
  QTextCursor c = view->textCursor();
  if (!c.hasSelection()) return false;
  const QTextBlock first = view->document()->findBlock(c.selectionStart());
  const QTextBlock last = view->document()->findBlock(c.selectionEnd());
  if (first != last) return false;
  line = first.blockNumber();
  column = c.selectionStart() - first.position();
  text = c.selectedText().toStdString();
  return !text.empty();
}

// Only the indexes of the checked lines are kept in the settings; final_settings turns them into
// line texts.
class HeadingStep : public QWizardPage {
 public:
  HeadingStep(BasicExportWizard& w, BasicWizardSettings& s) : wizard_(w), settings_(s) {
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel("Check the lines to export as headings:"));
    lines_ = new HeadingLines;
    lines_->setObjectName("lines");
    column->addWidget(lines_);
    column->addStretch();
    lines_->changed = [this] { settings_.heading_indexes = lines_->checked(); };
  }
  // The lines are set again on each visit, since prepare may have reread the wizard's lines.
  void initializePage() override { lines_->set_lines(wizard_.lines(), settings_.heading_indexes); }

 private:
  BasicExportWizard& wizard_;
  BasicWizardSettings& settings_;
  HeadingLines* lines_;
};

class ColumnsStep : public QWizardPage {
 public:
  ColumnsStep(BasicExportWizard& w, BasicWizardSettings& s) : wizard_(w) {
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(
        "Click to add a column break, right-click a break to remove it, drag to move it."));
    ruler_ = new ColumnRuler(s.rows.column_breaks);
    ruler_->setObjectName("ruler");
    auto* scroll = new QScrollArea;
    scroll->setWidget(ruler_);
    column->addWidget(scroll);
  }
  void initializePage() override {
    // Only the first 60 lines are shown on the ruler; resizing it to its size hint lets the scroll
    // area scroll over all of them.
    ruler_->set_lines(std::vector<std::string>(
        wizard_.lines().begin(),
        wizard_.lines().begin() + std::min<std::size_t>(wizard_.lines().size(), 60)));
    ruler_->resize(ruler_->sizeHint());
  }

 private:
  BasicExportWizard& wizard_;
  ColumnRuler* ruler_;
};

class ExcludeStep : public QWizardPage {
 public:
  ExcludeStep(BasicExportWizard& w, BasicWizardSettings& s) : wizard_(w), settings_(s) {
    auto* column = new QVBoxLayout(this);
    view_ = report_view("lines");
    column->addWidget(view_);
    auto* row = new QHBoxLayout;
    auto* exclude = button(row, "&Exclude Line", "exclude");
    auto* undo = button(row, "&Undo", "undo");
    auto* clear = button(row, "C&lear All", "clear");
    column->addLayout(row);
    blank_ = new QCheckBox("&Remove blank lines");
    blank_->setObjectName("blank");
    column->addWidget(blank_);
    connect(exclude, &QPushButton::clicked, this, [this] {
      const QString text = view_->textCursor().selectedText();
      // A selection crossing a line break holds a paragraph separator in selectedText, so only a
      // non-empty selection within one line becomes an exclude text.
      if (text.isEmpty() || text.contains(QChar::ParagraphSeparator)) return;
      settings_.rows.exclude_texts.push_back(text.toStdString());
      show_lines();
    });
    connect(undo, &QPushButton::clicked, this, [this] {
      // Undo drops the most recently added text.
      if (!settings_.rows.exclude_texts.empty()) settings_.rows.exclude_texts.pop_back();
      show_lines();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
      settings_.rows.exclude_texts.clear();
      show_lines();
    });
    connect(blank_, &QCheckBox::toggled, this, [this](bool on) {
      settings_.rows.remove_blank_lines = on;
      show_lines();
    });
  }
  void initializePage() override {
    // setChecked emits toggled only when the state changes, and that handler already redraws; the
    // call after it covers an unchanged state and new lines.
    blank_->setChecked(settings_.rows.remove_blank_lines);
    show_lines();
  }

 private:
  // The view is rebuilt from the wizard's lines each time: a line holding any exclude text
  // anywhere is hidden, and with the option on, so is a line of only spaces and carriage returns.
  void show_lines() {
    QString text;
    for (const std::string& line : wizard_.lines()) {
      bool out = false;
      for (const std::string& e : settings_.rows.exclude_texts)
        if (line.find(e) != std::string::npos) out = true;
      if (settings_.rows.remove_blank_lines && line.find_first_not_of(" \r") == std::string::npos)
        out = true;
      if (!out) text += QString::fromStdString(line) + "\n";
    }
    view_->setPlainText(text);
  }

  BasicExportWizard& wizard_;
  BasicWizardSettings& settings_;
  QPlainTextEdit* view_;
  QCheckBox* blank_;
};

class MergeStep : public QWizardPage {
 public:
  MergeStep(BasicExportWizard& w, BasicWizardSettings& s) : wizard_(w), settings_(s) {
    auto* column = new QVBoxLayout(this);
    view_ = report_view("lines");
    column->addWidget(view_);
    auto* row = new QHBoxLayout;
    auto* select = button(row, "&Select", "select");
    auto* add = button(row, "&Add Column", "add");
    auto* remove_select = button(row, "Remove S&elect", "removeSelect");
    auto* remove_column = button(row, "Remove &Column", "removeColumn");
    auto* clear = button(row, "C&lear All", "clear");
    column->addLayout(row);
    items_ = new QListWidget;
    items_->setObjectName("items");
    column->addWidget(items_);
    connect(select, &QPushButton::clicked, this, [this] {
      int line = 0, col = 0;
      std::string text;
      // Select starts a new merge item from a one-line selection: its text is the label and its
      // start column is the item's column. The line is remembered so that Add Column takes fields
      // only from it.
      if (!one_line_selection(view_, line, col, text)) return;
      settings_.rows.merge_items.push_back(MergeItem{text, col, {}});
      label_line_ = line;
      show_items();
    });
    connect(add, &QPushButton::clicked, this, [this] {
      int line = 0, col = 0;
      std::string text;
      // Add Column needs a merge item and a selection in the line of the last Select; the field's
      // width is the selection's length, so "1234" selected at column 5 gives [5, 4].
      if (settings_.rows.merge_items.empty() || !one_line_selection(view_, line, col, text) ||
          line != label_line_) {
        show_error(this, "Please use select button to select text in same line first.");
        return;
      }
      settings_.rows.merge_items.back().fields.push_back(
          MergeField{col, static_cast<int>(QString::fromStdString(text).size())});
      show_items();
    });
    connect(remove_select, &QPushButton::clicked, this, [this] {
      // The list is rebuilt from merge_items in order, so row i is item i; with no row selected,
      // nothing is removed.
      const int at = items_->currentRow();
      if (at >= 0 && at < static_cast<int>(settings_.rows.merge_items.size()))
        settings_.rows.merge_items.erase(settings_.rows.merge_items.begin() + at);
      show_items();
    });
    connect(remove_column, &QPushButton::clicked, this, [this] {
      // Without a selected row, the last item is used; its most recently added field is dropped,
      // and an item without fields is left as it is.
      const int at = items_->currentRow() >= 0
                         ? items_->currentRow()
                         : static_cast<int>(settings_.rows.merge_items.size()) - 1;
      if (at >= 0 && at < static_cast<int>(settings_.rows.merge_items.size()) &&
          !settings_.rows.merge_items[at].fields.empty())
        settings_.rows.merge_items[at].fields.pop_back();
      show_items();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
      settings_.rows.merge_items.clear();
      show_items();
    });
  }
  void initializePage() override {
    // The merge view shows every line unfiltered, excluded lines included.
    QString text;
    for (const std::string& line : wizard_.lines())
      text += QString::fromStdString(line) + "\n";
    view_->setPlainText(text);
    show_items();
  }

 private:
  void show_items() {
    // Each entry reads as the label, the column and then each field's start and width, for example
    // "ACCT (column 0) [5, 4]".
    items_->clear();
    for (const MergeItem& m : settings_.rows.merge_items) {
      QString text = QString("%1 (column %2)").arg(QString::fromStdString(m.label)).arg(m.column);
      for (const MergeField& f : m.fields)
        text += QString(" [%1, %2]").arg(f.start).arg(f.width);
      items_->addItem(text);
    }
  }

  BasicExportWizard& wizard_;
  BasicWizardSettings& settings_;
  QPlainTextEdit* view_;
  QListWidget* items_;
  int label_line_ = -1;
};

class FormatStep : public QWizardPage {
 public:
  explicit FormatStep(BasicWizardSettings& s) : settings_(s) {
    auto* column = new QVBoxLayout(this);
    formatted_ = new QCheckBox("Produce &Formatted Output");
    formatted_->setObjectName("formatted");
    options_ = new QCheckBox("Remove \"&Options Selected\" Section");
    options_->setObjectName("options");
    column->addWidget(formatted_);
    column->addWidget(options_);
    column->addStretch();
    // Each box writes to the settings as soon as it is toggled.
    connect(formatted_, &QCheckBox::toggled, this,
            [this](bool on) { settings_.rows.formatted = on; });
    connect(options_, &QCheckBox::toggled, this,
            [this](bool on) { settings_.rows.remove_options_selected = on; });
  }
  void initializePage() override {
    // The boxes are set from the settings on each visit, so values put into the settings elsewhere
    // show here.
    formatted_->setChecked(settings_.rows.formatted);
    options_->setChecked(settings_.rows.remove_options_selected);
  }

 private:
  BasicWizardSettings& settings_;
  QCheckBox *formatted_, *options_;
};

}  // namespace

BasicExportWizard::BasicExportWizard(vestra::registry::Registry& registry,
                                     const std::string& template_root,
                                     BasicWizardSettings& settings, int current_page,
                                     int total_pages, std::string text_path,
                                     std::function<std::string(int, int)> make_text,
                                     QWidget* parent)
    : ExportWizard(registry, template_root, settings.pages, settings.template_name, current_page,
                   total_pages, 7, parent),
      settings_(settings),
      text_path_(std::move(text_path)) {
  // prepare writes the text of pages from to to through make_text, then reads it back; a make_text
  // failure is returned unchanged, and lines_ is replaced only once the file has been opened.
  prepare = [this, make_text](int from, int to) {
    std::string message = make_text(from, to);
    if (!message.empty()) return message;
    std::ifstream in(text_path_, std::ios::binary);
    if (!in) return "Can't read file (" + text_path_ + "). (Method:loadHeaderFile)";
    lines_.clear();
    std::string line;
    // At most kShownLines lines are kept; a trailing carriage return is stripped, and a leading
    // form feed is removed while the rest of that line stays.
    while (static_cast<int>(lines_.size()) < kShownLines && std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Page breaks are not report lines.
      if (!line.empty() && line.front() == '\f') line.erase(0, 1);
      lines_.push_back(line);
    }
    return std::string();
  };
  add_step(new HeadingStep(*this, settings_), ids::IDD_BASIC_HEADING, "Choose Heading Lines");
  add_step(new ColumnsStep(*this, settings_), ids::IDD_BASIC_COLUMNS,
           "Select Report Columns to Export");
  add_step(new ExcludeStep(*this, settings_), ids::IDD_EXCLUDE, "Exclude Lines from Export");
  add_step(new MergeStep(*this, settings_), ids::IDD_MERGE, "Merge Header Sections into Rows");
  add_step(new FormatStep(settings_), ids::IDD_BASIC_FORMAT, "Format Report Output");
  mark_saved();
}

BasicSettings BasicExportWizard::final_settings() const {
  BasicSettings s = settings_.rows;
  s.heading_lines.clear();
  for (int i : settings_.heading_indexes)
    if (i >= 0 && i < static_cast<int>(lines_.size())) s.heading_lines.push_back(lines_[i]);
  return s;
}

}  // namespace repscope::excel
