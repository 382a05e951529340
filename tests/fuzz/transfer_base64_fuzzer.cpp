// Fuzz target for ESC mft's pieces: the protocol's Base64 decoder on any
// bytes, and a run of transfer-file commands (temporary files, text and
// Base64 pieces, closes, rewinds, deletions, programs ending) in a private
// temporary directory. Files the host names itself are left out: they may
// be anywhere. Any crash or sanitizer report is a finding, and so is a
// broken invariant: decoding stays within its input, encoded bytes decode
// back, blanks and line ends change nothing, and every temporary file is
// gone once the client's files are cleared, but for those F 11 let go of.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "client/protocol/base64.h"
#include "client/protocol/replies.h"
#include "client/services/transfer_files.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/fuzz_scratch.h"

namespace {

using namespace veslink;

using vestra::fuzz::broken;

std::string decoded(std::string text) {
  text.resize(base64_decode_in_place(text.data(), text.size()));
  return text;
}

void check_decoder(std::string_view input) {
  const std::string plain = decoded(std::string(input));
  if (plain.size() > input.size() / 4 * 3 + 2) broken("decoding grew the data");
  // Blanks and line ends are not data, wherever they stand.
  std::string spread;
  for (char c : input) {
    spread += c;
    if ((static_cast<unsigned char>(c) & 7) == 0) spread += " \r\n";
  }
  if (decoded(spread) != plain) broken("blanks or line ends changed the data");
  // What we encode decodes back to the same bytes.
  if (decoded(base64_encode(input)) != input) broken("encoded bytes do not decode back");
}

// The transfer commands the input may use (ESC mft F): not 2 and 3, which
// open files by the host's name.
constexpr std::uint32_t kCommands[] = {1, 4, 5, 7, 8, 9, 10, 11, 18, 19, 6, 0};

void run_commands(std::string_view input) {
  static const std::string dir = [] {
    const std::string d = vestra::fuzz::scratch_dir("transfer") + "/";
    setenv("TMP", d.c_str(), 1);
    return d;
  }();
  std::string replies;
  HostReplies r(
      [&replies](std::uint8_t b) {
        if (replies.size() < 4096) replies += static_cast<char>(b);
        return true;
      },
      [] { return 4; });
  std::set<std::string> kept;  // F 11 lets go of a file without deleting it
  {
    TransferFiles files;
    // Each command: F, program and entry, the string's length, the string.
    while (input.size() >= 3) {
      const std::uint32_t f = kCommands[static_cast<std::uint8_t>(input[0]) % std::size(kCommands)];
      const std::uint8_t who = static_cast<std::uint8_t>(input[1]);
      const std::size_t length =
          std::min<std::size_t>(static_cast<std::uint8_t>(input[2]), input.size() - 3);
      const std::string_view string = input.substr(3, length);
      input.remove_prefix(3 + length);
      const std::uint32_t program = 1 + (who >> 6);
      const std::uint32_t number = who & 7;
      if ((who & 0x38) == 0x38) {
        files.program_deleted(program);
      } else {
        if (const TransferFile* t = files.find(program, number); t && f == 11) kept.insert(t->name);
        files.command(program, number, f, who, string, r);
      }
      if (const TransferFile* t = files.find(program, number);
          t && t->temporary && t->name.compare(0, dir.size(), dir) != 0)
        broken("a temporary file outside the temporary directory");
    }
    files.clear();
  }
  for (const std::string& name : kept)
    std::remove(name.c_str());
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::fprintf(stderr, "left behind: %s\n", entry.path().c_str());
    broken("a temporary file outlived its entry");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    check_decoder(input);
  } else {
    run_commands(input);
  }
  return 0;
}
