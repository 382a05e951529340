// Writing a user's file so that it is never left half written: the bytes go
// to a temporary file beside the target, which replaces the target in one
// rename only once every byte is on disk. A full disk, a size limit or a
// directory that cannot be written leaves the old file exactly as it was.
// Plain C++: the client, the viewer and the bridge library all use it.
#pragma once

#include <string>
#include <string_view>

namespace vestra::files {

class ReplacingFile {
 public:
  explicit ReplacingFile(std::string target);
  ~ReplacingFile();  // an uncommitted file is discarded
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary file in the target's directory, with the target's
  // permissions when it exists.
  [[nodiscard]] bool open();
  // False once any write failed; later writes then do nothing, so the file
  // never goes on after a gap.
  [[nodiscard]] bool write(std::string_view bytes);
  // Flushes the bytes to disk and renames the temporary file over the target.
  // A library that writes files by name may write `temporary()` instead of
  // calling write(); commit() then syncs and renames what it wrote.
  [[nodiscard]] bool commit();
  void discard();

  const std::string& target() const { return target_; }
  const std::string& temporary() const { return temporary_; }
  // What failed and why, as a phrase ("cannot write: No space left on
  // device"); empty while everything went well.
  const std::string& error() const { return error_; }

 private:
  bool fail(const char* what, int errno_value);

  std::string target_;
  std::string replaced_;  // the target, or the file it links to
  std::string temporary_;
  std::string error_;
  int fd_ = -1;
};

// The whole file at once. On failure `error` (when given) gets the phrase of
// ReplacingFile::error().
[[nodiscard]] bool replace_file(const std::string& target, std::string_view bytes,
                                std::string* error = nullptr);

}  // namespace vestra::files
