// Growth of the shared message buffer.
#include "client/protocol/message_buffer.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>

namespace veslink {

bool MessageBuffer::allocate() {
  try {
    bytes_.assign(kStep, '\0');
  } catch (const std::bad_alloc&) {
    return false;
  }
  length_ = 0;
  dropped_ = false;
  return true;
}

bool MessageBuffer::append(char byte) {
  if (length_ >= kMaxLength) {
    dropped_ = true;
    return false;
  }
  if (bytes_.size() - length_ < 2 + 1) {
    try {
      bytes_.resize(bytes_.size() + kStep, '\0');
    } catch (const std::bad_alloc&) {
      dropped_ = true;
      return false;
    } catch (const std::length_error&) {
      dropped_ = true;
      return false;
    }
  }
  bytes_[length_++] = byte;
  return true;
}

bool MessageBuffer::append_run(const char* bytes, std::size_t count) {
  if (count > kMaxLength - std::min(length_, kMaxLength)) {
    // Those that fit below the limit are kept, the rest dropped.
    const std::size_t fits = kMaxLength - std::min(length_, kMaxLength);
    if (fits > 0) append_run(bytes, fits);
    dropped_ = true;
    return false;
  }
  // Appending them one by one grows until the last leaves two bytes free.
  std::size_t size = bytes_.size();
  while (size - length_ < count + 2)
    size += kStep;
  if (size != bytes_.size()) {
    try {
      bytes_.resize(size, '\0');
    } catch (const std::exception&) {
      // One at a time, so that those that fit are kept as before.
      bool all = true;
      for (std::size_t i = 0; i < count; ++i)
        all = append(bytes[i]) && all;
      return all;
    }
  }
  std::memcpy(bytes_.data() + length_, bytes, count);
  length_ += count;
  return true;
}

bool MessageBuffer::append_fixed(char byte) {
  if (length_ + 1 >= bytes_.size()) return false;
  bytes_[length_++] = byte;
  return true;
}

void MessageBuffer::terminate() {
  if (length_ < bytes_.size()) bytes_[length_] = '\0';
}

void MessageBuffer::truncate(std::size_t length) {
  if (length < length_) length_ = length;
  terminate();
}

}  // namespace veslink
