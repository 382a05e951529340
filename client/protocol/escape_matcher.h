// The matcher: follows one sequence through the EscapeTable's transition
// table, one look-up per byte. It keeps its state between bytes, so a
// sequence may arrive split across any number of blocks.
#pragma once

#include <cstdint>

#include "client/protocol/escape_table.h"

namespace veslink {

class EscapeMatcher {
 public:
  enum class Step { More, Dropped, Complete };

  // The lead byte's group becomes the candidate range; the lead byte itself
  // is then fed like every other byte.
  void start(const EscapeTable& table, EscapeTable::Range group) {
    table_ = &table;
    lead_ =
        group.low <= group.high
            ? static_cast<int>(static_cast<std::uint8_t>(table.entries()[group.low].sequence[0]))
            : -1;
    state_ = 0;
    matched_ = 0;
  }

  // The same for the group of `lead`, known to start a sequence.
  void begin(const EscapeTable& table, std::uint8_t lead) {
    table_ = &table;
    lead_ = lead;
    state_ = 0;
    matched_ = 0;
  }

  // One byte at the matched position. Complete: `entry` is the sequence
  // ended by this byte. Dropped: no entry continues with it.
  // Inline: a GUI command's name goes through here a byte at a time.
  Step feed(std::uint8_t byte, const EscapeEntry*& entry) {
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

  int matched() const { return matched_; }

 private:
  const EscapeTable* table_ = nullptr;
  int lead_ = -1;  // the group's lead byte; -1 for an empty group
  int state_ = 0;
  int matched_ = 0;
};

}  // namespace veslink
