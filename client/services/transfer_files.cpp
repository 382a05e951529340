// ESC mft's operations on the transfer file entries.
#include "client/services/transfer_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "client/protocol/base64.h"
#include "client/protocol/replies.h"
#include "client/settings/client_texts.h"
#include "platform/messages/message_box.h"

namespace veslink {

namespace {
std::string local_path(std::string_view name) {
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool write_all(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

// The extension of the host's string (after its last '.', not crossing a
// separator), with its dot; empty when there is none.
std::string extension_of(std::string_view s) {
  const std::size_t dot = s.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  const std::size_t sep = s.find_last_of("/\\");
  if (sep != std::string_view::npos && sep > dot) return {};
  return std::string(s.substr(dot));
}

constexpr int kOpenMode = 0666;  // read and write for whoever the umask lets
}  // namespace

std::string transfer_temp_directory() {
  for (const char* name : {"TMP", "TEMP", "TMPDIR"}) {
    const char* v = std::getenv(name);
    if (v && *v) return v;
  }
  return "/tmp";
}

TransferFiles::~TransferFiles() {
  clear();
}

TransferFile* TransferFiles::entry(std::uint32_t program, std::uint32_t number) {
  for (TransferFile& f : files_)
    if (f.program == program && f.number == number) return &f;
  return nullptr;
}

const TransferFile* TransferFiles::find(std::uint32_t program, std::uint32_t number) const {
  for (const TransferFile& f : files_)
    if (f.program == program && f.number == number) return &f;
  return nullptr;
}

TransferFile& TransferFiles::open_entry(std::uint32_t program, std::uint32_t number) {
  if (TransferFile* f = entry(program, number)) {
    close_fd(f->fd);
    if (f->temporary) left_temporary_.emplace_back(program, f->name);
    f->temporary = false;
    return *f;
  }
  TransferFile f;
  f.program = program;
  f.number = number;
  files_.insert(files_.begin(), std::move(f));
  return files_.front();
}

void TransferFiles::open_named(std::uint32_t program, std::uint32_t number, std::uint16_t t,
                               std::string_view name, int flags) {
  TransferFile& f = open_entry(program, number);
  f.t = t;
  f.name = local_path(name);
  if (f.name.empty() || f.name.size() > kTransferNameMax) return;
  f.fd = ::open(f.name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | flags, kOpenMode);
}

void TransferFiles::open_temporary(std::uint32_t program, std::uint32_t number, std::uint16_t t,
                                   std::string_view string) {
  TransferFile& f = open_entry(program, number);
  f.t = t;
  f.name.clear();
  std::string directory = transfer_temp_directory();
  if (directory.back() != '/') directory += '/';
  const std::string prefix = directory + "cli" + std::to_string(::getpid()) + "_";
  const std::string extension = extension_of(string);
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::string name = prefix + std::to_string(next_temporary_++) + extension;
    if (name.size() > kTransferNameMax) return;
    // Created exclusively: a name that exists (another process's file, or a
    // link someone placed in a shared directory) is never opened.
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kOpenMode);
    if (fd >= 0) {
      f.fd = fd;
      f.name = name;
      f.temporary = true;
      return;
    }
    if (errno != EEXIST) return;
  }
}

void TransferFiles::remove(std::uint32_t program, std::uint32_t number, bool delete_file) {
  for (auto it = files_.begin(); it != files_.end(); ++it) {
    if (it->program != program || it->number != number) continue;
    close_fd(it->fd);
    if (delete_file && !it->name.empty()) ::unlink(it->name.c_str());
    files_.erase(it);
    return;
  }
}

void TransferFiles::command(std::uint32_t program, std::uint32_t number, std::uint32_t f,
                            std::uint32_t t, std::string_view string, HostReplies& replies) {
  const auto t16 = static_cast<std::uint16_t>(t);
  // Entry 0 is no entry: nothing opens under it.
  if (number == 0 && (f <= 3 || f == 10)) return;
  switch (f) {
    case 1:
      open_temporary(program, number, t16, string);
      return;
    case 2:
      open_named(program, number, t16, string, O_TRUNC);
      return;
    case 3:
      open_named(program, number, t16, string, O_APPEND);
      return;
    case 4:
      if (TransferFile* e = entry(program, number)) close_fd(e->fd);
      return;
    case 5:
      remove(program, number, true);
      return;
    case 7:
      if (const TransferFile* e = entry(program, number)) {
        replies.text_result(e->name);
      } else {
        replies.no_result();
      }
      return;
    case 8:
    case 9:
    case 18:
    case 19: {
      TransferFile* e = entry(program, number);
      if (e && e->fd >= 0 && string.size() >= 2 && string[1] == ',') {
        bool written = true;
        if (string[0] == 't') {
          written = write_all(e->fd, string.data() + 2, string.size() - 2);
        } else if (string[0] == 'e') {
          std::string data(string.substr(2));
          data.resize(base64_decode_in_place(data.data(), data.size()));
          written = write_all(e->fd, data.data(), data.size());
        }
        if (!written) write_failed(*e, errno);
      }
      // The acknowledged forms answer the same whatever became of the
      // write: the host paces its pieces by this reply.
      if (f >= 18) replies.number_result(0);
      return;
    }
    case 10:
      if (TransferFile* e = entry(program, number)) {
        close_fd(e->fd);
        if (!e->name.empty())
          e->fd = ::open(e->name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, kOpenMode);
      }
      return;
    case 11:
      remove(program, number, false);
      return;
    default:
      return;
  }
}

void TransferFiles::write_failed(TransferFile& f, int error) {
  // The host hears nothing (its acknowledged writes still answer 0, as it
  // paces its pieces by them), but the file now has a gap: it is closed so
  // no later piece lands after the gap, and the user is told which file and
  // why, once for the file.
  close_fd(f.fd);
  vestra::messages::show_notice(kClientCaption,
                                "Can't write '" + f.name + "'\n" + std::strerror(error),
                                vestra::messages::Icon::Warning);
}

void TransferFiles::program_deleted(std::uint32_t program) {
  for (auto it = files_.begin(); it != files_.end();) {
    if (it->program != program) {
      ++it;
      continue;
    }
    close_fd(it->fd);
    if (it->temporary) ::unlink(it->name.c_str());
    it = files_.erase(it);
  }
  for (auto it = left_temporary_.begin(); it != left_temporary_.end();) {
    if (it->first == program) {
      ::unlink(it->second.c_str());
      it = left_temporary_.erase(it);
    } else {
      ++it;
    }
  }
}

void TransferFiles::clear() {
  for (TransferFile& f : files_) {
    close_fd(f.fd);
    if (f.temporary) ::unlink(f.name.c_str());
  }
  files_.clear();
  for (const auto& [program, name] : left_temporary_)
    ::unlink(name.c_str());
  left_temporary_.clear();
}

}  // namespace veslink
