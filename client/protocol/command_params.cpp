// The parameter rules of GUI commands.
#include "client/protocol/command_params.h"

#include <array>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "client/protocol/base64.h"

namespace veslink {

namespace {
// Beyond this many fractional digits a double gains nothing, and going on
// would overflow the divisor into infinity and the real into NaN.
constexpr double kLargestDivisor = 1e15;

// Where each suffix letter's value goes: its integer, and for H, W, X and
// Y also its real. Other letters are ignored like blanks.
struct LetterSlot {
  std::uint32_t CommandParams::*integer = nullptr;
  double CommandParams::*real = nullptr;
};
constexpr std::array<LetterSlot, 26> kLetterSlots = [] {
  std::array<LetterSlot, 26> t{};
  auto at = [&t](char letter) -> LetterSlot& { return t[static_cast<std::size_t>(letter - 'A')]; };
  at('A').integer = &CommandParams::A;
  at('B').integer = &CommandParams::B;
  at('C').integer = &CommandParams::C;
  at('D').integer = &CommandParams::D;
  at('E').integer = &CommandParams::E;
  at('F').integer = &CommandParams::F;
  at('I').integer = &CommandParams::I;
  at('M').integer = &CommandParams::M;
  at('P').integer = &CommandParams::P;
  at('S').integer = &CommandParams::S;
  at('T').integer = &CommandParams::T;
  at('H') = {&CommandParams::H, &CommandParams::h_real};
  at('W') = {&CommandParams::W, &CommandParams::w_real};
  at('X') = {&CommandParams::X, &CommandParams::x_real};
  at('Y') = {&CommandParams::Y, &CommandParams::y_real};
  return t;
}();

// `letter` is 'A' to 'Z'.
inline void store_letter(CommandParams& p, std::uint8_t letter) {
  const LetterSlot& slot = kLetterSlots[letter - 'A'];
  if (!slot.integer) return;
  p.*slot.integer = p.accumulator;
  if (slot.real) p.*slot.real = p.accumulator + (p.divisor != 0 ? p.fraction / p.divisor : 0.0);
  p.given |= 1u << (letter - 'A');
  p.accumulator = 0;
  p.fraction = 0;
  p.divisor = 0;
}
// store_letter() for a whole number (no '.' since the last letter): the
// integer and, for H, W, X and Y, the same as a real. False for the letters
// that take nothing.
inline bool store_whole(CommandParams& p, unsigned letter, std::uint32_t value) {
  const LetterSlot& slot = kLetterSlots[letter - 'A'];
  if (!slot.integer) return false;
  p.*slot.integer = value;
  if (slot.real) p.*slot.real = value;
  return true;
}
}  // namespace

void CommandParams::reset() {
#if defined(__SSE2__)
  // Sixteen zero bytes a store (every member's empty value is all zero
  // bits), then the one member that starts otherwise.
  static_assert(std::is_trivially_copyable_v<CommandParams> && sizeof(CommandParams) % 8 == 0);
  auto* bytes = reinterpret_cast<unsigned char*>(this);
  __m128i zero = _mm_setzero_si128();
  // Hidden from the optimiser, which would otherwise see a memset in the
  // loop and make the string store of it again.
  __asm__("" : "+x"(zero));
  std::size_t i = 0;
  for (; i + 16 <= sizeof(CommandParams); i += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i), zero);
  if (i < sizeof(CommandParams)) _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + i), zero);
  string_length = -1;
#else
  *this = CommandParams{};
#endif
}

std::uint32_t CommandParams::number(char letter) const {
  switch (letter) {
    case 'A':
      return A;
    case 'B':
      return B;
    case 'C':
      return C;
    case 'D':
      return D;
    case 'E':
      return E;
    case 'F':
      return F;
    case 'I':
      return I;
    case 'M':
      return M;
    case 'P':
      return P;
    case 'S':
      return S;
    case 'T':
      return T;
    case 'H':
      return H;
    case 'W':
      return W;
    case 'X':
      return X;
    case 'Y':
      return Y;
    default:
      return 0;
  }
}

double CommandParams::real(char letter) const {
  switch (letter) {
    case 'H':
      return h_real;
    case 'W':
      return w_real;
    case 'X':
      return x_real;
    case 'Y':
      return y_real;
    default:
      return number(letter);
  }
}

bool feed_param_byte(CommandParams& p, MessageBuffer& buffer, std::uint8_t byte) {
  if (p.string_mode != StringMode::None) {
    if (byte == '\r') {
      if (p.string_mode == StringMode::Base64)
        buffer.truncate(base64_decode_in_place(buffer.data(), buffer.size()));
      buffer.terminate();
      p.string_length = static_cast<long>(buffer.size());
      return true;
    }
    if (byte == 0) return false;
    // A line feed is kept as the carriage return and line feed the
    // workstation's text controls expect.
    if (byte == '\n' && !buffer.append('\r')) return false;
    buffer.append(static_cast<char>(byte));
    return false;
  }
  if (byte >= '0' && byte <= '9') {
    const unsigned digit = byte - '0';
    if (p.divisor == 0) {
      p.accumulator = p.accumulator * 10 + digit;
    } else if (p.divisor < kLargestDivisor) {
      p.divisor *= 10;
      p.fraction = p.fraction * 10 + digit;
    }
    return false;
  }
  switch (byte) {
    case '.':
      p.divisor = 1;
      p.fraction = 0;
      return false;
    case ';':
      p.string_mode = StringMode::Plain;
      p.string_length = 0;
      buffer.clear();
      return false;
    case ':':
      p.string_mode = StringMode::Base64;
      p.string_length = 0;
      buffer.clear();
      return false;
    case '\r':
      return true;
    default:
      if (byte >= 'A' && byte <= 'Z') store_letter(p, byte);
      return false;
  }
}

std::size_t feed_param_run(CommandParams& p, MessageBuffer& buffer, const std::uint8_t* bytes,
                           std::size_t count) {
  std::size_t n = 0;
  while (n < count && p.string_mode == StringMode::None && bytes[n] != '\r') {
    if (p.divisor == 0) {
      // Whole numbers and their letters, the accumulator in a register:
      // what feed_param_byte does for each of these bytes.
      // Without a '.' the fraction is 0, so a letter's real is its integer
      // and nothing else needs resetting.
      std::uint32_t accumulator = p.accumulator;
      while (n < count) {
        const unsigned byte = bytes[n];
        if (byte - '0' < 10u) {
          accumulator = accumulator * 10 + (byte - '0');
          ++n;
          continue;
        }
        if (byte - 'A' >= 26u) break;
        ++n;
        if (!store_whole(p, byte, accumulator)) continue;  // kept by the letters that take nothing
        p.given |= 1u << (byte - 'A');
        accumulator = 0;
      }
      p.accumulator = accumulator;
      if (n == count || bytes[n] == '\r') break;
    }
    feed_param_byte(p, buffer, bytes[n++]);
  }
  return n;
}

std::optional<std::string_view> command_string(const CommandParams& params,
                                               const MessageBuffer& buffer) {
  if (params.string_length < 0) return std::nullopt;
  return buffer.view().substr(0, static_cast<std::size_t>(params.string_length));
}

}  // namespace veslink
