// ESC mnm, mns, mnh and mgv: the mail mark, the frame services, help files
// and the value queries.
#include <filesystem>

#include "client/protocol/interpreter.h"
#include "client/screen/cell_colour.h"
#include "client/screen/help_files.h"
#include "client/screen/screen_commands.h"
#include "client/screen/screen_model.h"
#include "platform/messages/message_box.h"

namespace veslink::screen_commands {

namespace {
namespace msg = vestra::messages;

// The data area (company) name becomes part of the title; a new name loads
// that area's colours.
void set_data_area(ScreenModel& m, std::string_view name, bool beta) {
  FrameTexts& f = m.frame;
  // The comparison is made before the name is overwritten. The frame is always marked changed,
  // since beta may differ, but the callback fires only for a new name.
  const bool changed = f.data_area != name;
  f.data_area = std::string(name);
  f.beta = beta;
  m.frame_changed();
  if (changed && m.services.data_area_changed) m.services.data_area_changed(name);
}

void set_status_message(ScreenModel& m, std::string_view text, bool raised, bool keep_raised) {
  // The message goes to the status bar of the frame that holds the window
  // with input; without such a window in a frame there is none to write to.
  ScreenWindow* w = m.current_window() ? m.current_window() : m.last_input_window();
  if (!w || !w->has_native() || (w->flags & window_flag::kNoFrame)) return;
  FrameTexts& f = m.frame;
  // When the new message asks to keep a raised one and the shown message is raised, nothing
  // changes, not even the text.
  if (keep_raised && f.status_raised) return;
  f.status_message = std::string(text);
  f.status_raised = raised;
  m.frame_changed();
}

}  // namespace

void mail_mark(ScreenModel& m, const GuiCall& call) {
  FrameTexts& f = m.frame;
  // Bit 1 of F clears the mark. Otherwise the mark is set, and the bell rings only when the mark
  // was off and bit 2 is clear. For example, F=0 with the mark off rings, F=2 does not, and a mark
  // already on never rings.
  if (call.params.F & 1) {
    f.mail_mark = false;
  } else {
    const bool was = f.mail_mark;
    f.mail_mark = true;
    if (!was && !(call.params.F & 2)) m.bell();
  }
  m.frame_changed();
}

void frame_services(ScreenModel& m, const GuiCall& call) {
  const CommandParams& p = call.params;
  // A call without a string acts as if the text were empty.
  const std::string_view text = call.string.value_or(std::string_view());
  // Bit 1 of H is the switch that several cases share: beta, status raised, or a bar shown.
  const bool on = (p.H & 1) != 0;
  FrameTexts& f = m.frame;
  ScreenServices& s = m.services;
  // Cases that break have only changed frame texts and are followed by frame_changed. Cases that
  // return either do their own notifying or touch no frame text.
  switch (p.F) {
    case 1: {
      // Only while the one program has no windows: the label belongs to the
      // tree the user starts from.
      const auto& programs = call.interpreter.programs.programs();
      // With zero or several programs the label is left as it is.
      if (programs.size() != 1) return;
      HostProgram* only = ScreenModel::host(programs.front().get());
      if (only && only->windows.empty() && s.set_root_label) s.set_root_label(text);
      return;
    }
    case 2:
      set_data_area(m, text, on);
      return;
    case 4:
      f.pane_104 = std::string(text);
      break;
    case 5:
      f.pane_103 = std::string(text);
      break;
    case 6:
      if (s.set_home_or_background) s.set_home_or_background(text);
      return;
    case 7:
      set_status_message(m, text, on, (p.H & 2) != 0);
      return;
    case 8:
      f.pane_106 = std::string(text);
      break;
    case 9:
      if (s.progress_window) s.progress_window(static_cast<int>(p.H));
      return;
    case 10:
      f.menu_bar_shown = on;
      break;
    case 11:
      f.toolbar_shown = on;
      break;
    case 12: {
      const std::string name = product_name_of(text);
      // The host's text is reduced to a product name, and an unchanged name is not shown again.
      if (name == f.product_name) return;
      f.product_name = name;
      m.ui().show_product_name(name);
      return;
    }
    case 13:
      f.status_bar_shown = on;
      break;
    case 14:
      // An unknown window id is ignored.
      if (ScreenWindow* w = m.find_window(p.I)) w->hot_keys = p.H;
      return;
    default:
      return;  // 3 and the rest do nothing
  }
  m.frame_changed();
}

void open_help(ScreenModel& m, const GuiCall& call) {
  m.open_help(call.string.value_or(std::string_view()), call.params.I);
}

void query_value(ScreenModel& m, const GuiCall& call) {
  const CommandParams& p = call.params;
  HostReplies& r = call.replies;
  ScreenUi& ui = m.ui();
  switch (p.F) {
    case 1:
      r.text_result(ui.program_directory());
      return;
    case 2: {
      ScreenWindow* w = m.find_window(p.I);
      // send_grid_view returns true when it has replied itself. Otherwise, or with no such window,
      // the host gets no result.
      if (w && m.services.send_grid_view && m.services.send_grid_view(*w, r)) return;
      r.no_result();
      return;
    }
    case 3: {
      const std::uint16_t code = static_cast<std::uint16_t>(p.C);
      // A code without a colour of its own opens the chooser at colour 0.
      const ColourRef initial = has_own_colour(code) ? colour_of_cell_code(code) : 0;
      const std::optional<ColourRef> chosen = ui.choose_colour(initial);
      // A cancelled chooser answers 0.
      r.number_result(chosen ? cell_code_of_colour(*chosen) : 0);
      return;
    }
    case 4: {
      const CellPixels c = ui.cell_pixels();
      long long value = 0;
      // M picks the metric. Any other value answers 0.
      switch (p.M) {
        case 1:
          value = c.cell_width;
          break;
        case 2:
          value = c.cell_height;
          break;
        case 3:
          value = ui.screen_width();
          break;
        case 4:
          value = ui.screen_height();
          break;
        case 5:
          value = ui.work_area_width();
          break;
        case 6:
          value = ui.work_area_height();
          break;
        default:
          break;
      }
      r.number_result(value);
      return;
    }
    case 5: {
      ScreenWindow* w = m.find_window(p.I);
      // An unknown window answers an empty title.
      r.text_result(w ? w->title : std::string());
      return;
    }
    default:
      r.no_result();
      return;
  }
}

}  // namespace veslink::screen_commands
