// The attacks of the hostile host, each a function of the sizes it floods
// with. Large streams are sent a mebibyte at a time: a gibibyte is never
// held here.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "tests/robustness/hostile_host.h"

namespace vestra::robustness {

namespace {

const std::string esc = "\x1b";
// kChunk is 1 MiB, 1048576 bytes. It is the most any single send below hands to the link at once.
constexpr std::size_t kChunk = std::size_t{1} << 20;

// `total` bytes of `pattern` repeated, sent a chunk at a time.
bool send_repeated(HostLink& host, const std::string& pattern, std::size_t total) {
  std::string chunk;
  // The fill loop overshoots kChunk by less than one pattern, so this reserve avoids any
  // reallocation.
  chunk.reserve(kChunk + pattern.size());
  while (chunk.size() < kChunk)
    chunk += pattern;
  // The chunk is cut to whole copies of the pattern, so every send starts at the pattern's start.
  // For the 95 printable bytes, 1048576 % 95 is 61, giving 1048515. For the 40-byte kBase64 the
  // chunk is 1048560, still a multiple of 4.
  chunk.resize(kChunk - kChunk % pattern.size());
  std::size_t sent = 0;
  while (sent < total) {
    // The last send is shortened to what remains of total, so it may stop mid-pattern.
    const std::size_t n = std::min(chunk.size(), total - sent);
    if (!host.send(std::string_view(chunk).substr(0, n))) return false;
    sent += n;
  }
  return true;
}

// These are the 95 characters from space to tilde.
const std::string kPrintable = [] {
  std::string s;
  for (char c = ' '; c <= '~'; ++c)
    s += c;
  return s;
}();

// Its 40 characters are a multiple of 4, so repeated copies keep whole groups of four.
const std::string kBase64 = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo0MTIz";

// Commands built one by one, sent in batches of about a mebibyte.
class Batch {
 public:
  explicit Batch(HostLink& host) : host_(host) {}
  bool add(const std::string& command) {
    bytes_ += command;
    // Commands only collect until the buffer reaches kChunk. A batch may then pass kChunk by the
    // one command that triggered the flush.
    return bytes_.size() < kChunk || flush();
  }
  bool flush() {
    const bool ok = host_.send(bytes_);
    // The buffer is emptied even when the send failed.
    bytes_.clear();
    return ok;
  }

 private:
  HostLink& host_;
  std::string bytes_;
};

// This is a fixed linear congruential step, so a seed always gives the same bytes and a failure
// reproduces. Each byte takes bits 16 to 23 of the new state.
std::string random_bytes(std::size_t size, std::uint32_t seed) {
  std::string s(size, '\0');
  for (char& c : s) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  return s;
}

// Each byte is sent on its own. Only the first slow bytes are followed by a one-second pause, and
// the rest go at once.
bool send_slowly(HostLink& host, const std::string& bytes, int slow) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (!host.send(bytes.substr(i, 1))) return false;
    if (static_cast<int>(i) < slow) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  return true;
}

}  // namespace

