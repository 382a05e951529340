// Launch requests from local programs to the host.
#include "client/services/dde_launch.h"

#include "client/protocol/interpreter.h"
#include "client/settings/client_texts.h"
#include "platform/messages/message_box.h"

namespace veslink {

namespace {
// Comparison ignores case for ASCII letters only; every other byte must match exactly.
bool same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto l = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (l(a[i]) != l(b[i])) return false;
  }
  return true;
}
constexpr std::int16_t kExitCode = -27;
constexpr std::int16_t kLaunchCode = -24;
}  // namespace

bool DdeLaunchServer::accepts(std::string_view service, std::string_view topic) const {
  // Both names must match, and the accepting hook must be set and return true.
  return same(service, kDdeServiceName) && same(topic, kDdeSystemTopic) && hooks_.accepting &&
         hooks_.accepting();
}

bool DdeLaunchServer::execute(std::string_view data) {
  constexpr std::string_view kLaunch = "launch ";
  // The prefix "launch " is matched with case and its one blank. Further leading blanks are
  // dropped, and at most kLaunchCommandMax bytes are kept, replacing any earlier stored request.
  if (data.substr(0, kLaunch.size()) != kLaunch) return false;
  std::string_view line = data.substr(kLaunch.size());
  while (!line.empty() && line.front() == ' ')
    line.remove_prefix(1);
  stored_ = std::string(line.substr(0, kLaunchCommandMax));
  return true;
}

void DdeLaunchServer::act() {
  const bool waiting = hooks_.wait_running && hooks_.wait_running();
  // The question is asked only when an input wait is running and earlier launches are still
  // pending.
  if (in_.programs.launches_pending() > 0 && waiting) {
    vestra::messages::Request r;
    r.caption = kClientCaption;
    r.text =
        "A new application is about to be launched while\na previously launched application is "
        "still active.\n\nExit the current launched application first?";
    r.icon = vestra::messages::Icon::Question;
    r.buttons = vestra::messages::Buttons::YesNo;
    if (vestra::messages::show_message(r) == vestra::messages::Answer::Yes) {
      // The host is asked to leave the launched application; the new
      // request stays with us and is not sent with it.
      if (hooks_.queue_code) hooks_.queue_code(kExitCode);
      return;
    }
  }
  // The command goes into the interpreter's events and is flagged pending. -24 is queued only
  // during an input wait; otherwise the pending flag alone carries the request.
  in_.events.launch_command = stored_;
  in_.events.launch_pending = true;
  if (waiting && hooks_.queue_code) hooks_.queue_code(kLaunchCode);
}

}  // namespace veslink
