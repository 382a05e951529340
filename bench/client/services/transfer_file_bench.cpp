// ESC mft end to end: a host writes a 20 MB file in 4 KB pieces as Base64
// contents items (F 9); the bytes go through the interpreter in 4 KiB blocks
// as the connection hands them over, into the transfer file on disk, timed
// from the first byte to the file closed (F 4). Beside it, `base64 -d`
// decodes the same Base64 text from a file to a file: the floor of a plain
// decode with no protocol. Prints MB/s of file data for both and the ratio.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "client/protocol/base64.h"
#include "client/protocol/interpreter.h"
#include "client/services/service_commands.h"
#include "client/terminal/char_screen.h"
#include "client/terminal/function_keys.h"

extern char** environ;

namespace {

using namespace veslink;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFileSize = 20u << 20;
constexpr std::size_t kPiece = 4096;
constexpr std::size_t kBlock = 4096;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string file_data() {
  std::string s(kFileSize, '\0');
  std::uint32_t state = 12345;
  for (char& c : s) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 16);
  }
  return s;
}

}  // namespace

int main() {
  char dir_template[] = "/tmp/vestra-mft-bench-XXXXXX";
  const std::string dir = ::mkdtemp(dir_template);
  setenv("VESTRA_REGISTRY_DIR", dir.c_str(), 1);
  const std::string data = file_data();
  const std::string out = dir + "/written.bin";

  std::string stream = "\x1bmpi1P2F\r\x1bmft1I2F;" + out + "\r";
  std::string all_base64;
  for (std::size_t at = 0; at < data.size(); at += kPiece) {
    const std::string piece = base64_encode(std::string_view(data).substr(at, kPiece));
    stream += "\x1bmft1I9F;e," + piece + "\r";
    all_base64 += piece + "\n";
  }
  stream += "\x1bmft1I4F\r";

  CharScreen screen;
  FunctionKeys keys;
  Interpreter in(screen, keys);
  vestra::registry::Registry reg(vestra::registry::Locations::single(dir));
  LocalServices services(reg);
  service_commands::install(in.routes, services);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.data());
  const auto start = Clock::now();
  for (std::size_t at = 0; at < stream.size(); at += kBlock)
    in.feed(bytes + at, std::min(kBlock, stream.size() - at));
  const double client_s = seconds_since(start);

  std::ifstream check(out, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(check)),
                            std::istreambuf_iterator<char>());
  if (written != data) {
    std::fprintf(stderr, "the written file differs from the data sent\n");
    return 1;
  }

  const std::string b64_file = dir + "/data.b64", decoded = dir + "/decoded.bin";
  std::ofstream(b64_file, std::ios::binary) << all_base64;
  const std::string command = "base64 -d < " + b64_file + " > " + decoded;
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  const auto start_b64 = Clock::now();
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return 1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double b64_s = seconds_since(start_b64);

  const double mb = static_cast<double>(kFileSize) / 1e6;
  std::printf("stream: %.1f MB of host bytes for %.1f MB of file data in %zu pieces\n",
              static_cast<double>(stream.size()) / 1e6, mb, data.size() / kPiece);
  std::printf("ESC mft F 9 end to end: %.3f s, %.1f MB/s\n", client_s, mb / client_s);
  std::printf("base64 -d, file to file: %.3f s, %.1f MB/s\n", b64_s, mb / b64_s);
  std::printf("ratio client / base64 -d: %.2f\n", (mb / client_s) / (mb / b64_s));
  std::filesystem::remove_all(dir);
  return 0;
}
