// The grid's windows offscreen: host bytes build a grid in a real host
// window; QTest clicks, double clicks, the wheel, header clicks, the column
// menu and both dialogs filled by keys act while an input wait runs, and
// the bytes sent to the host are checked. Also the painted rows, a dragged
// and a resized column saved as "DataGrid", the navigation bar and the
// progress window's Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "client/grid/field_data_grid.h"
#include "client/grid/grid_column_win.h"
#include "client/grid/grid_dialogs.h"
#include "client/grid/grid_header.h"
#include "client/grid/grid_ids.h"
#include "client/grid/grid_layer.h"
#include "client/grid/grid_progress_win.h"
#include "client/grid/qt_grid_ui.h"
#include "client/grid/screen_views.h"
#include "client/grid/view_menu.h"
#include "client/prefs/display_style.h"
#include "client/protocol/host_commands.h"
#include "client/protocol/interpreter.h"
#include "client/screen/field_controls.h"
#include "client/screen/field_layer.h"
#include "client/screen/grid_navigation_bar.h"
#include "client/screen/key_wait.h"
#include "client/screen/push_button.h"
#include "client/screen/qt_screen_ui.h"
#include "client/screen/saved_window_size.h"
#include "client/screen/screen_commands.h"
#include "client/screen/screen_model.h"
#include "client/screen/screen_win.h"
#include "client/screen/scrolling_area.h"
#include "client/screen/vestra_mdi_win.h"
#include "client/terminal/char_screen.h"
#include "client/terminal/function_keys.h"
#include "platform/registry/registry.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/temp_dir.h"

namespace veslink {
namespace {

#define ESC "\x1b"
namespace ids = grid_ids;

// Window 10 (tag "cust/browse", grid menus) with grid 50 of five rows at
// 1,2 and columns 51 "Name" (id 1), 52 "City" (id 12), 53 "Total" (id 30),
// each with its column menu; push button 30 so that action waits take
// menu commands.
class GridWindows : public ::testing::Test {
 protected:
  explicit GridWindows(bool navigation = false) : navigation_(navigation) {
    CellMetrics m;
    m.screen_char_width = 7;
    m.screen_line_height = 16;
    m.cell_height = 20;
    style_.set_metrics(m);
    // Set as main_'s central widget, so main_ owns and deletes it.
    area_ = new QMdiArea;
    main_.setCentralWidget(area_);
    main_.resize(1100, 800);
    QtScreenHooks h;
    h.first_show = [this] { main_.show(); };
    ui_ = std::make_unique<QtScreenUi>(model_, main_, *area_, reg_, style_, std::move(h));
    model_.set_ui(ui_.get());
    model_.set_registry(&reg_);
    QtFieldHooks fh;
    fh.navigation_bar = [this] { return navigation_; };
    fields_ = std::make_unique<QtFieldUi>(model_.fields(), style_, std::move(fh));
    // The field layer's key waits run on the model's key queue, and a cancel from the interpreter
    // ends the field layer's pending requests.
    layer().set_ui(fields_.get());
    layer().wait_for_events = [this] { return wait_for_key_event(model_.keys); };
    in_.ui.cancel_input_requests = [this] { layer().cancel_requests(); };
    in_.message_buffer.allocate();
    // Every byte for the host is appended to sent_; returning true reports it as sent.
    in_.ui.send_byte = [this](std::uint8_t b) {
      sent_ += static_cast<char>(b);
      return true;
    };
    screen_commands::install(in_.routes, model_);
    grids_.set_registry(&reg_);
    grids_.install();
    QtGridHooks gh;
    gh.navigation_bar = [this] { return navigation_; };
    gh.take_copy_mode = [this] { return fields_->take_copy_field(); };
    gh.main_window = [this] { return static_cast<QWidget*>(&main_); };
    gh.send_interrupt = [this] { send_interrupt(in_); };
    gh.protocol_level = [this] { return in_.programs.level(); };
    grid_ui_ = std::make_unique<QtGridUi>(grids_, style_, std::move(gh));
    grids_.set_ui(grid_ui_.get());
    // The host's progress commands open, step and close the grid UI's progress window.
    model_.services.progress_window = [this](int kind) { grid_ui_->progress(kind); };
    main_.show();
    main_.activateWindow();
    // The window must be active before keys and clicks are sent to it.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&main_));
    feed(ESC "mpi1P3F\r" ESC "mcw10I60W20H65536F\r" ESC "mtw10I;cust/browse\r" ESC "maw10I\r" ESC
             "mcf10P30I3T10W5X15Y;OK\r" ESC "mcf10P50I10T40W1X2Y6H\r" ESC
             "mcf10P51I11T10W1X2Y50M524288F;Name\r" ESC "mcf10P52I11T8W12X2Y50M524288F;City\r" ESC
             "mcf10P53I11T10W30X2Y50M655360F;Total\r");
    // Column 52 gets the texts "City 1" to "City 5", one per row, which the editor, clipboard and
    // painting checks read.
    for (int r = 1; r <= 5; ++r)
      feed(ESC "muf10P52I" + std::to_string(r) + "Y;City " + std::to_string(r) + "\r");
    // The bytes produced by the setup are discarded.
    take_sent();
  }
  // Teardown runs against the build order: requests are cancelled and hooks cleared, then each UI
  // is detached from its model before it is destroyed. The members then go in reverse of their
  // declaration.
  ~GridWindows() override {
    in_.programs.clear();
    layer().cancel_requests();
    layer().wait_for_events = nullptr;
    layer().set_ui(nullptr);
    layer().grid = {};
    grids_.set_ui(nullptr);
    grid_ui_.reset();
    fields_.reset();
    model_.set_ui(nullptr);
    ui_.reset();
  }

