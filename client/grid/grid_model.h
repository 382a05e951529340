// The data grid's own state: per grid the visible row slots of every column,
// the current row, the row flags of the highlight modes, the user's sort
// order and filter mode; per column its title, width, place in the header,
// filter and highlight rules. The host owns the rows; this holds only what
// is on show and what the user asked for, with the cell operations the host's
// commands call. Plain data and rules, no windows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/screen/cell_colour.h"

namespace veslink {

struct ScreenField;
class DataGrid;

struct GridCell {
  std::string text;
  std::uint16_t colour = 0;      // a cell colour code with bit 15, else 0 (the scheme's)
  std::uint16_t background = 0;  // the same for the background
};

struct HighlightRule {
  int op = 0;  // comparison code (value_list.h); 0 ends the list, -1 to be cleared
  std::string value;
  ColourRef text = 0;               // black
  ColourRef background = 0xFFFFFF;  // white
};

inline constexpr int kHighlightRules = 4;
inline constexpr int kSortSlots = 5;
// The images of a header item (`UpdateHeaderImage`), by their bitmap numbers.
enum class HeaderImage {
  None = 0,
  Ascending = 186,
  Descending = 187,
  Funnel = 188,
  FunnelAscending = 189,
  FunnelDescending = 190
};

class GridColumn {
 public:
  GridColumn(ScreenField& field, int rows);

  ScreenField* field = nullptr;  // the column field; none once it went
  DataGrid* grid = nullptr;
  int column_id = 0;  // the field's cell column: the key of every saved setting
  std::string title;
  int filter_op = 0;  // 0 none, -1 to be cleared by the next filter request
  std::string filter_value;
  std::array<HighlightRule, kHighlightRules> rules{};
  int display_position = 0;
  int host_sort = 0;  // the host's direction: 1, -1, 0
  int width = 0;      // pixels
  int copy_row = -1;  // the cell shown inverted while a copy click is held
  int addressed_row = 0;
  std::vector<GridCell> cells;  // index 0 is row 1

  int rows() const { return static_cast<int>(cells.size()); }
  // `SetCellText`: row < 0 and id < 0 mean "not given"; no text keeps the old.
  bool set_cell_text(int row, int id, std::uint16_t colour, std::uint16_t background,
                     std::optional<std::string_view> text);
  // The text stored at the addressed row with default colours (`DisplayColumn`).
  void set_addressed_text(std::string_view text);
  // The rule list: rules in use stand before the first rule with operator 0.
  int rules_in_use() const;
  bool has_condition() const { return filter_op != 0 || rules[0].op != 0; }
};

struct SortSlot {
  GridColumn* column = nullptr;  // none: the order ends here
  std::uint8_t direction = 0;    // 1 ascending, 0 descending
};

class DataGrid {
 public:
  DataGrid(ScreenField& field, int rows);

  ScreenField* field = nullptr;
  int rows = 0;  // R: the field's lines less the header line
  int current_row = 0;
  int indicator = 50;  // the position indicator, 1 to 100
  // Columns in the order they were made; `header` in display order.
  std::vector<GridColumn*> columns;
  std::vector<GridColumn*> header;
  std::array<SortSlot, kSortSlots> sort{};
  int filter_mode = 0;
  std::vector<int> row_flags;  // only in filter modes 1 and 2
  ColourRef highlight_text = 0x0000FF;
  ColourRef highlight_background = 0xFFFFFF;
  std::optional<std::string> saved_layout;
  bool view_changed = false;  // sort or filter changed since the view was loaded
  // The window's initial view applies to each column as it arrives, until
  // the user changes something.
  bool initial_view = false;

  // Clamped as the host's commands want them; each says whether anything changed.
  void set_current_row(int row);
  void shift_rows(int first, int last, bool up);
  void clear_rows(int first, int last);
  bool set_row_flag(int index, bool on);
  void set_filter_mode(int mode);
  bool flagged(int row) const;  // row 1..R

  int sort_direction_of(const GridColumn& c) const;  // 1, -1, 0 (`UpdateHeaderImage`'s d)
  HeaderImage header_image(const GridColumn& c) const;
  bool sorted() const { return sort[0].column != nullptr; }
  int sort_length() const;
  GridColumn* column_by_id(int id) const;
  GridColumn* column_of(const ScreenField& f) const;
  // Inserts the column into the header before the first item with a greater
  // display position (ties go after) and returns its index.
  int insert_in_header(GridColumn& c);
  void remove_column(GridColumn& c);
  // Pixels from the left of the first column to the left of `c`.
  int left_of(const GridColumn& c) const;
  int total_width() const;
};

// Text as the host's cells keep it: at most 1023 characters, then trailing
// characters up to blank removed.
std::string cell_text_of(std::string_view text);

}  // namespace veslink
