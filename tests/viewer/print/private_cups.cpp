// The private cupsd, its listener and the PDF reading of what arrived.
#include "tests/viewer/print/private_cups.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cups/cups.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/support/shell_output.h"

namespace repscope::print::test {

namespace fs = std::filesystem;

namespace {
using vestra::test::shell_output;
}  // namespace

PrivateCups::PrivateCups() = default;

PrivateCups::~PrivateCups() {
  // The listener's poll wakes every 50 ms to check stopping_. The thread is joined before
  // listen_fd_ is closed, so it never polls a closed descriptor. cupsd is stopped last.
  stopping_ = true;
  if (listener_.joinable()) listener_.join();
  if (listen_fd_ >= 0) ::close(listen_fd_);
  cupsd_.stop();
}

// The order matters: configuration files, then the listener, then cupsd, then waiting for its
// socket, then the queue. Each failing step returns false with `why` set and leaves the steps
// already done to the destructor.
bool PrivateCups::start(std::string& why) {
  const std::string d = dir_.path();
  // These are the directories the files below point cupsd at, plus "out" for what the listener
  // receives.
  for (const char* sub : {"spool", "cache", "state", "log", "tmp", "out"})
    fs::create_directories(d + "/" + sub);
  // cupsd listens only on a domain socket in the temporary directory, has browsing and the web
  // interface off, and allows every request.
  dir_.write("cupsd.conf", "Listen " + d +
                               "/cups.sock\nBrowsing No\nLogLevel warn\nWebInterface No\n"
                               "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                               "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                               "    Allow all\n  </Limit>\n</Policy>\n");
  // Every server path is under the temporary directory, so this cupsd shares no spool, cache or
  // logs with a system one.
  dir_.write("cups-files.conf", "ServerRoot " + d + "\nRequestRoot " + d + "/spool\nTempDir " + d +
                                    "/tmp\nCacheDir " + d + "/cache\nStateDir " + d +
                                    "/state\nAccessLog " + d + "/log/access_log\nErrorLog " + d +
                                    "/log/error_log\nPageLog " + d +
                                    "/log/page_log\nSystemGroup root\nSandboxing Relaxed\n");
  // The listener first: the queue's device must answer when cupsd prints.
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The address is zeroed, so the port is 0 and the kernel picks a free loopback port; getsockname
  // then reads back the port that was chosen.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_fd_, 8) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    why = "no listening socket";
    return false;
  }
  port_ = ntohs(addr.sin_port);
  // The listener runs before cupsd starts, so the queue's device answers from the first job on.
  listener_ = std::thread([this] { listen_loop(); });

  if (!cupsd_.start(
          {"/usr/sbin/cupsd", "-f", "-c", d + "/cupsd.conf", "-s", d + "/cups-files.conf"},
          d + "/cupsd.out")) {
    why = "cupsd did not start";
    return false;
  }
  const std::string socket = d + "/cups.sock";
  // cupsd runs in the foreground (-f), so its socket file appearing within 10000 ms is the sign
  // that it is ready.
  if (!vestra::test::wait_for([&] { return fs::exists(socket); }, 10000)) {
    why = "cupsd made no socket: " + vestra::test::TempDir::read(d + "/cupsd.out");
    return false;
  }
  // The environment variable reaches child processes such as lpadmin, and cupsSetServer points
  // this process's own libcups calls at the same socket.
  setenv("CUPS_SERVER", socket.c_str(), 1);
  cupsSetServer(socket.c_str());
  const std::string out =
      shell_output("/usr/sbin/lpadmin -p q -E -v socket://127.0.0.1:" + std::to_string(port_) +
                   " 2>&1 && /usr/sbin/lpadmin -d q 2>&1");
  if (!out.empty()) {
    why = "lpadmin: " + out;
    return false;
  }
  return true;
}

// Connections are taken one at a time, and each is read until the peer closes it. Files are
// numbered in the order they arrive.
void PrivateCups::listen_loop() {
  int n = 0;
  while (!stopping_) {
    pollfd p{listen_fd_, POLLIN, 0};
    // Both a timeout and a poll error just go back to the stopping_ check.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    char name[32];
    // The four-digit zero padding makes sorting by name match arrival order, for up to 10000
    // files.
    std::snprintf(name, sizeof name, "/out/%04d.prn", n++);
    std::ofstream out(dir_.path() + name, std::ios::binary);
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
      out.write(buffer, got);
    out.close();
    ::close(fd);
    // done_ goes up only after the file is closed. The file exists on disk from the moment it is
    // opened, so done_ is what marks it as complete.
    ++done_;
  }
}

std::vector<std::string> PrivateCups::received() const {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir_.path() + "/out"))
    files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  // Cutting the list to done_ leaves out a file that is still being written. Because names sort in
  // arrival order, that file is always the last one.
  files.resize(std::min<std::size_t>(files.size(), static_cast<std::size_t>(done_.load())));
  return files;
}

bool PrivateCups::wait_received(std::size_t count, int ms) const {
  return vestra::test::wait_for([&] { return static_cast<std::size_t>(done_) >= count; }, ms);
}

int PrivateCups::job_count() const {
  cups_job_t* jobs = nullptr;
  // The count covers every job cupsd knows on "q", in any state. The job array is only needed so
  // that it can be freed.
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "q", 0, CUPS_WHICHJOBS_ALL);
  cupsFreeJobs(n, jobs);
  return n;
}

// Each file is split at every "%PDF-" marker. Each piece runs up to the next marker or the end of
// the file, and bytes before the first marker are dropped. The part numbers continue across files,
// so the names in work_dir never clash.
std::vector<ReceivedDocument> documents_in(const std::vector<std::string>& files,
                                           const std::string& work_dir) {
  std::vector<ReceivedDocument> documents;
  int part = 0;
  for (const std::string& file : files) {
    const std::string bytes = vestra::test::TempDir::read(file);
    std::size_t at = bytes.find("%PDF-");
    while (at != std::string::npos) {
      // The search starts 5 bytes on, just past the current marker, so that marker is not found
      // again.
      const std::size_t next = bytes.find("%PDF-", at + 5);
      const std::string path = work_dir + "/part" + std::to_string(part++) + ".pdf";
      std::ofstream(path, std::ios::binary)
          << bytes.substr(at, next == std::string::npos ? std::string::npos : next - at);
      ReceivedDocument doc;
      const std::string info = shell_output("pdfinfo '" + path + "' 2>/dev/null");
      std::smatch m;
      // If pdfinfo prints no Pages line, pages stays 0; first_mark likewise stays empty when the
      // text has no mark.
      if (std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) doc.pages = std::stoi(m[1]);
      const std::string text = shell_output("pdftotext '" + path + "' - 2>/dev/null");
      if (std::regex_search(text, m, std::regex("PAGEMARK\\d+"))) doc.first_mark = m[0];
      documents.push_back(doc);
      at = next;
    }
  }
  return documents;
}

}  // namespace repscope::print::test