  FieldLayer& layer() { return model_.fields(); }
  void feed(std::string_view bytes) {
    in_.feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // Lets Qt handle the window work that the bytes caused before the test looks at it.
    QApplication::processEvents();
  }
  // The user's step goes on a zero timer, so it runs from the event loop of the wait that feed
  // starts, not before that wait. After five seconds the guard cancels the requests, so a wait
  // that never ends fails the test instead of hanging it.
  void during(std::string_view bytes, std::function<void()> user) {
    QTimer::singleShot(0, &main_, std::move(user));
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [this] {
      ADD_FAILURE() << "the wait did not end";
      layer().cancel_requests();
    });
    guard.start(5000);
    feed(bytes);
    // However the wait ended, no key wait may still be running.
    EXPECT_FALSE(model_.keys.waiting());
  }
  std::string take_sent() { return std::exchange(sent_, {}); }
  ScreenField* field(std::uint32_t n) {
    return ScreenModel::find_field(*model_.find_window(10), 0, n);
  }
  DataGrid& grid() { return *grids_.grid_of(*field(50)); }
  GridColumn& column(std::uint32_t n) { return *grids_.column_of(*field(n)); }
  FieldDataGrid* window() { return grid_ui_->window_of(grid()); }
  GridColumnWin* column_win(std::uint32_t n) { return window()->column_win(column(n)); }
  // A point in row `row` (1-based), `x` pixels into the column.
  QPoint cell(int row, int x = 10) { return QPoint(x, (row - 1) * 17 + 5); }
  std::string saved_layout() {
    std::string text;
    (void)reg_.get_string(vestra::registry::Hive::CurrentUser, window_settings_key("cust/browse"),
                          "DataGrid", text);
    return text;
  }
  // Runs `act` on the next modal dialog once it is shown (looked for every
  // 10 ms, for at most three seconds).
  template <typename Dialog>
  void when_shown(std::function<void(Dialog&)> act) {
    // Parented to main_, so it is freed with the window even if it never stops.
    auto* poll = new QTimer(&main_);
    // Shared so the count lasts across calls of the copied lambda; 300 tries 10 ms apart make
    // three seconds.
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, act] {
      auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      // No dialog yet: try again on the next tick.
      if (!d && ++*tries < 300) return;
      poll->stop();
      poll->deleteLater();
      if (!d) {
        ADD_FAILURE() << "no dialog";
        return;
      }
      act(*d);
    });
    poll->start(10);
  }

  // Declaration order is construction order: dir_ before reg_, which uses its path; screen_ and
  // keys_ before in_; in_ before model_; model_ before grids_.
  bool navigation_;
  DisplayStyle style_;
  vestra::test::TempDir dir_;
  vestra::registry::Registry reg_{vestra::registry::Locations::single(dir_.path())};
  CharScreen screen_;
  FunctionKeys keys_;
  Interpreter in_{screen_, keys_};
  ScreenModel model_{in_};
  GridLayer grids_{model_};
  QMainWindow main_;
  QMdiArea* area_;
  std::unique_ptr<QtScreenUi> ui_;
  std::unique_ptr<QtFieldUi> fields_;
  std::unique_ptr<QtGridUi> grid_ui_;
  std::string sent_;
};

