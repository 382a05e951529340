// Starting local programs for the host (ESC vx), the utility key and other
// callers: the command line split into words, how the first word decides
// between a program we start and a document or URL for the desktop's opener,
// the program search along PATH, and the start itself. Programs start from
// the split words with posix_spawn: no shell ever sees host text.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace veslink {

// Words at blanks and tabs; a word that starts with `"` or `'` runs to the
// matching quote, inside which a doubled quote stands for one.
std::vector<std::string> split_command_words(std::string_view command_line);

// The extension of a program name: the part after the last '.' when that
// lies within the last 8 characters and after the last '/' or '\'.
std::string program_extension(std::string_view name);

enum class StartKind {
  Direct,  // a program we found: started from the words
  Opener,  // a document or URL: handed to the desktop's opener
  Missing  // a program name the search did not find
};

struct StartPlan {
  StartKind kind = StartKind::Missing;
  std::string program;  // the file started, or the name handed to the opener
};

// Where the program search looks besides PATH.
struct ProgramSearch {
  std::string path;                    // $PATH; empty: kDefaultSearchPath
  std::string utility_base_directory;  // its "lbin" is tried after PATH
  std::string cus, zkt;                // $CUS and $ZKT, tried last
};
// The host's own program directories, searched when PATH is empty.
constexpr std::string_view kDefaultSearchPath = "/vestra/bin:/vestra/lbin:/vestra/zkt:.";
// The longest candidate path the search tries.
constexpr std::size_t kCandidatePathMax = 259;
ProgramSearch program_search_from_environment(std::string utility_base_directory);

// A program name: a name with an extension other than ".exe", a URL
// ("scheme:...") and an absolute name that is no executable file go to the
// opener; any other name is searched.
StartPlan plan_start(std::string_view name, const ProgramSearch& search);
// The search alone: the executable file for `name`, or empty.
std::string find_program(std::string_view name, const ProgramSearch& search);

// The desktop's opener of documents and URLs.
constexpr const char* kOpenerProgram = "xdg-open";

// Starts `argv[0]` (a path, or a name looked up in PATH when `search_path`)
// with the client's environment. The process id, or -1.
pid_t spawn_program(const std::vector<std::string>& argv, bool search_path);

// How the client waits for the programs it starts. The application's
// version keeps the user interface and the host data running while it waits
// and brings the main window forward afterwards; the plain one blocks.
class ProgramWaits {
 public:
  virtual ~ProgramWaits() = default;
  // ESC vx with `w`: the program's exit code once it ended (-1 when its end
  // could not be learnt), with the main window brought forward.
  virtual int wait(pid_t pid) = 0;
  // Without `w`: reap the program when it ends and bring the main window
  // forward then.
  virtual void watch(pid_t pid) = 0;
  // Lets `ms` milliseconds pass with the client running (the user interface
  // and the host's data): the report viewer's end-of-report wait.
  virtual void keep_running(int ms) = 0;
};

class BlockingProgramWaits : public ProgramWaits {
 public:
  int wait(pid_t pid) override;
  void watch(pid_t pid) override;
  void keep_running(int ms) override;
};

// Reply digits of ESC vx.
enum LaunchReply {
  kLaunchStarted = 0,
  kLaunchFailed = 1,
  kLaunchNoDirectory = 2,
  kLaunchNonZero = 3
};

// ESC vx: enter the working directory (when one is given), start the
// program and, with `wait`, wait for its end. The reply digit.
int launch_local_program(bool wait, std::string_view directory, std::string_view command_line,
                         const ProgramSearch& search, ProgramWaits& waits);

// Function key 6: "Util/r7" below the utility base directory, with the main
// window's id as its one argument, not waited for. When it cannot be
// started the user sees "Could not invoke <path>".
void start_local_utility(const std::string& utility_base_directory, unsigned long long window_id,
                         ProgramWaits& waits);

}  // namespace veslink
