// ReportBridge: ESC mxv, the host's report viewer commands. The client loads
// the bridge library (librepscope.so) once, from the Util directory of its
// installation and then from the library path, looks each exported function
// up on first use and calls it for the report named by a transfer file. It
// keeps the report state: idle, viewing, waiting for a launched application,
// or waiting at the end of the report; and a result kept to be answered later.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace veslink {

class HostReplies;
class ProgramWaits;
struct EventValues;

// The bridge's results the client tells apart.
constexpr std::uint32_t kReportNotFinished = 0xFFFF0000u;
constexpr std::uint32_t kReportViewerClosed = 0xFFFF0001u;
constexpr std::uint32_t kReportRequestWaiting = 0xFFFF0002u;
constexpr std::uint32_t kBridgeMissing = 0xFFFFFFFFu;  // -1: no library or no function
// What the host is told for the two.
constexpr long long kHostViewerClosed = 2147418113;    // 0x7FFF0001
constexpr long long kHostRequestWaiting = 2147418114;  // 0x7FFF0002

constexpr const char kBridgeLibraryName[] = "librepscope.so";

enum class ReportState { Idle, Viewing, WaitingForLaunch, WaitingAtEnd };

// One ESC mxv with what the route found for it.
struct ReportCommand {
  std::uint32_t f = 0;
  std::int32_t a = 0, b = 0, c = 0;
  std::uint32_t t = 0;
  std::string_view printer;
  std::optional<std::string> report;      // the file of transfer file I; none: no such entry
  std::optional<std::string> pages_file;  // the file of transfer file T, when it names one
  std::string slave_queue;                // the slave print queue when its output is a queue
};

class ReportBridge {
 public:
  // `utility_base_directory`: the parent of the client's directory.
  explicit ReportBridge(std::string utility_base_directory);
  ~ReportBridge();
  ReportBridge(const ReportBridge&) = delete;
  ReportBridge& operator=(const ReportBridge&) = delete;

  // `waits` keeps the client running through the end-of-report wait;
  // `events` holds a pending launch request.
  void command(const ReportCommand& c, HostReplies& replies, ProgramWaits& waits,
               EventValues& events);

  // One tick of the terminal window's one-second timer. Every fourth tick,
  // while a report waits for a launched application, no result is pending
  // and `input_wait` (GUI mode with an input wait running), the bridge is
  // asked about the report; when it has something to say, the result is
  // kept and the user is asked to leave the launched application. True when
  // the user said Yes: the caller queues F8 so that the host leaves it.
  bool timer_tick(bool input_wait);

  ReportState state() const { return state_; }
  // Whether the library was looked for and not found.
  bool load_failed() const { return library_state_ == LibraryState::Failed; }

 private:
  enum class LibraryState { NotLoaded, Loaded, Failed };
  bool load();
  void* function(const char* name);
  std::uint32_t start(const std::string& report, int pages);
  std::uint32_t set_pages(const std::string& report, int pages, int b);
  std::uint32_t end(const std::string& report);
  int request(const std::string& report, std::string& text);
  void show_window(const std::string& report);
  void answer(std::uint32_t result, HostReplies& replies);
  void wait_for_end(const std::string& report, HostReplies& replies, ProgramWaits& waits,
                    EventValues& events);
  void send_launch(const std::string& report, HostReplies& replies, EventValues& events);

  std::string utility_base_directory_;
  LibraryState library_state_ = LibraryState::NotLoaded;
  void* library_ = nullptr;
  std::map<std::string, void*> functions_;  // looked up once, found or not
  ReportState state_ = ReportState::Idle;
  std::string waiting_report_;  // the report waiting for a launched application
  int page_count_ = 0;          // the last count passed to the viewer
  std::optional<std::uint32_t> pending_result_;
  unsigned ticks_ = 0;  // of the terminal window's timer
};

}  // namespace veslink
