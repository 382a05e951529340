// Word splitting, the program search and the start of local programs.
#include "client/services/local_programs.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "client/settings/client_texts.h"
#include "platform/messages/message_box.h"

// Turns a host command line into a started process. split_command_words breaks the line into
// words, and plan_start sorts the first word into one of three cases: a program to run directly, a
// document or URL for the opener, or a missing name. find_program looks for an executable file
// along PATH, then in the utility base's "lbin", then in $CUS and $ZKT. spawn_program starts the
// chosen argv through posix_spawn or posix_spawnp with the process environment declared here, and
// a ProgramWaits then either waits for the exit code or only watches the child.
// launch_local_program changes the process's working directory before planning, so relative names
// and "." in the search resolve against it.
extern char** environ;

namespace veslink {

namespace {
bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
bool is_separator(char c) {
  return c == '/' || c == '\\';
}

std::string with_slashes(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

// A candidate counts only when its path is at most kCandidatePathMax bytes, stat succeeds, it is a
// regular file (so directories are skipped) and access grants execute permission.
bool executable_file(const std::string& path) {
  struct stat st {};
  return path.size() <= kCandidatePathMax && ::stat(path.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Any file type counts here, so a directory or non-executable file with the bare name stops the
// ".exe" fallback in the last-resort directories.
bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// No '.' after the last separator.
bool has_no_extension(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  const std::size_t sep = name.find_last_of("/\\");
  // Example: "dir.d/prog" has its dot at 3 before the separator at 5, so true; "prog.sh" has no
  // separator and gives false.
  return dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep);
}

bool is_absolute(std::string_view name) {
  // A leading '/' or '\' makes a name absolute, and so does the form "C:\x"; "C:/x" does not,
  // since only a backslash is accepted as the third character.
  if (!name.empty() && is_separator(name[0])) return true;
  return name.size() >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':' &&
         name[2] == '\\';
}

// "mailto:", "https:": letters and then a colon (a drive letter is one
// letter and is taken as an absolute name above).
bool is_url(std::string_view name) {
  std::size_t i = 0;
  while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])))
    ++i;
  // "ab:c" stops at 2 on the ':' and counts as a URL; "C:" fails i >= 2; "abc" runs to the end and
  // fails i < size.
  return i >= 2 && i < name.size() && name[i] == ':';
}

std::string in_directory(std::string_view directory, std::string_view name) {
  std::string path = with_slashes(directory);
  // A '/' is added only when the directory does not already end in one, and backslashes in both
  // parts become '/': ("/opt", "a\b") gives "/opt/a/b".
  if (!path.empty() && path.back() != '/') path += '/';
  return path + with_slashes(name);
}

// The name as given and, without an extension, with ".com" and ".exe": the
// host's programs may carry the names of the platform they came from.
std::string try_candidates(const std::string& base, bool no_extension) {
  // An empty result means that no candidate is executable, and callers read it as not found.
  if (executable_file(base)) return base;
  if (no_extension) {
    for (const char* ext : {".com", ".exe"})
      if (executable_file(base + ext)) return base + ext;
  }
  return {};
}
}  // namespace

// Example: `run 'it''s' x` gives run, it's and x. An unclosed quote runs to the end of the line,
// `""` yields a kept empty word, and a quote inside an unquoted word is literal.
std::vector<std::string> split_command_words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i]))
      ++i;
    if (i >= line.size()) break;
    std::string word;
    const char quote = line[i];
    if (quote == '"' || quote == '\'') {
      ++i;
      while (i < line.size()) {
        if (line[i] == quote) {
          if (i + 1 < line.size() && line[i + 1] == quote) {
            word += quote;
            i += 2;
            continue;
          }
          ++i;
          // The closing quote ends the word even when a non-blank follows it, so `'a'b` gives the
          // two words a and b.
          break;
        }
        word += line[i++];
      }
    } else {
      while (i < line.size() && !is_blank(line[i]))
        word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::string program_extension(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  // The extension includes its dot and is at most 8 characters long: "a.1234567" gives ".1234567".
  // A trailing dot, as in "prog.", gives ".".
  if (dot == std::string_view::npos || name.size() - dot > 8) return {};
  const std::size_t sep = name.find_last_of("/\\");
  if (sep != std::string_view::npos && sep > dot) return {};
  return std::string(name.substr(dot));
}

ProgramSearch program_search_from_environment(std::string utility_base_directory) {
  ProgramSearch s;
  // An unset variable reads as empty; for PATH this makes find_program fall back to
  // kDefaultSearchPath.
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  s.path = env("PATH");
  s.cus = env("CUS");
  s.zkt = env("ZKT");
  s.utility_base_directory = std::move(utility_base_directory);
  return s;
}

std::string find_program(std::string_view name, const ProgramSearch& search) {
  if (name.empty()) return {};
  // The extension test uses the name as given, so the ".com"/".exe" tries apply only to names
  // without any extension.
  const bool no_extension = has_no_extension(name);
  if (is_absolute(name)) return try_candidates(with_slashes(name), no_extension);
  const std::string path = search.path.empty() ? std::string(kDefaultSearchPath) : search.path;
  std::size_t start = 0;
  // The `<=` lets a trailing ':' yield a final empty entry: "/a:" gives "/a" and then "", which is
  // searched as ".".
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view dir = std::string_view(path).substr(start, end - start);
    // An empty entry of PATH is the current directory, as the shell reads it.
    const std::string found =
        try_candidates(in_directory(dir.empty() ? "." : dir, name), no_extension);
    if (!found.empty()) return found;
    start = end + 1;
  }
  // These are reached only when no PATH entry matched, and they use no ".com" candidate.
  std::vector<std::string> last_resorts;
  last_resorts.push_back(in_directory(search.utility_base_directory, "lbin"));
  if (!search.cus.empty()) last_resorts.push_back(search.cus);
  if (!search.zkt.empty()) last_resorts.push_back(search.zkt);
  for (const std::string& dir : last_resorts) {
    const std::string base = in_directory(dir, name);
    if (executable_file(base)) return base;
    // ".exe" is tried only when nothing at all exists under the bare name.
    if (!exists(base) && no_extension && executable_file(base + ".exe")) return base + ".exe";
  }
  return {};
}

