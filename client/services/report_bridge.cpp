// The bridge library's loading and calls, and the end-of-report wait.
#include "client/services/report_bridge.h"

#include <dlfcn.h>

#include "client/protocol/event_values.h"
#include "client/protocol/replies.h"
#include "client/services/local_programs.h"
#include "client/settings/client_texts.h"
#include "platform/messages/message_box.h"

namespace veslink {

namespace {

using StartFn = std::uint32_t (*)(const char*, int);
using PagesFn = std::uint32_t (*)(const char*, int, int);
using EndFn = std::uint32_t (*)(const char*);
using RequestFn = int (*)(const char*, char*, int);
using SendFn = std::uint32_t (*)(const char*, const char*, int, int);
using PrintFn = std::uint32_t (*)(const char*, int, int, const char*, int, int);
using PathFn = void (*)(const char*, int);

// The buffer below is one byte longer than this and starts zeroed, so the bridge may fill all 1023
// bytes and the text still ends with a nul.
constexpr int kRequestBuffer = 1023;
constexpr int kWaitStepMs = 1000;
// With the window's one-second timer, the bridge is asked about a waiting report once every four
// seconds.
constexpr unsigned kSuperviseEvery = 4;  // ticks of the terminal window's timer

// An empty base falls back to "../". The slash is added only when missing, so "/opt/ves" and
// "/opt/ves/" both give "/opt/ves/Util".
std::string util_directory(const std::string& base) {
  std::string dir = base.empty() ? "../" : base;
  if (dir.back() != '/') dir += '/';
  return dir + "Util";
}

// A result that reads as a negative number fails.
bool negative(std::uint32_t result) {
  // The bits are read as signed, so 0xFFFFFFFF (kBridgeMissing) reads as -1 and fails, as do the
  // 0xFFFF0000 codes. Values up to 0x7FFFFFFF pass as numbers.
  return static_cast<std::int32_t>(result) < 0;
}

}  // namespace

ReportBridge::ReportBridge(std::string utility_base_directory)
    : utility_base_directory_(std::move(utility_base_directory)) {}

ReportBridge::~ReportBridge() {
  // The library stays until the client ends: a viewer may still call back
  // into nothing, but the client's own calls must not outlive it.
  if (library_) ::dlclose(library_);
}

// The outcome is kept in library_state_, so a failed load shows its notice only once and later
// calls fail without trying dlopen again. The Util directory is tried first, then the bare name
// through the library search path.
bool ReportBridge::load() {
  if (library_state_ == LibraryState::Loaded) return true;
  if (library_state_ == LibraryState::Failed) return false;
  const std::string util = util_directory(utility_base_directory_);
  library_ = ::dlopen((util + "/" + kBridgeLibraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) library_ = ::dlopen(kBridgeLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!library_) {
    library_state_ = LibraryState::Failed;
    vestra::messages::show_notice("VESTRA Error", "Can't find/load REPSCOPE.DLL",
                                  vestra::messages::Icon::Warning);
    return false;
  }
  // The state must be Loaded before function() runs, because function() calls load() again.
  // Otherwise that call would see NotLoaded and start another dlopen.
  library_state_ = LibraryState::Loaded;
  // setRepScopePath is optional: without it the library still counts as loaded.
  if (auto set_path = reinterpret_cast<PathFn>(function("setRepScopePath"))) {
    set_path(util.c_str(), 1);
  }
  return true;
}

// The dlsym result is cached even when it is null, so a missing export is looked up only once.
// Returns null while the library cannot be loaded.
void* ReportBridge::function(const char* name) {
  if (!load()) return nullptr;
  auto it = functions_.find(name);
  if (it == functions_.end()) it = functions_.emplace(name, ::dlsym(library_, name)).first;
  return it->second;
}

// Like the wrappers below, this returns kBridgeMissing when the library or the export is absent,
// and answer() turns that into no result.
std::uint32_t ReportBridge::start(const std::string& report, int pages) {
  auto f = reinterpret_cast<StartFn>(function("startRepScope"));
  return f ? f(report.c_str(), pages) : kBridgeMissing;
}

std::uint32_t ReportBridge::set_pages(const std::string& report, int pages, int b) {
  auto f = reinterpret_cast<PagesFn>(function("setRepScopePages"));
  return f ? f(report.c_str(), pages, b) : kBridgeMissing;
}

std::uint32_t ReportBridge::end(const std::string& report) {
  auto f = reinterpret_cast<EndFn>(function("endRepScope"));
  return f ? f(report.c_str()) : kBridgeMissing;
}

// Returns -1 when the export is missing. `text` is changed only when the bridge returns a count of
// zero or more.
int ReportBridge::request(const std::string& report, std::string& text) {
  auto f = reinterpret_cast<RequestFn>(function("getXMLRequest"));
  if (!f) return -1;
  char buffer[kRequestBuffer + 1] = {};
  const int n = f(report.c_str(), buffer, kRequestBuffer);
  if (n >= 0) text = buffer;
  return n;
}

void ReportBridge::show_window(const std::string& report) {
  if (auto f = reinterpret_cast<EndFn>(function("showXMLWindow"))) f(report.c_str());
}

// For example, 5 is sent as the number 5, while 0xFFFF0000 reads negative and gets no result.
void ReportBridge::answer(std::uint32_t result, HostReplies& replies) {
  if (negative(result)) {
    replies.no_result();
  } else {
    replies.number_result(result);
  }
}

// The report is kept so that later commands and timer ticks can come back to it. launch_pending is
// cleared so the launch goes out once, as ESC "nl;" plus the command and CR.
void ReportBridge::send_launch(const std::string& report, HostReplies& replies,
                               EventValues& events) {
  state_ = ReportState::WaitingForLaunch;
  waiting_report_ = report;
  events.launch_pending = false;
  replies.send("\x1bnl;" + events.launch_command + "\r");
}

void ReportBridge::command(const ReportCommand& c, HostReplies& replies, ProgramWaits& waits,
                           EventValues& events) {
  // Without a report, F 1 to 3 get no result and every other F gets no reply at all.
  if (!c.report) {
    if (c.f >= 1 && c.f <= 3) replies.no_result();
    return;
  }
  const std::string& report = *c.report;
  // The launch has gone out while a report waited for it, so that report's viewer window is
  // brought back before this command runs.
  if (state_ == ReportState::WaitingForLaunch && !events.launch_pending &&
      !waiting_report_.empty()) {
    show_window(waiting_report_);
  }
  switch (c.f) {
    case 1: {
      const std::uint32_t r = start(report, c.a);
      // Only a zero result makes the report viewed and keeps its page count. Any other result
      // returns to Idle.
      state_ = r == 0 ? ReportState::Viewing : ReportState::Idle;
      if (r == 0) page_count_ = c.a;
      answer(r, replies);
      return;
    }
    case 2: {
      // Unlike F 1, the state and page count are set whatever the bridge answers.
      const std::uint32_t r = set_pages(report, c.a, c.b);
      state_ = ReportState::Viewing;
      page_count_ = c.a;
      if (events.launch_pending) {
        vestra::messages::Request box;
        box.caption = kClientCaption;
        box.text =
            "An application is about to be launched while a report is being generated.\n"
            "Report generation will not continue until the launched application exits.";
        box.icon = vestra::messages::Icon::Warning;
        vestra::messages::show_message(box);
        // The host is about to get the launch command instead of an answer. A real viewer result
        // (neither zero nor kBridgeMissing) is therefore kept for the next F 2 or F 3.
        if (r != 0 && r != kBridgeMissing) pending_result_ = r;
        send_launch(report, replies, events);
        return;
      }
      // A result kept earlier, here or by timer_tick, is answered instead of this call's result,
      // which is dropped.
      if (pending_result_) {
        answer(*pending_result_, replies);
        pending_result_.reset();
        return;
      }
      answer(r, replies);
      return;
    }
    case 3:
      wait_for_end(report, replies, waits, events);
      return;
    case 4: {
      // The command's string names the printer; when it is empty, the slave print queue is used.
      std::string printer(c.printer);
      if (printer.empty()) printer = c.slave_queue;
      auto f = reinterpret_cast<PrintFn>(function("XMLPrint"));
      // Both spellings of the export are tried. A copy count C of 0 is sent as 1. F 4 sends no
      // reply.
      if (!f) f = reinterpret_cast<PrintFn>(function("xmlPrint"));
      if (f) f(report.c_str(), c.a, c.b, printer.c_str(), c.c == 0 ? 1 : c.c, 0);
      return;
    }
    case 5: {
      auto f = reinterpret_cast<SendFn>(function("sendXMLPages"));
      if (!f) return;
      // With a pages file, it is sent with A and B. Without one, the call goes only when T, A and
      // B are all zero. F 5 sends no reply.
      if (c.pages_file) {
        f(report.c_str(), c.pages_file->c_str(), c.a, c.b);
      } else if (c.t == 0 && c.a == 0 && c.b == 0) {
        f(report.c_str(), nullptr, 0, 0);
      }
      return;
    }
    case 6: {
      std::string text;
      if (request(report, text) >= 0) {
        replies.text_result(text);
      } else {
        replies.no_result();
      }
      return;
    }
    default:
      replies.no_result();
  }
}

bool ReportBridge::timer_tick(bool input_wait) {
  // ticks_ counts every call, so only ticks 4, 8, 12 and so on go on.
  if (++ticks_ % kSuperviseEvery != 0) return false;
  if (state_ != ReportState::WaitingForLaunch || pending_result_ || !input_wait ||
      waiting_report_.empty()) {
    return false;
  }
  // A positive count asks set_pages again with b 0. A count of 0, or the -1 set when a launch cut
  // the end wait short, asks end() instead.
  const std::uint32_t r =
      page_count_ > 0 ? set_pages(waiting_report_, page_count_, 0) : end(waiting_report_);
  // Nothing new, or only "ask again" (a missing library included).
  if (r == 0 || r >= kReportNotFinished) return false;
  // The viewer wants something only the host can give; the host is in the
  // launched application. The answer waits for the next F 2 or F 3.
  pending_result_ = r;
  vestra::messages::Request box;
  box.caption = kClientCaption;
  box.text =
      "You must exit the launched application in order to access\n"
      "other pages in the report.\n\nExit the launched application?";
  box.icon = vestra::messages::Icon::Question;
  box.buttons = vestra::messages::Buttons::YesNo;
  // True only when the user picks Yes. The kept result is answered by the next F 2 or F 3 either
  // way.
  return vestra::messages::show_message(box) == vestra::messages::Answer::Yes;
}

// Loops until there is something to tell the host. A kept result is answered first, without asking
// the bridge.
void ReportBridge::wait_for_end(const std::string& report, HostReplies& replies,
                                ProgramWaits& waits, EventValues& events) {
  if (pending_result_) {
    answer(*pending_result_, replies);
    pending_result_.reset();
    return;
  }
  for (;;) {
    const std::uint32_t r = end(report);
    if (r == kBridgeMissing) {
      state_ = ReportState::Idle;
      waiting_report_.clear();
      replies.no_result();
      return;
    }
    // The host gets 0x7FFF0001, because the bridge's own code would read as negative.
    if (r == kReportViewerClosed) {
      state_ = ReportState::Idle;
      waiting_report_.clear();
      replies.number_result(kHostViewerClosed);
      return;
    }
    if (r == kReportRequestWaiting) {
      std::string text;
      // The request text goes with kHostRequestWaiting. The state is left as it is, so the next F
      // 3 waits again.
      if (request(report, text) >= 0) {
        replies.text_result(text, kHostRequestWaiting);
        return;
      }
      continue;  // taken meanwhile: ask again
    }
    // Any other value from 0xFFFF0000 up counts as not finished.
    if (r >= kReportNotFinished) {
      // Not finished: the client runs on (windows, host data) for a second.
      waits.keep_running(kWaitStepMs);
      if (events.launch_pending) {
        // -1 makes timer_tick ask end() rather than set_pages about this report.
        page_count_ = -1;
        send_launch(report, replies, events);
        return;
      }
      if (pending_result_) {
        answer(*pending_result_, replies);
        pending_result_.reset();
        return;
      }
      // The first unfinished pass after a launch moves to WaitingAtEnd and shows the viewer window
      // once.
      if (state_ == ReportState::WaitingForLaunch) {
        state_ = ReportState::WaitingAtEnd;
        show_window(report);
      }
      continue;
    }
    // A final result.
    if (r == 0) {
      // Only a zero result ends the report. Other final values are answered but the state is kept.
      state_ = ReportState::Idle;
      waiting_report_.clear();
    }
    answer(r, replies);
    return;
  }
}

}  // namespace veslink