TEST_F(GridWindows, HeaderAndColumnsInDisplayOrder) {
  ASSERT_TRUE(window());
  GridHeader* header = window()->header();
  ASSERT_EQ(header->count(), 3);
  EXPECT_EQ(header->model()->headerData(0, Qt::Horizontal).toString(), "Name");
  EXPECT_EQ(header->model()->headerData(2, Qt::Horizontal).toString(), "Total");
  EXPECT_EQ(header->height(), 20) << "the header is h + 4 high";
  // Column windows stand side by side in header order, each at the sum of the widths before it, 20
  // pixels down, below the header.
  EXPECT_EQ(column_win(51)->x(), 0);
  EXPECT_EQ(column_win(52)->x(), column(51).width);
  EXPECT_EQ(column_win(53)->x(), column(51).width + column(52).width);
  EXPECT_EQ(column_win(52)->y(), 20);
  EXPECT_TRUE(window()->vertical_bar()) << "no navigation bar when the option is off";
  EXPECT_EQ(window()->vertical_bar()->minimum(), 1);
  // A thumb command for grid 50 moves the bar to 100.
  feed(ESC "mrt10P50I100H\r");
  EXPECT_EQ(window()->vertical_bar()->value(), 100);
}

TEST_F(GridWindows, PaintedRowsTakeTheirColours) {
  // Row 2 becomes current, and row 4 of column 52 gets its own colour code.
  feed(ESC "mrc10P50I2Y\r" ESC "muf10P52I4Y33823C;Red\r");
  const QImage shot = column_win(52)->grab().toImage();
  const FieldScheme s = field_scheme(style_.colours());
  // Samples 8 pixels down in each 17-pixel row, 4 pixels from the column's right edge.
  auto at = [&](int row) { return shot.pixelColor(column(52).width - 4, (row - 1) * 17 + 8); };
  auto q = [](ColourRef c) { return QColor(red_of(c), green_of(c), blue_of(c)); };
  // Rows 1, 3 and 5 show the normal data background, and row 2 the current row's.
  EXPECT_EQ(at(1), q(s.classes.normal_data.background));
  EXPECT_EQ(at(2), q(s.current_row.background));
  EXPECT_EQ(at(3), q(s.classes.normal_data.background));
  EXPECT_EQ(at(5), q(s.classes.normal_data.background));
  // Row 4 has its own text colour: red text on the alternate row colour.
  EXPECT_EQ(at(4), q(s.alternate_row.background));
}

TEST_F(GridWindows, ClicksAndDoubleClicksOnCells) {
  // x 10 in a column is window column 10 / 7 + 1; row 2 is window row 1 + 2.
  during(ESC "mib10P\r",
         [this] { QTest::mouseClick(column_win(52), Qt::LeftButton, {}, cell(2)); });
  EXPECT_EQ(take_sent(), "\x1bnmr52I2X3Y\r");
  // Column 53, row 5, x 20: 20 / 7 + 1 = 3, and data row 5 is window row 6.
  during(ESC "mib10P\r",
         [this] { QTest::mouseDClick(column_win(53), Qt::LeftButton, {}, cell(5, 20)); });
  EXPECT_EQ(take_sent(), "\x1bnmR3X6Y\r") << "a double click has no target";
}

TEST_F(GridWindows, TheCellEditorStandsOverItsCell) {
  QRect editor, cell;
  // The input command for column 52 row 3 opens the editor while the wait runs, and every check
  // runs inside that wait.
  during(ESC "mid10P52I3Y\r", [&] {
    ScreenWin* view = QtScreenUi::view_of(*model_.find_window(10));
    // The editor is found by its object name among the view's children.
    auto* e = view ? view->findChild<QLineEdit*>("edit 52") : nullptr;
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text(), "City 3") << "it starts with the cell's text";
    editor = e->geometry();
    // The cell in view coordinates: row 3 starts at 2 * 17 = 34 in the column window, and the
    // editor starts 2 pixels above that, is 16 + 4 high and is one pixel narrower than the column.
    cell = QRect(column_win(52)->mapTo(view, QPoint(0, 2 * 17 - 2)),
                 QSize(column(52).width - 1, 16 + 4));
    QTest::keyClicks(e, "Oslo");
    QTest::keyClick(e, Qt::Key_Return);
  });
  EXPECT_EQ(editor, cell);
  // Return ends the input: the text goes to the host and into the cell, cells[2] being row 3.
  EXPECT_EQ(take_sent(), "\x1bnd52I10P;Oslo\r");
  EXPECT_EQ(column(52).cells[2].text, "Oslo");
}

