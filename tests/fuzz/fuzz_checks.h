// What every fuzz target shares to judge and cut its input: a broken
// invariant stops the run the way a crash does, so libFuzzer keeps the
// input, and an input of several texts is split at its NUL bytes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace vestra::fuzz {

[[noreturn]] inline void broken(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// The texts between NUL bytes; always at least one (empty for no input).
inline std::vector<std::string_view> split_at_nul(std::string_view input) {
  std::vector<std::string_view> texts;
  for (std::size_t start = 0;;) {
    const std::size_t end = input.find('\0', start);
    texts.push_back(input.substr(start, end == input.npos ? input.npos : end - start));
    if (end == input.npos) break;
    start = end + 1;
  }
  return texts;
}

}  // namespace vestra::fuzz
