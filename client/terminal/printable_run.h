// Where a run of printable bytes (0x20-0x7E) ends: the interpreter writes such
// runs to the page in one call, and jump scrolling steps over them, so both
// look for the next control byte the same way, sixteen bytes a step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veslink {

// The end of the run of printable bytes that starts at `from` (at most `to`).
inline std::size_t printable_run_end(const std::uint8_t* data, std::size_t from, std::size_t to) {
  std::size_t i = from;
#if defined(__SSE2__)
  // Signed bytes: 0x80 and above are negative, so "below 0x20" takes them too.
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i del = _mm_set1_epi8(0x7F);
  for (; i + 16 <= to; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const unsigned stops = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, del))));
    if (stops != 0) return i + static_cast<std::size_t>(__builtin_ctz(stops));
  }
#endif
  // Eight bytes a step, then one: a high bit in any byte of `below`, `above`
  // or the word itself is a byte below 0x20, above 0x7E, or 0x80 and more.
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  while (i + 8 <= to) {
    std::uint64_t word;
    std::memcpy(&word, data + i, 8);
    const std::uint64_t below = word - kOnes * 0x20;
    const std::uint64_t above = word + kOnes * (0x7F - 0x7E);
    if (((below | above | word) & kHigh) != 0) break;
    i += 8;
  }
  while (i < to && data[i] >= 0x20 && data[i] <= 0x7E)
    ++i;
  return i;
}

}  // namespace veslink
