// stdio with 64-bit offsets and checked writes.
#include "viewer/report/report_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace repscope::report {

SourceFile::~SourceFile() {
  close();
}

bool SourceFile::open(const std::string& path) {
  // Opening again first closes the file held.
  close();
  file_ = std::fopen(path.c_str(), "rb");
  return file_ != nullptr;
}

bool SourceFile::seek(std::int64_t offset) {
  // fseeko with off_t so that offsets beyond 32 bits reach the file; with no file open it fails.
  return file_ && fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::size_t SourceFile::read(char* data, std::size_t size) {
  if (!file_) return 0;
  return std::fread(data, 1, size, file_);
}

bool SourceFile::failed() const {
  // Tells a read error apart from the end of the file, since `read` returns 0 for both; false with
  // no file open.
  return file_ && std::ferror(file_) != 0;
}

void SourceFile::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

TargetFile::~TargetFile() {
  // Closes without reporting; only `close()` tells whether the writes reached the file.
  if (file_) std::fclose(file_);
}

bool TargetFile::create(const std::string& path) {
  if (file_) std::fclose(file_);
  ::unlink(path.c_str());
  file_ = std::fopen(path.c_str(), "wb");
  // A successful create clears any failure left from an earlier file.
  failed_ = file_ == nullptr;
  return file_ != nullptr;
}

bool TargetFile::write(std::string_view bytes) {
  // Once a write has failed, every later write fails without touching the file.
  if (!file_ || failed_) return false;
  if (bytes.empty()) return true;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  return !failed_;
}

bool TargetFile::close() {
  if (!file_) return false;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  // True only when every write and the close itself succeeded.
  return closed && !failed_;
}

CopyResult copy_range(SourceFile& source, std::int64_t from, std::int64_t to, TargetFile& target) {
  if (!source.seek(from)) return CopyResult::SourceFailed;
  std::vector<char> piece(kReadPiece);
  // -1 stands for "to the end". For example, from 100 to 250 gives 150 bytes left, read in one
  // piece smaller than kReadPiece.
  std::int64_t left = to < 0 ? -1 : to - from;
  while (left != 0) {
    std::size_t want = piece.size();
    if (left > 0 && static_cast<std::int64_t>(want) > left) want = static_cast<std::size_t>(left);
    const std::size_t n = source.read(piece.data(), want);
    if (n == 0) {
      // The end of the file ends a copy to the end; before `to` the range
      // is cut short, as is any copy after a read error.
      if (left > 0 || source.failed()) return CopyResult::SourceFailed;
      break;
    }
    if (!target.write(std::string_view(piece.data(), n))) return CopyResult::TargetFailed;
    // Only a bounded copy counts down; a copy to the end loops until a read returns 0.
    if (left > 0) left -= static_cast<std::int64_t>(n);
  }
  return CopyResult::Copied;
}

bool file_exists(const std::string& path) {
  struct stat st;
  // An empty path is false without calling stat.
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

}  // namespace repscope::report