// Each lambda captures the sizes by value, so the list stays usable after z is gone.
std::vector<Attack> all_attacks(const Sizes& z) {
  std::vector<Attack> a;
  a.push_back({"text without a line end",
               [z](HostLink& h) { return send_repeated(h, kPrintable, z.flood); }});
  // The repeated digits and W all fall inside one sequence, which only the final "12I5H;Numbers\r"
  // closes.
  a.push_back({"one sequence, long parameters", [z](HostLink& h) {
                 return h.send(esc + "mcw") && send_repeated(h, "1234567890W", z.big) &&
                        h.send("12I5H;Numbers\r");
               }});
  a.push_back({"window title", [z](HostLink& h) {
                 return h.send(esc + "mcw11I20W5H5X3Y;") && send_repeated(h, kPrintable, z.big) &&
                        h.send("\r");
               }});
  a.push_back({"status text", [z](HostLink& h) {
                 return h.send(esc + "mns7F;") && send_repeated(h, kPrintable, z.big) &&
                        h.send("\r");
               }});
  a.push_back({"Base64 field contents", [z](HostLink& h) {
                 return h.send(esc + "mcf10P20I1T10W2X2Y;abc\r" + esc + "maf10P20I:") &&
                        send_repeated(h, kBase64, z.big) && h.send("\r");
               }});
  a.push_back({"endless subnegotiation", [z](HostLink& h) {
                 // Endless for as long as the flood lasts; its end lets the
                 // question after it through.
                 return h.send("\xff\xfa\x18") && send_repeated(h, kPrintable, z.big) &&
                        h.send("\xff\xf0");
               }});
  a.push_back({"IAC before every byte", [z](HostLink& h) {
                 std::string pattern;
                 // The pattern is 512 bytes, each byte value from 0 to 255 preceded by 0xff. 512
                 // divides kChunk, so every chunk is exactly 1 MiB.
                 for (int b = 0; b < 256; ++b) {
                   pattern += '\xff';
                   pattern += static_cast<char>(b);
                 }
                 // Ends any subnegotiation the pattern opened.
                 return send_repeated(h, pattern, z.big) && h.send("\xff\xf0");
               }});
  a.push_back({"random bytes", [z](HostLink& h) {
                 // The stream may leave the reader inside a sequence or a
                 // subnegotiation: end both before the question.
                 return h.send(random_bytes(z.random, 4242)) && h.send("\xff\xf0\r\r");
               }});
  a.push_back({"many windows", [z](HostLink& h) {
                 Batch b(h);
                 // Identifiers grow from 11 while positions wrap at 60 and 20. The number of
                 // windows rises without the coordinates growing.
                 for (int i = 0; i < z.windows; ++i) {
                   if (!b.add(esc + "mcw" + std::to_string(11 + i) + "I20W5H" +
                              std::to_string(i % 60) + "X" + std::to_string(i % 20) + "Y;W" +
                              std::to_string(i) + "\r"))
                     return false;
                 }
                 return b.flush();
               }});
  a.push_back({"many push buttons", [z](HostLink& h) {
                 Batch b(h);
                 for (int i = 0; i < z.fields; ++i) {
                   // Identifiers start at 100. X cycles through 1, 8, 15, 22, 29 and Y through 1
                   // to 8.
                   if (!b.add(esc + "mcf10P" + std::to_string(100 + i) + "I3T6W" +
                              std::to_string(1 + (i % 5) * 7) + "X" + std::to_string(1 + i % 8) +
                              "Y;B" + std::to_string(i) + "\r"))
                     return false;
                 }
                 return b.flush();
               }});
  a.push_back({"data grid rows", [z](HostLink& h) {
                 // The grid's height parameter, grid_rows + 1, is the only thing that scales here.
                 // Everything is sent as a single command.
                 return h.send(esc + "mcf10P30I10T30W" + std::to_string(z.grid_rows + 1) +
                               "H1X1Y\r" + esc + "mcf10P31I11T10W1X1Y30M;Column\r");
               }});
  a.push_back({"file transfer pieces", [](HostLink& h) {
                 // A name climbing out of its folder with a NUL inside, and
                 // pieces whose Base64 is broken in every way.
                 std::string name = h.scratch_dir() + "/sub/../piece";
                 // The NUL is appended as a char. Joined as part of a string literal, everything
                 // from the NUL on would be dropped.
                 name += '\0';
                 name += "tail.txt";
                 return h.send(esc + "mft1I2F;" + name + "\r" + esc + "mft1I9F:!!!!\r" + esc +
                               "mft1I9F:QUJ=Q=\r" + esc + "mft1I9F:=====\r" + esc +
                               "mft1I9F:QUJD\x80\xff\r" + esc + "mft1I4F\r" + esc + "mft1I7F\r");
               }});
  a.push_back({"report page never comes", [](HostLink& h) {
                 return h.send(esc + "mft2I1F;.xml\r" + esc + "mft2I8F;<report>\r" + esc +
                               "mft2I4F\r" + esc + "mxv2I2F5A3B\r" + esc + "mxv2I6F\r");
               }});
  a.push_back({"one byte a second", [z](HostLink& h) {
                 return send_slowly(h, esc + "mcw12I20W5H5X3Y;Slowly\r", z.slow_bytes);
               }});
  a.push_back({"close mid-sequence",
               [](HostLink& h) { return h.send(esc + "mcw12I20W5H5X3Y;Half a ti"); }, true});
  a.push_back({"close mid input wait",
               [](HostLink& h) {
                 const bool ok = h.send(esc + "mcf10P20I1T10W2X2Y;abc\r" + esc + "mif10P20I\r");
                 // The pause gives the input request time to reach the client before this attack
                 // returns.
                 std::this_thread::sleep_for(std::chrono::milliseconds(500));
                 return ok;
               },
               true});
  a.push_back({"close mid file transfer",
               [](HostLink& h) {
                 // 64 << 10 is 65536 bytes of Base64, under one chunk, so it goes in a single
                 // send.
                 return h.send(esc + "mft1I2F;" + h.scratch_dir() + "/transfer.txt\r" + esc +
                               "mft1I9F:QUJDREVG") &&
                        send_repeated(h, kBase64, 64 << 10);
               },
               true});
  a.push_back({"close mid TLS handshake",
               [](HostLink& h) {
                 // The client's hello, then half a server hello.
                 if (!h.wait_for("\x16\x03", 30)) return false;
                 // The explicit length of 11 keeps the bytes after the embedded NUL, which a plain
                 // C string would drop.
                 return h.send(std::string("\x16\x03\x03\x00\x50\x02\x00\x00\x4c\x03\x03", 11));
               },
               true, true});
  return a;
}

}  // namespace vestra::robustness
