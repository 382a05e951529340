// Fuzz target for the texts of DDE over D-Bus: service and topic names
// mapped to bus names and object paths; the host's conversation commands
// (open "service TAB topic", execute, poke "item TAB data", request, close,
// a program ending) over a transport that answers with the input's texts
// and, as host data arriving during a wait would, closes conversations in
// the middle of a transaction; and the spreadsheet sink's pokes and macro
// commands. Any crash, sanitizer report or broken invariant is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "client/services/dde_conversations.h"
#include "platform/dde/dde_names.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tools/vesxls/sink_book.h"

namespace {

using namespace veslink;

using vestra::fuzz::broken;

bool name_char(char c, bool dash) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         (dash && c == '-');
}

// A bus name of elements split by dots, none empty or starting with a
// digit, each of letters, digits, '_' and '-'.
void check_bus_name(const std::string& name) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = name.find('.', start);
    const std::string_view element = std::string_view(name).substr(
        start, dot == std::string::npos ? std::string::npos : dot - start);
    if (element.empty() || (element[0] >= '0' && element[0] <= '9')) broken("bad bus name element");
    for (char c : element)
      if (!name_char(c, true)) broken("bad bus name character");
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
}

// An object path: '/' then elements of letters, digits and '_', none empty.
void check_object_path(const std::string& path) {
  if (path.empty() || path[0] != '/' || path.back() == '/') broken("bad object path");
  std::size_t start = 1;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    const std::string_view element = std::string_view(path).substr(
        start, slash == std::string::npos ? std::string::npos : slash - start);
    if (element.empty()) broken("empty object path element");
    for (char c : element)
      if (!name_char(c, false)) broken("bad object path character");
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Reads the input as a stream of small numbers and texts.
struct Reader {
  std::string_view in;
  std::uint8_t byte() {
    if (in.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(in[0]);
    in.remove_prefix(1);
    return b;
  }
  std::string_view text() {
    const std::size_t n = std::min<std::size_t>(byte() * 3, in.size());
    const std::string_view t = in.substr(0, n);
    in.remove_prefix(n);
    return t;
  }
};

class FuzzTransport : public DdeTransport {
 public:
  FuzzTransport(Reader& input, DdeConversations& conversations)
      : input_(input), conversations_(conversations) {}
  int connect(const std::string& service, const std::string& topic,
              std::unique_ptr<Conversation>& out) override {
    check_bus_name(vestra::dde::dde_bus_name(service));
    check_object_path(vestra::dde::dde_object_path(topic));
    if (vestra::dde::dde_bus_name(service) != vestra::dde::dde_bus_name(lower(service)))
      broken("bus names depend on case");
    if (input_.byte() % 5 == 0) return dde_error::kNoConversation;
    out = std::make_unique<Conversation>();
    ++open_;
    return dde_error::kNone;
  }
  int execute(Conversation& c, const std::string& command) override {
    if (command.size() > kDdeCommandMax) broken("execute beyond its limit");
    return meanwhile();
  }
  int poke(Conversation& c, const std::string& item, const std::string& data, int) override {
    if (item.size() > kDdeItemMax || data.size() > kDdeCommandMax) broken("poke beyond its limits");
    return meanwhile();
  }
  int request(Conversation& c, const std::string& item, int, std::string& data) override {
    if (item.size() > kDdeItemMax) broken("request item beyond its limit");
    data = std::string(input_.text());
    return meanwhile();
  }
  void disconnect(Conversation&) override {
    if (--open_ < 0) broken("a conversation ended twice");
  }
  int open() const { return open_; }

 private:
  // While a transaction waits, host data may end the conversation or its
  // program.
  int meanwhile() {
    const std::uint8_t b = input_.byte();
    if (b % 7 == 1) conversations_.close(1 + b % 3, 1 + b % 4);
    if (b % 11 == 2) conversations_.program_deleted(1 + b % 3);
    if (b % 13 == 3) conversations_.close_all();
    return b % 17 == 4 ? dde_error::kNotProcessed : dde_error::kNone;
  }

  Reader& input_;
  DdeConversations& conversations_;
  int open_ = 0;
};

void run_conversations(Reader& input) {
  DdeConversations conversations;
  FuzzTransport transport(input, conversations);
  conversations.set_transport(&transport);
  while (!input.in.empty()) {
    const std::uint8_t op = input.byte();
    const std::uint32_t program = 1 + op / 8 % 3;
    const std::uint32_t channel = input.byte() % 6;
    switch (op % 8) {
      case 0:
      case 1:
        conversations.open(program, input.text());
        break;
      case 2:
        conversations.execute(program, channel, input.text());
        break;
      case 3:
        conversations.poke(program, channel, input.text());
        break;
      case 4:
        if (auto text = conversations.request(program, channel, input.text())) {
          if (text->size() > kDdeRequestMax) broken("request answer beyond its limit");
          for (char c : *text)
            if (static_cast<unsigned char>(c) < 0x20) broken("control byte in a request answer");
        }
        break;
      case 5:
        conversations.close(program, channel);
        break;
      case 6:
        conversations.program_deleted(program);
        break;
      case 7:
        if (input.byte() == 0) conversations.close_all();
        break;
    }
    if (conversations.open_count() != transport.open()) broken("open conversations miscounted");
  }
  conversations.close_all();
  if (transport.open() != 0) broken("a conversation left open");
}

void run_sink(Reader& input) {
  vesxls::SinkBook book;
  long pokes = 0;
  while (!input.in.empty()) {
    const std::uint8_t op = input.byte();
    const std::string_view a = input.text();
    if (op & 1) {
      if (book.poke(a, input.text())) ++pokes;
    } else {
      static_cast<void>(book.execute(a));
    }
    if (pokes == 0 && !book.empty()) broken("cells without a poke");
    const vesxls::Range& s = book.selection();
    if (s.first_row < 1 || s.first_column < 1 || s.last_row < s.first_row ||
        s.last_column < s.first_column)
      broken("selection out of order");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Reader input{std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};
  switch (data[0] % 3) {
    case 0: {
      const std::string_view name = input.in;
      check_bus_name(vestra::dde::dde_bus_name(name.empty() ? "x" : name));
      check_object_path(vestra::dde::dde_object_path(name.empty() ? "x" : name));
      break;
    }
    case 1:
      run_conversations(input);
      break;
    case 2:
      run_sink(input);
      break;
  }
  return 0;
}