TEST_F(GridWindows, CopyFieldCopiesTheCellUnderThePointer) {
  // With copy mode armed, a press on a cell copies its text.
  fields_->arm_copy_field();
  QTest::mousePress(column_win(52), Qt::LeftButton, {}, cell(2));
  EXPECT_EQ(QApplication::clipboard()->text(), "City 2");
  EXPECT_EQ(column(52).copy_row, 2) << "shown inverted while the button is held";
  QTest::mouseRelease(column_win(52), Qt::LeftButton, {}, cell(2));
  EXPECT_EQ(column(52).copy_row, -1);
  EXPECT_FALSE(fields_->copy_field_armed()) << "the mode ends with the click";
  // An empty cell empties the clipboard.
  fields_->arm_copy_field();
  // Row 4 of column 51 was never given a text.
  QTest::mouseClick(column_win(51), Qt::LeftButton, {}, cell(4));
  EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
  EXPECT_EQ(take_sent(), "") << "nothing reaches the host";
}

TEST_F(GridWindows, TheWheelAndTheScrollBar) {
  // 256 is the 0x100 flag under which the events tests send scrolling to the host as requests.
  feed(ESC "muw10I256F\r");
  during(ESC "mib10P\r", [this] {
    QWidget* c = column_win(51);
    // One notch back (-120) is line down, request 2S for grid 50.
    QWheelEvent down(QPointF(5, 5), c->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(c, &down);
  });
  EXPECT_EQ(take_sent(), "\x1bnt50I2S\r");
  // A page step down on the bar is request 4S.
  during(ESC "mib10P\r",
         [this] { window()->vertical_bar()->triggerAction(QAbstractSlider::SliderPageStepAdd); });
  EXPECT_EQ(take_sent(), "\x1bnt50I4S\r");
}

TEST_F(GridWindows, HeaderClickSortsThroughTheColumnMenu) {
  std::vector<std::string> offered;
  // menu_answer is handed the column's menu, and its return value is the chosen command. Here it
  // records each entry, marking disabled ones with " (off)", and chooses new descending.
  grid_ui_->menu_answer = [&offered](GridColumn&, QMenu& menu) {
    for (QAction* a : menu.actions())
      offered.push_back(a->text().toStdString() + (a->isEnabled() ? "" : " (off)"));
    return ids::kNewDescending;
  };
  during(ESC "mib10P\r", [this] {
    GridHeader* h = window()->header();
    // Clicks 5 pixels into section 1, the City column, 52.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionPosition(1) + 5, h->height() / 2));
  });
  // One column, descending: 52I0F.
  EXPECT_EQ(take_sent(), "\x1bno\r\x1bno52I0F\r\x1bno1F\r");
  // All four entries are enabled.
  EXPECT_EQ(offered, (std::vector<std::string>{"&Sort", "&Filter", "&Highlight", "&Aggregates"}));
  EXPECT_EQ(grid().header_image(column(52)), HeaderImage::Descending);
}

TEST_F(GridWindows, FilterDialogFilledByKeys) {
  vestra::test::ScriptedMessages boxes;
  grid_ui_->menu_answer = [](GridColumn&, QMenu&) { return ids::kFilter; };
  // The dialog is modal, so it is filled from a timer while the wait that opened the menu runs.
  when_shown<ColumnFilterDlg>([&boxes](ColumnFilterDlg& d) {
    EXPECT_EQ(d.windowTitle(), "Column Filter - City");
    EXPECT_EQ(d.comparison()->currentText(), "EQUAL TO");
    // In mode 0 the colour buttons are off.
    EXPECT_FALSE(d.text_colour()->isEnabled());
    // BETWEEN with one value is refused and the dialog stays.
    d.comparison()->setCurrentIndex(9);
    QTest::keyClicks(d.value(), "1");
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(boxes.texts().size(), 1u);
    // The value becomes "1, 5", two values.
    QTest::keyClicks(d.value(), ", 5");
    QTest::mouseClick(d.match_case(), Qt::LeftButton);
    // Mode 1, a highlight mode, turns the text colour on.
    QTest::mouseClick(d.mode_button(1), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(d.text_colour()->isEnabled());
    QTest::keyClick(&d, Qt::Key_Return);
  });
  during(ESC "mib10P\r", [this] { grid_ui_->open_column_menu(column(52), QPoint(10, 10)); });
  // Mode 1 opens the block as "\enf1S"; 37 is op 5 with the 0x20 bit, 5 being the comparison that
  // refused a single value.
  EXPECT_EQ(take_sent(), "\x1bnf1S\r\x1bnf52I37F;1, 5\r\x1bnf1F\r");
  // The only box shown is the one from the refusal.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].caption, "1");
  EXPECT_EQ(grid().filter_mode, 1);
  // In the highlight mode each of the five rows gets a mark entry.
  EXPECT_EQ(grid().row_flags.size(), 5u);
  EXPECT_EQ(grid().header_image(column(52)), HeaderImage::Funnel);
}

TEST_F(GridWindows, HighlightDialogFilledByKeys) {
  grid_ui_->menu_answer = [](GridColumn&, QMenu&) { return ids::kHighlight; };
  // Every colour button picks 0x00FF00 (65280) without a dialog.
  ColourButton::picker = [](ColourRef) { return std::optional<ColourRef>(0x00FF00); };
  when_shown<HighlightRulesDlg>([](HighlightRulesDlg& d) {
    EXPECT_EQ(d.windowTitle(), "Conditional Highlighting - Total");
    EXPECT_FALSE(d.row(1).comparison->isEnabled()) << "the row above is not complete";
    // A value completes row 0 and enables row 1.
    QTest::keyClicks(d.row(0).value, "100");
    EXPECT_TRUE(d.row(1).comparison->isEnabled());
    // Row 0's text colour becomes the picked 65280, and its background stays 16777215 (0xFFFFFF).
    QTest::mouseClick(d.row(0).text, Qt::LeftButton);
    d.row(1).comparison->setCurrentIndex(3);   // GREATER THAN, no value: not kept
    d.row(2).comparison->setCurrentIndex(13);  // CONTAINS (level 3)
    QTest::keyClicks(d.row(2).value, "x");
    QTest::keyClick(&d, Qt::Key_Return);
  });
  during(ESC "mib10P\r", [this] { grid_ui_->open_column_menu(column(53), QPoint(10, 10)); });
  // Cleared so that no later test inherits the picker.
  ColourButton::picker = nullptr;
  // Row 1 has no value and is dropped; rows 0 and 2 go out as op 1 and op 7, each with its
  // colours.
  EXPECT_EQ(take_sent(),
            "\x1bnf\r\x1bnf53I1F65280C16777215B;100\r\x1bnf53I7F0C16777215B;x\r\x1bnf1F\r");
  EXPECT_EQ(column(53).rules_in_use(), 2);
}

TEST_F(GridWindows, DraggedAndResizedColumnsAreSaved) {
  GridHeader* h = window()->header();
  h->moveSection(2, 0);  // as a drag of "Total" to the front
  QApplication::processEvents();
  // Each entry is id/width followed by a blank, in the new display order.
  EXPECT_EQ(saved_layout(), "30/" + std::to_string(column(53).width) + " 1/" +
                                std::to_string(column(51).width) + " 12/" +
                                std::to_string(column(52).width) + " ");
  EXPECT_EQ(column_win(53)->x(), 0);
  EXPECT_EQ(h->model()->headerData(0, Qt::Horizontal).toString(), "Total");
  // After the move, display place 2 is City, column 52, which is resized to 150.
  h->resizeSection(h->logicalIndex(2), 150);
  // The width and the layout are checked after a button release over the header, the end of a
  // drag.
  QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(column(52).width, 150);
  EXPECT_NE(saved_layout().find(" 12/150 "), std::string::npos);
  EXPECT_EQ(column_win(52)->width(), 150);
}

TEST_F(GridWindows, ProgressWindowCancelInterruptsTheHost) {
  // The grid is sorted so that the Cancel below can be seen to clear the sort.
  grid().sort[0] = {&column(51), 1};
  // 1H opens the progress window, titled "Sorting...".
  feed(ESC "mns9F1H\r");
  GridProgressWin* p = grid_ui_->progress_window();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->windowTitle(), "Sorting...");
  feed(ESC "mns9F3H\r");
  EXPECT_EQ(grid_ui_->progress_window(), p) << "one at a time";
  // The bar starts at 1: 19 steps reach 20, and the 20th step goes back to 1.
  for (int i = 0; i < 19; ++i)
    p->step();
  EXPECT_EQ(p->bar()->value(), 20);
  p->step();
  EXPECT_EQ(p->bar()->value(), 1) << "back to the start";
  model_.set_current_window(model_.find_window(10));
  // Cancel sends the single interrupt byte "\x10", clears the grid's sort and closes the window.
  QTest::mouseClick(p->cancel_button(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(take_sent(), "\x10");
  EXPECT_FALSE(grid().sorted());
  EXPECT_FALSE(grid_ui_->progress_window());
  feed(ESC "mns9F3H\r");
  ASSERT_TRUE(grid_ui_->progress_window()) << "the next one opens at once";
  EXPECT_EQ(grid_ui_->progress_window()->windowTitle(), "Filtering...");
  // 0H closes it.
  feed(ESC "mns9F0H\r");
  EXPECT_FALSE(grid_ui_->progress_window());
}

TEST_F(GridWindows, SaveScreenViewDialogAndTheViewMenu) {
  ScreenViews views(grids_);
  // The name dialog runs modally here, and when_shown types the name from a timer.
  views.ask_name = [this](const std::string& current) -> std::optional<std::string> {
    SaveScreenViewDlg dialog(current, &main_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.name();
  };
  grid().sort[0] = {&column(52), 1};
  when_shown<SaveScreenViewDlg>([](SaveScreenViewDlg& d) {
    EXPECT_EQ(d.windowTitle(), "Save Screen View");
    QTest::keyClicks(d.edit(), "By city");
    QTest::keyClick(&d, Qt::Key_Return);
  });
  // save_as stores the sort under the view's own key: "12/1 " is column id 12 ascending, with its
  // trailing blank.
  ASSERT_TRUE(views.save_as(*model_.find_window(10)));
  std::string sort;
  ASSERT_TRUE(reg_.get_string(vestra::registry::Hive::CurrentUser,
                              window_settings_key("cust/browse", "By city"), "SortCols", sort)
                  .ok());
  EXPECT_EQ(sort, "12/1 ");
  model_.set_current_window(model_.find_window(10));
  QMenu menu;
  // The View menu for the current window lists the saved view after its fixed entries.
  fill_view_menu(menu, model_, grids_, views);
  std::vector<std::string> texts;
  for (QAction* a : menu.actions())
    if (!a->isSeparator())
      texts.push_back(a->text().toStdString() + (a->isEnabled() ? "" : " (off)"));
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "&Save As", "D&elete Current View", "Make Current View The &Default",
                       "&Restore Column Size/Position", "Restore Standard &View", "By city"}));
  // Choosing the standard view from the menu clears the sort and tells the host.
  during(ESC "mib10P\r", [&menu] {
    for (QAction* a : menu.actions())
      if (a->text() == "Restore Standard &View") a->trigger();
  });
  // An empty sort block: the standard view has no sort.
  EXPECT_EQ(take_sent(), "\x1bno\r\x1bno1F\r");
  EXPECT_FALSE(grid().sorted());
}

// While the browser pane is shown the View menu browses it too: opened by
// Alt+V on the shown window, a click on Back runs the main frame's command.
TEST_F(GridWindows, TheViewMenuBrowsesTheShownPane) {
  ScreenViews views(grids_);
  bool pane_shown = false;
  std::vector<int> run;
  // The two callbacks report whether the browser pane is shown and run a main-frame command by its
  // id.
  add_view_menus(main_.menuBar(), model_, grids_, views, nullptr,
                 {[&] { return pane_shown; }, [&](int id) { run.push_back(id); }});
  model_.set_current_window(model_.find_window(10));  // a window with a grid
  main_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main_));
  main_.activateWindow();
  QTest::qWaitForWindowActive(&main_);
  auto open_menu = [&]() -> QMenu* {
    // Alt+V on the main window opens the View menu as the active popup.
    QTest::keyClick(main_.windowHandle(), Qt::Key_V, Qt::AltModifier);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  };
  auto texts = [](QMenu& menu) {
    QStringList out;
    for (QAction* a : menu.actions())
      if (!a->isSeparator()) out << a->text();
    return out;
  };
  QMenu* menu = open_menu();
  ASSERT_TRUE(menu);
  EXPECT_FALSE(texts(*menu).contains("Back")) << "no pane shown, no browser entries";
  menu->close();
  pane_shown = true;
  menu = open_menu();
  ASSERT_TRUE(menu);
  const QStringList shown = texts(*menu);
  // The browser entries run from Back up to "Restore Standard &View".
  EXPECT_EQ(shown.mid(shown.indexOf("Back")),
            (QStringList{"Back", "Forward", "Home", "Refresh", "Stop", "Restore Standard &View"}));
  QAction* back = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == "Back") back = a;
  ASSERT_TRUE(back);
  // A mouse click at the centre of the entry in the open popup.
  QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(back).center());
  EXPECT_EQ(run, (std::vector<int>{32855}));
}

