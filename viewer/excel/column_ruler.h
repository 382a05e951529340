// Step 4 of the Basic wizard: report lines under a character ruler. A click
// adds a column break where it falls, a right-click on a break removes it,
// dragging a break moves it.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

namespace repscope::excel {

class ColumnRuler : public QWidget {
 public:
  ColumnRuler(std::vector<int>& breaks, QWidget* parent = nullptr);
  void set_lines(std::vector<std::string> lines);
  // The x of the middle of a column's left edge, for tests and painting.
  int x_of(int column) const;
  int column_width() const { return cw_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  int column_at(int x) const;
  int break_near(int x) const;  // index into breaks_, or -1
  void tidy();

  std::vector<int>& breaks_;
  std::vector<std::string> lines_;
  int cw_ = 8;
  int lh_ = 14;
  int dragging_ = -1;
};

}  // namespace repscope::excel
