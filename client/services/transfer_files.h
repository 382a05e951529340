// TransferFiles: the numbered local files host programs write through
// ESC mft, each program's list newest first. Temporary files (names the
// client chose) are deleted with their program, when the session closes and
// when the client ends; files the host named stay.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veslink {

class HostReplies;

struct TransferFile {
  std::uint32_t program = 0;
  std::uint32_t number = 0;  // I, non-zero
  std::string name;
  bool temporary = false;
  std::uint16_t t = 0;  // kept for the host, not used by the client
  int fd = -1;          // -1: closed, or the open failed
};

// The longest file name an entry keeps; a longer one is not opened.
constexpr std::size_t kTransferNameMax = 254;
// How often a new temporary name is drawn while the drawn one exists.
constexpr int kTemporaryNameAttempts = 50;

// The directory of temporary files: $TMP, else $TEMP, else $TMPDIR, else /tmp.
std::string transfer_temp_directory();

class TransferFiles {
 public:
  TransferFiles() = default;
  TransferFiles(const TransferFiles&) = delete;
  TransferFiles& operator=(const TransferFiles&) = delete;
  ~TransferFiles();

  // ESC mft F on entry I of `program`, with the host's T and string.
  void command(std::uint32_t program, std::uint32_t number, std::uint32_t f, std::uint32_t t,
               std::string_view string, HostReplies& replies);
  // The program is gone: its files close, its temporary ones are deleted.
  void program_deleted(std::uint32_t program);
  // Every program is gone (the session closed, the client ends).
  void clear();

  const TransferFile* find(std::uint32_t program, std::uint32_t number) const;

 private:
  TransferFile* entry(std::uint32_t program, std::uint32_t number);
  TransferFile& open_entry(std::uint32_t program, std::uint32_t number);
  void open_named(std::uint32_t program, std::uint32_t number, std::uint16_t t,
                  std::string_view name, int flags);
  void open_temporary(std::uint32_t program, std::uint32_t number, std::uint16_t t,
                      std::string_view string);
  void remove(std::uint32_t program, std::uint32_t number, bool delete_file);
  void write_failed(TransferFile& f, int error);

  std::vector<TransferFile> files_;  // newest first
  // Temporary files whose entry was reused for another file: still ours to
  // delete with their program.
  std::vector<std::pair<std::uint32_t, std::string>> left_temporary_;
  unsigned next_temporary_ = 1;
};

}  // namespace veslink
