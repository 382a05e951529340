// GridHeader: the header control of a data grid. One section per column in
// display order, clickable (the column menu), movable by drag and drop and
// resizable; each section draws its column's sort and filter image on the
// right of its title.
#pragma once

#include <QHeaderView>
#include <QStandardItemModel>
#include <optional>
#include <vector>

#include "client/grid/grid_model.h"

namespace veslink {

class GridHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit GridHeader(QWidget* parent);
  // Sections again from the grid's header order, widths, titles, images.
  void rebuild(const DataGrid& g);
  GridColumn* column_at_visual(int visual) const;
  int visual_of(const GridColumn* c) const;
  // The tool tip over viewport x: the title of the section there (at most
  // 79 characters) and the section's left edge; nothing outside the
  // sections or for an empty title.
  struct Tip {
    QString text;
    int left = 0;
  };
  std::optional<Tip> tip_at(int x) const;

 protected:
  void paintSection(QPainter* p, const QRect& rect, int logical) const override;
  bool viewportEvent(QEvent* e) override;

 private:
  QStandardItemModel model_;
  std::vector<GridColumn*> columns_;  // by logical index (= display order after rebuild)
  std::vector<HeaderImage> images_;
};

// Draws one of the header images (triangles and funnel) into `box`.
void paint_header_image(QPainter& p, const QRect& box, HeaderImage image);

}  // namespace veslink