// A view's saved size is given to the frame when the view loads, and the
// grid takes the extra width; a size below the computed one is refused; a
// user's resize then belongs to the view on show.
TEST_F(GridWindows, AViewsSavedSizeWidensTheFrameAndTheGrid) {
  ScreenWindow& w = *model_.find_window(10);
  ScreenViews views(grids_);
  // Views hand their saved size to the frame through this hook.
  views.apply_frame_size = [](ScreenWindow& win, SavedSize size) {
    if (VestraMDIWin* f = QtScreenUi::frame_of(win))
      f->take_view_size(QSize(size.width, size.height));
  };
  VestraMDIWin* frame = QtScreenUi::frame_of(w);
  ASSERT_TRUE(frame);
  // The frame starts at its computed size, and the saved sizes are set relative to it.
  const QSize computed = frame->computed_size();
  ASSERT_EQ(frame->size(), computed);
  const int grid_width = window()->width();
  auto set_size = [this](const char* view, QSize size) {
    ASSERT_TRUE(reg_.set_string(vestra::registry::Hive::CurrentUser,
                                window_settings_key("cust/browse", view), "WindowSize",
                                std::to_string(size.width()) + "/" + std::to_string(size.height()))
                    .ok());
  };
  // Wide is larger both ways; Narrow is one pixel narrower, though 50 taller.
  set_size("Wide", computed + QSize(120, 30));
  set_size("Narrow", computed + QSize(-1, 50));
  model_.set_current_window(&w);
  // Each load runs inside a wait on window 10.
  during(ESC "mib10P\r", [&] { views.load(w, "Wide"); });
  EXPECT_EQ(frame->size(), computed + QSize(120, 30));
  EXPECT_GE(frame->x(), 0);
  EXPECT_GE(frame->y(), 0);
  EXPECT_EQ(window()->width(), grid_width + 120) << "the grid takes the extra width";
  during(ESC "mib10P\r", [&] { views.load(w, "Narrow"); });
  EXPECT_EQ(frame->size(), computed + QSize(120, 30)) << "narrower than computed: refused";
  // A resize by the user after the Narrow load widens the grid by the same 60 and is stored under
  // Narrow, the view loaded last.
  frame->resize(computed + QSize(60, 0));
  QApplication::processEvents();
  EXPECT_EQ(window()->width(), grid_width + 60);
  EXPECT_EQ(read_window_size(reg_, "cust/browse", "Narrow")->width, computed.width() + 60)
      << "stored in the view on show, not the standard view";
}

