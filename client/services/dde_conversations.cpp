// The channel table and the checks of the DDE client commands.
#include "client/services/dde_conversations.h"

namespace veslink {

std::string without_trailing_blanks(std::string_view text) {
  std::size_t end = text.size();
  // Only spaces and tabs count as blanks, and an all-blank text gives an empty string.
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t'))
    --end;
  return std::string(text.substr(0, end));
}

DdeConversations::Slot* DdeConversations::slot(std::uint32_t program, std::uint32_t channel) {
  // Channels are 1-based, so channel n is slots_[n-1]. Channel 0, or any channel above
  // kDdeChannels, gives null.
  if (channel < 1 || channel > kDdeChannels) return nullptr;
  Slot& s = slots_[channel - 1];
  // A channel belongs to the program that opened it.
  if (!s.conversation || s.program != program) return nullptr;
  return &s;
}

int DdeConversations::open(std::uint32_t program, std::string_view service_and_topic) {
  const std::size_t tab = service_and_topic.find('\t');
  // A missing tab, or no transport set, sets kInvalidParameter and opens nothing.
  if (tab == std::string_view::npos || !transport_) {
    last_error_ = dde_error::kInvalidParameter;
    return 0;
  }
  const std::string service = without_trailing_blanks(service_and_topic.substr(0, tab));
  const std::string topic = without_trailing_blanks(service_and_topic.substr(tab + 1));
  // Lengths are checked after trimming, so trailing padding does not count against kDdeNameMax.
  if (service.empty() || topic.empty() || service.size() > kDdeNameMax ||
      topic.size() > kDdeNameMax) {
    last_error_ = dde_error::kInvalidParameter;
    return 0;
  }
  Slot* free_slot = nullptr;
  // The lowest free channel is taken.
  for (Slot& s : slots_)
    if (!s.conversation) {
      free_slot = &s;
      break;
    }
  // With every channel in use, 0 is returned and last_error_ keeps its previous value.
  if (!free_slot) return 0;
  std::unique_ptr<DdeTransport::Conversation> c;
  const int error = transport_->connect(service, topic, c);
  if (error != dde_error::kNone || !c) {
    // A transport that reports success but gives no conversation counts as kNoConversation.
    last_error_ = error != dde_error::kNone ? error : dde_error::kNoConversation;
    return 0;
  }
  free_slot->program = program;
  free_slot->conversation = std::move(c);
  // The slot's index plus one is the channel number handed back.
  return static_cast<int>(free_slot - slots_.data()) + 1;
}

bool DdeConversations::execute(std::uint32_t program, std::uint32_t channel,
                               std::string_view command) {
  Slot* s = slot(program, channel);
  // Only the command is trimmed, and the length check comes after the trim.
  const std::string text = without_trailing_blanks(command);
  if (!s || text.size() > kDdeCommandMax) {
    last_error_ = dde_error::kInvalidParameter;
    return false;
  }
  // This copy of the shared pointer keeps the conversation alive for the whole transaction, even
  // if the host closes the channel meanwhile.
  const auto conversation = s->conversation;
  last_error_ = transport_->execute(*conversation, text);
  return last_error_ == dde_error::kNone;
}

bool DdeConversations::poke(std::uint32_t program, std::uint32_t channel,
                            std::string_view item_and_data) {
  Slot* s = slot(program, channel);
  const std::size_t tab = item_and_data.find('\t');
  if (!s || tab == std::string_view::npos) {
    last_error_ = dde_error::kInvalidParameter;
    return false;
  }
  // Neither part is trimmed. The item must be non-empty and at most kDdeItemMax bytes, while the
  // data may be empty.
  const std::string item(item_and_data.substr(0, tab));
  const std::string data(item_and_data.substr(tab + 1));
  if (item.empty() || item.size() > kDdeItemMax || data.size() > kDdeCommandMax) {
    last_error_ = dde_error::kInvalidParameter;
    return false;
  }
  const auto conversation = s->conversation;
  last_error_ = transport_->poke(*conversation, item, data, kDdeTransactionMs);
  return last_error_ == dde_error::kNone;
}

std::optional<std::string> DdeConversations::request(std::uint32_t program, std::uint32_t channel,
                                                     std::string_view item) {
  Slot* s = slot(program, channel);
  if (!s || item.empty() || item.size() > kDdeItemMax) {
    last_error_ = dde_error::kInvalidParameter;
    return std::nullopt;
  }
  std::string data;
  const auto conversation = s->conversation;
  last_error_ = transport_->request(*conversation, std::string(item), kDdeTransactionMs, data);
  // A reply of 512 bytes or more gives none, even though last_error_ stays kNone.
  if (last_error_ != dde_error::kNone || data.size() > kDdeRequestMax) return std::nullopt;
  std::string text;
  for (char c : data) {
    const auto b = static_cast<unsigned char>(c);
    // Tabs become blanks, and the first other byte below 0x20 ends the text. For example, a, tab,
    // b, carriage return, c gives "a b".
    if (c == '\t') {
      text += ' ';
    } else if (b < 0x20) {
      break;
    } else {
      text += c;
    }
  }
  return text;
}

void DdeConversations::close(std::uint32_t program, std::uint32_t channel) {
  if (Slot* s = slot(program, channel)) {
    // A channel the program does not own is ignored. The transport is told to disconnect only if
    // one is set, and the slot is freed either way.
    if (transport_) transport_->disconnect(*s->conversation);
    s->conversation.reset();
  }
}

void DdeConversations::program_deleted(std::uint32_t program) {
  for (Slot& s : slots_)
    if (s.conversation && s.program == program) {
      if (transport_) transport_->disconnect(*s.conversation);
      s.conversation.reset();
    }
}

void DdeConversations::close_all() {
  for (Slot& s : slots_)
    if (s.conversation) {
      if (transport_) transport_->disconnect(*s.conversation);
      s.conversation.reset();
    }
}

int DdeConversations::open_count() const {
  int n = 0;
  for (const Slot& s : slots_)
    n += s.conversation ? 1 : 0;
  return n;
}

}  // namespace veslink