StartPlan plan_start(std::string_view name, const ProgramSearch& search) {
  // The extension is compared case-insensitively, so "RUN.EXE" is searched as a program while
  // "notes.txt" goes to the opener without any search.
  const std::string ext = program_extension(name);
  std::string lowered = ext;
  for (char& c : lowered)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!ext.empty() && lowered != ".exe") return {StartKind::Opener, with_slashes(name)};
  // An absolute name that is not executable, even after the ".com"/".exe" tries, goes to the
  // opener rather than being reported missing.
  if (is_absolute(name)) {
    std::string found = try_candidates(with_slashes(name), has_no_extension(name));
    if (!found.empty()) return {StartKind::Direct, std::move(found)};
    return {StartKind::Opener, with_slashes(name)};
  }
  // A URL with a dot after its last '/' has already gone to the opener through its extension; this
  // check catches names such as "mailto:x".
  if (is_url(name)) return {StartKind::Opener, std::string(name)};
  std::string found = find_program(name, search);
  if (found.empty()) return {StartKind::Missing, {}};
  return {StartKind::Direct, std::move(found)};
}

pid_t spawn_program(const std::vector<std::string>& argv, bool search_path) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  // The null entry terminates the array, and the pointers point into argv's own strings for the
  // length of the call.
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = search_path ? ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ)
                             : ::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ);
  // Any nonzero return code becomes -1, and the error number itself is not passed on.
  return rc == 0 ? pid : -1;
}

int BlockingProgramWaits::wait(pid_t pid) {
  int status = 0;
  // waitpid is retried after a signal interruption; any other error, or a child ended by a signal,
  // gives -1.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BlockingProgramWaits::keep_running(int ms) {
  ::usleep(static_cast<useconds_t>(ms) * 1000);
}

void BlockingProgramWaits::watch(pid_t pid) {
  // One detached thread per child only reaps it, and the status is thrown away.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

int launch_local_program(bool wait, std::string_view directory, std::string_view command_line,
                         const ProgramSearch& search, ProgramWaits& waits) {
  std::vector<std::string> words = split_command_words(command_line);
  // An empty or all-blank command line fails before any directory change.
  if (words.empty()) return kLaunchFailed;
  // The directory is entered by the client itself, as the host expects of a
  // workstation: later relative names (and "." in the search) mean it.
  if (!directory.empty() && ::chdir(with_slashes(directory).c_str()) != 0)
    return kLaunchNoDirectory;
  const StartPlan plan = plan_start(words.front(), search);
  pid_t pid = -1;
  switch (plan.kind) {
    case StartKind::Missing:
      return kLaunchFailed;
    case StartKind::Direct:
      // The found path replaces the first word; the remaining words pass through unchanged as
      // arguments.
      words.front() = plan.program;
      pid = spawn_program(words, false);
      break;
    case StartKind::Opener:
      // The opener takes one document or URL; further words have no place
      // on its command line.
      pid = spawn_program({kOpenerProgram, plan.program}, true);
      break;
  }
  if (pid < 0) return kLaunchFailed;
  if (!wait) {
    waits.watch(pid);
    return kLaunchStarted;
  }
  // Any exit code other than 0, including -1 for an end that could not be learnt, gives
  // kLaunchNonZero.
  return waits.wait(pid) == 0 ? kLaunchStarted : kLaunchNonZero;
}

void start_local_utility(const std::string& base, unsigned long long window_id,
                         ProgramWaits& waits) {
  // With the default base "../" this gives "../Util/r7", relative to the current working
  // directory, which an earlier ESC vx may have changed.
  const std::string path = in_directory(base, "Util/r7");
  const pid_t pid = spawn_program({path, std::to_string(window_id)}, false);
  if (pid < 0) {
    vestra::messages::show_notice(kClientCaption, "Could not invoke " + path,
                                  vestra::messages::Icon::Warning);
    return;
  }
  waits.watch(pid);
}

}  // namespace veslink