// Over the header the tip is the item's title, at the item's left edge.
TEST_F(GridWindows, HeaderItemsShowTheirTitlesAsTips) {
  GridHeader* header = window()->header();
  // The viewport position of City's section, found from its display place.
  const int city =
      header->sectionViewportPosition(header->logicalIndex(header->visual_of(&column(52))));
  const std::optional<GridHeader::Tip> tip = header->tip_at(city + 5);
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->text, "City");
  EXPECT_EQ(tip->left, city);
  EXPECT_FALSE(header->tip_at(header->length() + 50)) << "beyond the last item";
  // A tooltip event at the same point shows the same title.
  QHelpEvent help(QEvent::ToolTip, QPoint(city + 5, 3),
                  header->viewport()->mapToGlobal(QPoint(city + 5, 3)));
  QApplication::sendEvent(header->viewport(), &help);
  EXPECT_EQ(QToolTip::text(), "City");
  QToolTip::hideText();
}

// "&Help" of both dialogs, by F1 or a click, opens the desktop help file.
TEST_F(GridWindows, DialogsHelpOpensTheDesktopHelpFile) {
  // A help file in a temporary manuals directory, named in the local machine's registry.
  const std::string dir = dir_.path() + "/manuals";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/desktop.chm") << "help";
  ASSERT_TRUE(reg_.set_string(vestra::registry::Hive::LocalMachine,
                              "Software\\VESTRA\\User Manuals", "INSTALL_DIR", dir)
                  .ok());
  std::vector<std::string> opened;
  // The opener records each path and reports success.
  ui_->document_opener = [&opened](const std::string& path) {
    opened.push_back(path);
    return true;
  };
  grid_ui_->menu_answer = [](GridColumn&, QMenu&) { return ids::kFilter; };
  when_shown<ColumnFilterDlg>([](ColumnFilterDlg& d) {
    EXPECT_EQ(d.help_button()->text(), "&Help");
    // F1 asks for help, and Escape then closes the dialog without a choice.
    QTest::keyClick(&d, Qt::Key_F1);
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  during(ESC "mib10P\r", [this] {
    grid_ui_->open_column_menu(column(52), QPoint(10, 10));
    // The dialog sent nothing, so a click on a cell is what ends the wait.
    QTest::mouseClick(column_win(52), Qt::LeftButton, {}, cell(2));
  });
  grid_ui_->menu_answer = [](GridColumn&, QMenu&) { return ids::kHighlight; };
  when_shown<HighlightRulesDlg>([](HighlightRulesDlg& d) {
    // Here the Help button is clicked instead of F1.
    QTest::mouseClick(d.help_button(), Qt::LeftButton);
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  during(ESC "mib10P\r", [this] {
    grid_ui_->open_column_menu(column(52), QPoint(10, 10));
    QTest::mouseClick(column_win(52), Qt::LeftButton, {}, cell(2));
  });
  // Both dialogs open the same file, once each.
  EXPECT_EQ(opened, (std::vector<std::string>{dir + "/desktop.chm", dir + "/desktop.chm"}));
}

// The pointer over the grid ends a button's hover highlight; the middle
// button on a grid is Enter.
TEST_F(GridWindows, PointerOverTheGridAndTheMiddleButton) {
  ScreenWin* view = QtScreenUi::view_of(*model_.find_window(10));
  auto* button = view->findChild<HostPushButton*>("button 30");
  ASSERT_TRUE(button);
  // Moving the pointer onto push button 30 turns its hover on.
  QEnterEvent over(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
  QApplication::sendEvent(button, &over);
  ASSERT_TRUE(button->mouse_over());
  // Entering the grid window turns the hover off.
  QEnterEvent into_grid(QPointF(5, 5), QPointF(5, 5), window()->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(window(), &into_grid);
  EXPECT_FALSE(button->mouse_over());
  // A middle click on a cell sends only "\r", as Enter does.
  during(ESC "mib10P\r",
         [this] { QTest::mouseClick(column_win(53), Qt::MiddleButton, {}, cell(3)); });
  EXPECT_EQ(take_sent(), "\r");
}

class GridNavigation : public GridWindows {
 protected:
  // The same fixture with the navigation bar option on.
  GridNavigation() : GridWindows(true) {}
};

TEST_F(GridNavigation, TheBarsButtonsScroll) {
  GridNavigationBar* bar = window()->navigation_bar();
  ASSERT_TRUE(bar);
  // With the thumb at 1, the top, Previous Page is off and Next Page is on.
  feed(ESC "mrt10P50I1H\r");
  EXPECT_FALSE(bar->button(GridNavigationBar::PreviousPage)->isEnabled());
  EXPECT_TRUE(bar->button(GridNavigationBar::NextPage)->isEnabled());
  during(ESC "mib10P\r",
         [bar] { QTest::mouseClick(bar->button(GridNavigationBar::NextPage), Qt::LeftButton); });
  // Next Page sends the page-down key "\x1bK".
  EXPECT_EQ(take_sent(), "\x1bK");
  EXPECT_FALSE(bar->button(GridNavigationBar::Find)->isEnabled()) << "no column shows a direction";
  // Column 52 shows ascending (1S), which enables Find.
  feed(ESC "muf10P52I1S\r");
  EXPECT_TRUE(bar->button(GridNavigationBar::Find)->isEnabled());
}

// A scrolling area gets the same bar; its buttons scroll the area.
TEST_F(GridNavigation, AScrollingAreaHasTheBarToo) {
  // Field 60 becomes a scrolling area in window 10.
  feed(ESC "mcf10P60I5T30W2X10Y5H\r");
  ScreenWin* view = QtScreenUi::view_of(*model_.find_window(10));
  auto* area = view->findChild<ScrollingAreaWin*>("area 60");
  ASSERT_TRUE(area);
  // With the bar, the area has no scroll bar.
  EXPECT_FALSE(area->scroll_bar());
  GridNavigationBar* bar = area->navigation_bar();
  ASSERT_TRUE(bar);
  feed(ESC "mrt10P60I1H\r");
  EXPECT_FALSE(bar->button(GridNavigationBar::PreviousPage)->isEnabled());
  EXPECT_TRUE(bar->button(GridNavigationBar::NextPage)->isEnabled());
  EXPECT_FALSE(bar->button(GridNavigationBar::Find)->isEnabled());
  model_.set_current_window(model_.find_window(10));
  during(ESC "mib10P\r",
         [bar] { QTest::mouseClick(bar->button(GridNavigationBar::NextPage), Qt::LeftButton); });
  EXPECT_EQ(take_sent(), "\x1bK");
  during(ESC "mib10P\r",
         [bar] { QTest::mouseClick(bar->button(GridNavigationBar::End), Qt::LeftButton); });
  // Split into two literals: written as one, \x1bE would be read as a single hex escape, because E
  // is a hex digit.
  EXPECT_EQ(take_sent(),
            "\x1b"
            "E");
}

}  // namespace
}  // namespace veslink
