// The host's DDE client conversations (ESC mei, mex, mep, mer, met, mes):
// 100 channels, each owned by the host program that opened it, over a
// DdeTransport (our D-Bus mapping in the client; a recording one in tests).
// Deleting a program closes its conversations.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace veslink {

// Error codes the host reads back with ESC mes: the numbers of the original
// DDE library, which host applications may compare against.
namespace dde_error {
constexpr int kNone = 0;
constexpr int kDataAckTimeout = 0x4002;
constexpr int kExecAckTimeout = 0x4005;
constexpr int kInvalidParameter = 0x4006;
constexpr int kNotProcessed = 0x4009;
constexpr int kNoConversation = 0x400A;
constexpr int kPokeAckTimeout = 0x400B;
constexpr int kServerDied = 0x400E;
}  // namespace dde_error

// Limits on what the host may send, in bytes.
constexpr std::size_t kDdeNameMax = 99;      // service and topic
constexpr std::size_t kDdeCommandMax = 511;  // execute commands and poked data
constexpr std::size_t kDdeItemMax = 79;      // item names
constexpr std::size_t kDdeRequestMax = 511;  // requested data answered
constexpr int kDdeChannels = 100;
constexpr int kDdeTransactionMs = 90000;  // pokes and requests

class DdeTransport {
 public:
  virtual ~DdeTransport() = default;
  struct Conversation {
    virtual ~Conversation() = default;
  };
  // Each returns dde_error::kNone or the failure's code.
  virtual int connect(const std::string& service, const std::string& topic,
                      std::unique_ptr<Conversation>& out) = 0;
  virtual int execute(Conversation& c, const std::string& command) = 0;  // no time limit
  virtual int poke(Conversation& c, const std::string& item, const std::string& data,
                   int timeout_ms) = 0;
  virtual int request(Conversation& c, const std::string& item, int timeout_ms,
                      std::string& data) = 0;
  virtual void disconnect(Conversation& c) = 0;
};

class DdeConversations {
 public:
  explicit DdeConversations(DdeTransport* transport = nullptr) : transport_(transport) {}
  ~DdeConversations() { close_all(); }
  DdeConversations(const DdeConversations&) = delete;
  DdeConversations& operator=(const DdeConversations&) = delete;

  void set_transport(DdeTransport* transport) { transport_ = transport; }

  // "service TAB topic": the channel 1-100, or 0 when it failed or all are used.
  int open(std::uint32_t program, std::string_view service_and_topic);
  bool execute(std::uint32_t program, std::uint32_t channel, std::string_view command);
  bool poke(std::uint32_t program, std::uint32_t channel, std::string_view item_and_data);
  // The requested text (tabs as blanks, cut at another control byte), or
  // none when it failed or was 512 bytes or more.
  std::optional<std::string> request(std::uint32_t program, std::uint32_t channel,
                                     std::string_view item);
  void close(std::uint32_t program, std::uint32_t channel);
  void program_deleted(std::uint32_t program);
  void close_all();
  int last_error() const { return last_error_; }
  int open_count() const;

 private:
  struct Slot {
    std::uint32_t program = 0;
    // Shared: a transaction waits with the user interface and host data
    // running, and the host may close the channel meanwhile; the
    // transaction keeps its conversation until it returns.
    std::shared_ptr<DdeTransport::Conversation> conversation;
  };
  Slot* slot(std::uint32_t program, std::uint32_t channel);

  DdeTransport* transport_;
  std::array<Slot, kDdeChannels> slots_;
  int last_error_ = dde_error::kNone;
};

// Trailing blanks off, as the host pads its names and commands.
std::string without_trailing_blanks(std::string_view text);

}  // namespace veslink
