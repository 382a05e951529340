// Sequence recognition by the transition table.
#include "client/protocol/escape_matcher.h"

namespace veslink {

EscapeMatcher::Step EscapeMatcher::feed(std::uint8_t byte, const EscapeEntry*& entry) {
  // The first byte must be the lead byte of the group the match started with.
  const int next = matched_ == 0 && byte != lead_ ? 0 : table_->step(state_, byte);
  if (next == 0) {
    matched_ = 0;
    state_ = 0;
    return Step::Dropped;
  }
  if (next > 0) {
    state_ = next;
    ++matched_;
    return Step::More;
  }
  matched_ = 0;
  state_ = 0;
  entry = &table_->entries()[static_cast<std::size_t>(-next - 1)];
  return Step::Complete;
}

}  // namespace veslink
