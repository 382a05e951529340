// Plain file access for the page maker: a source read from any 64-bit offset,
// a target whose every write says whether it reached the file, byte-range
// copies and the marker scan over a file, each telling which side failed.
// Kept apart so the cutters read as their rules, not as stdio calls.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "viewer/report/marker_scanner.h"

namespace repscope::report {

// The size of the pieces a report is read in: large enough for a fast scan,
// small enough that memory never grows with the report or its line lengths.
constexpr std::size_t kReadPiece = 64 * 1024;

class SourceFile {
 public:
  SourceFile() = default;
  ~SourceFile();
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  [[nodiscard]] bool open(const std::string& path);
  bool is_open() const { return file_ != nullptr; }
  [[nodiscard]] bool seek(std::int64_t offset);
  // Reads up to `size` bytes at the current position; 0 at the end or on
  // error, which `failed()` tells apart.
  [[nodiscard]] std::size_t read(char* data, std::size_t size);
  // True once a read has failed (not merely reached the end of the file).
  bool failed() const;
  void close();

 private:
  std::FILE* file_ = nullptr;
};

class TargetFile {
 public:
  TargetFile() = default;
  ~TargetFile();
  TargetFile(const TargetFile&) = delete;
  TargetFile& operator=(const TargetFile&) = delete;

  // Deletes the file and creates it anew.
  [[nodiscard]] bool create(const std::string& path);
  // False when not all of `bytes` reached the file; every later write then
  // fails too, so a file never goes on after a gap.
  [[nodiscard]] bool write(std::string_view bytes);
  // Closes the file; false when any write or the close failed.
  [[nodiscard]] bool close();

 private:
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

// How a copy ended: every byte copied, or which side failed. A copy that
// stops early leaves a truncated target, which its caller must report.
enum class CopyResult {
  Copied,
  SourceFailed,  // not readable at `from`, a read error, or it ended before `to`
  TargetFailed,  // a write did not reach the target
};

// Copies the source bytes from `from` up to `to` (exclusive), or to the end
// of the file when `to` is negative. Stops at the first failure.
[[nodiscard]] CopyResult copy_range(SourceFile& source, std::int64_t from, std::int64_t to,
                                    TargetFile& target);

// How a scan ended: at the end of the file, stopped by its sink, or because
// the source could not be read (which is no end of the report).
enum class ScanEnd { EndOfFile, Stopped, SourceFailed };

// Feeds the source from `from` to its end through `scanner`, calling
// `sink(const Marker&)` (which returns false to stop).
template <class Sink>
[[nodiscard]] ScanEnd scan_file(SourceFile& source, std::int64_t from, MarkerScanner& scanner,
                                Sink&& sink) {
  if (!source.seek(from)) return ScanEnd::SourceFailed;
  std::string piece(kReadPiece, '\0');
  for (;;) {
    const std::size_t n = source.read(piece.data(), piece.size());
    if (n == 0) break;
    if (!scanner.feed(piece.data(), n, sink)) return ScanEnd::Stopped;
  }
  if (source.failed()) return ScanEnd::SourceFailed;
  if (!scanner.finish(sink)) return ScanEnd::Stopped;
  return ScanEnd::EndOfFile;
}

[[nodiscard]] bool file_exists(const std::string& path);

}  // namespace repscope::report
