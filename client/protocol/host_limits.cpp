// The messages of the host limits and their once-per-run rule.
#include "client/protocol/host_limits.h"

#include <string>

#include "client/protocol/interpreter.h"
#include "client/settings/client_texts.h"
#include "platform/messages/message_box.h"

namespace veslink {

std::string_view host_limit_message(HostLimit limit) {
  switch (limit) {
    case HostLimit::CommandString:
      return "The host sent a command text longer than 4 MB; the rest of it was left out.";
    case HostLimit::WindowTitle:
      return "The host sent a window title longer than 1,000 characters; it was cut.";
    case HostLimit::Windows:
      return "The host asked for more than 250 windows at once; the windows beyond were not "
             "made.";
    case HostLimit::FieldsPerWindow:
      return "The host asked for more than 10,000 fields in one window; the fields beyond were "
             "not made.";
    case HostLimit::Fields:
      return "The host asked for more than 50,000 fields at once; the fields beyond were not made.";
  }
  return {};
}

void report_host_limit(Interpreter& in, HostLimit limit) {
  const std::uint32_t bit = 1u << static_cast<unsigned>(limit);
  if (in.host_limits_shown & bit) return;
  in.host_limits_shown |= bit;
  auto show = [text = std::string(host_limit_message(limit))] {
    vestra::messages::show_notice(kClientCaption, text, vestra::messages::Icon::Warning);
  };
  // Shown inside the byte loop the box would hold the host's data back
  // until the user answers it; the host went past a limit, not the session.
  if (in.ui.later) {
    in.ui.later(show);
  } else {
    show();
  }
}

}  // namespace veslink
