// The heading step's view of the report: five report lines at a time, each
// with its check box, a vertical scroll bar through the lines and a
// horizontal one along them. A check belongs to its report line, not to the
// row it is shown in, so scrolling never moves a choice to another line.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QScrollBar;

namespace repscope::excel {

class HeadingLines : public QWidget {
 public:
  static constexpr int kRows = 5;
  explicit HeadingLines(QWidget* parent = nullptr);

  // The report lines, and the indexes of those checked.
  void set_lines(const std::vector<std::string>& lines, const std::vector<int>& checked);
  const std::vector<int>& checked() const { return checked_; }
  // Called whenever a check changes.
  std::function<void()> changed;

  QCheckBox* row(int i) const { return rows_[i]; }
  QScrollBar* vertical() const { return vertical_; }
  QScrollBar* horizontal() const { return horizontal_; }
  // The report line a row shows now, -1 for an empty row.
  int line_of(int row) const;

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void show_rows();
  void toggled(int row, bool on);
  int visible_columns() const;

  QCheckBox* rows_[kRows] = {};
  QScrollBar* vertical_;
  QScrollBar* horizontal_;
  std::vector<QString> lines_;
  std::vector<int> checked_;
  int longest_ = 0;
  bool showing_ = false;
};

}  // namespace repscope::excel
