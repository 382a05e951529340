// Slave printing 20 MB in transparent print mode into a raw CUPS queue: the
// host's bytes go through the interpreter in 4 KiB blocks into the slave
// print job and on to the spooler, timed from the first byte until the
// printer behind the queue has the whole job. Beside it, the host's send
// rate: the same bytes written through a loopback TCP connection to a
// reader that discards them. Needs a scheduler with a raw queue whose
// printer writes the job to a file: run_services_bench.sh provides them
// and passes the queue and that file.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "client/protocol/interpreter.h"
#include "client/services/slave_print_job.h"
#include "client/terminal/char_screen.h"
#include "client/terminal/function_keys.h"

namespace {

using namespace veslink;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kPrintSize = 20u << 20;
constexpr std::size_t kBlock = 4096;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Report lines: printable text with CR LF and a form feed every 60 lines;
// no ^T, which would end the print.
std::string print_data() {
  std::string s;
  s.reserve(kPrintSize + 200);
  std::uint32_t state = 777;
  int line = 0;
  while (s.size() < kPrintSize) {
    for (int i = 0; i < 100; ++i) {
      state = state * 1103515245u + 12345u;
      s += static_cast<char>(' ' + (state >> 16) % 95);
    }
    s += "\r\n";
    if (++line % 60 == 0) s += '\f';
  }
  s.resize(kPrintSize);
  return s;
}

long long file_size(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// The host's side: the bytes through loopback TCP to a discarding reader.
double loopback_seconds(const std::string& bytes) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(listener, 1) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    return -1;
  std::thread reader([listener] {
    const int c = ::accept(listener, nullptr, nullptr);
    char buffer[65536];
    while (::read(c, buffer, sizeof buffer) > 0) {
    }
    ::close(c);
  });
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  const auto start = Clock::now();
  if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
  for (std::size_t at = 0; at < bytes.size(); at += kBlock)
    if (::write(s, bytes.data() + at, std::min(kBlock, bytes.size() - at)) < 0) return -1;
  ::close(s);
  reader.join();
  const double t = seconds_since(start);
  ::close(listener);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: slave_print_bench QUEUE PRINTER_OUTPUT_FILE\n");
    return 2;
  }
  const std::string queue = argv[1], printed = argv[2];
  const std::string data = print_data();
  const std::string stream =
      "\x1b"
      "d#" +
      data + "\x14" + "x";

  CharScreen screen;
  FunctionKeys keys;
  Interpreter in(screen, keys);
  ClientSettings settings;
  settings.slave_type = kSlavePrinter;
  settings.slave_name = queue;
  settings.slave_delay = 0;
  vestra::spooler::CupsSpooler spooler;
  SlavePrintJob job(settings, &spooler, nullptr);
  in.printing.set_sink(&job);

  const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.data());
  const auto start = Clock::now();
  for (std::size_t at = 0; at < stream.size(); at += kBlock)
    in.feed(bytes + at, std::min(kBlock, stream.size() - at));
  const double handed_s = seconds_since(start);
  // The job is closed (the last byte after ^T); now wait for the printer.
  while (file_size(printed) < static_cast<long long>(kPrintSize) && seconds_since(start) < 300)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const double printed_s = seconds_since(start);
  if (file_size(printed) != static_cast<long long>(kPrintSize)) {
    std::fprintf(stderr, "the printer received %lld bytes, not %zu\n", file_size(printed),
                 kPrintSize);
    return 1;
  }
  const double host_s = loopback_seconds(stream);

  const double mb = static_cast<double>(kPrintSize) / 1e6;
  std::printf("print data handed to the spooler: %.3f s, %.1f MB/s\n", handed_s, mb / handed_s);
  std::printf("until the printer had it all:     %.3f s, %.1f MB/s\n", printed_s, mb / printed_s);
  std::printf("host send rate (loopback TCP):    %.3f s, %.1f MB/s\n", host_s, mb / host_s);
  std::printf("ratio printed / host send rate:   %.2f\n", (mb / printed_s) / (mb / host_s));
  return 0;
}
