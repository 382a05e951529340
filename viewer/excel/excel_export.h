// The export of a row file into a new workbook of the spreadsheet program by
// remote control: start the program when it is not there, open the
// conversation, poke the cells (many rows per poke of a range), format the
// rows and show the result. Plain
// C++ over a DdeLink, so the whole conversation runs in tests against a
// recording link; the window runs it on a worker thread over the bus.
#pragma once

#include <atomic>
#include <functional>
#include <string>

namespace repscope::excel {

// One side of DDE conversations. Conversation handles are positive; 0 means
// the connect failed.
class DdeLink {
 public:
  virtual ~DdeLink() = default;
  virtual int connect(const std::string& service, const std::string& topic) = 0;
  virtual bool execute(int conversation, const std::string& command) = 0;
  // May be carried out later (pipelined); a failure then shows at the next
  // execute or at flush.
  virtual bool poke(int conversation, const std::string& item, const std::string& data) = 0;
  // An execute whose answer may come later, like a poke (the row formats:
  // three for every row, which need no round trip each).
  virtual bool queue_execute(int conversation, const std::string& command) {
    return execute(conversation, command);
  }
  // Waits for every poke and queued execute sent; false when one failed.
  virtual bool flush() { return true; }
  virtual void disconnect(int conversation) = 0;
};

inline constexpr const char kCantInitiate[] = "Can't initiate Excel.";
inline constexpr int kConnectTries = 6;

struct ExportJob {
  std::string row_path;
  std::string command_line;  // the spreadsheet program, started when none answers
  bool formatted = true;
  int heading_rows = 0;  // leading rows that are headings (the Basic kind's)
  bool basic = false;    // for the read failure's message
};

// What the worker shares with the window while it runs.
struct ExportProgress {
  enum State { Idle = 0, Connecting = 1, Filling = 2, Finishing = 3, Done = 4 };
  std::atomic<int> state{Idle};
  std::atomic<long> rows{0};
  std::atomic<bool> cancel{false};  // set by the window's watch: the export gives up
};

struct ExportWaits {
  int retry_ms = 2000;                // between tries to reach a started program
  int settle_ms = 5000;               // after a started program answered, before the sheet
  std::function<void(int ms)> sleep;  // must not be empty
  std::function<bool(const std::string& command)> start;  // starts the program
};

// Runs the whole conversation. Returns the user's message, empty on success.
std::string run_excel_export(DdeLink& link, const ExportJob& job, ExportWaits& waits,
                             ExportProgress& progress);

// The program that opens ".xls" files in the registry stand-in's classes root:
// the default value of ".xls" names a class, whose "shell\open\command"
// default value is the command. Leading blanks go, and a "%1" placeholder with
// what follows it (the document the command would open: the export starts
// the program without one). Empty when none is registered.
struct ClassesLookup {
  // Reads the default value of a key of the classes root; false when missing.
  std::function<bool(const std::string& key, std::string& value)> default_value;
};
std::string excel_command_line(const ClassesLookup& lookup);

}  // namespace repscope::excel
