// minizip's zip64 calls, one file at a time, in pieces.
#include "viewer/tools/zip_writer.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <new>

namespace repscope::tools {

namespace {

// Writes a deflate ZIP archive. It first deletes any old archive, then reads each file through one
// shared 256 KiB buffer. Before opening the archive it sums the file sizes, so the progress
// callback can report bytes done against the total across all files. Files are added in order, and
// the first failure stops the loop. The archive is always closed, and it is deleted again if
// anything failed.
constexpr std::size_t kPiece = 256 * 1024;
// Files from this size on need the zip64 extra fields.
constexpr std::uint64_t kZip64From = 0xFFFFFFFFull;

std::string base_name(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // Entries keep only the part after the last slash, so each file sits at the archive's top level.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

zip_fileinfo file_info(const struct stat& st) {
  zip_fileinfo info{};
  std::tm local{};
  const std::time_t when = st.st_mtime;
  localtime_r(&when, &local);
  info.tmz_date.tm_sec = local.tm_sec;
  info.tmz_date.tm_min = local.tm_min;
  info.tmz_date.tm_hour = local.tm_hour;
  info.tmz_date.tm_mday = local.tm_mday;
  info.tmz_date.tm_mon = local.tm_mon;
  info.tmz_date.tm_year = local.tm_year + 1900;
  // The permission bits go in the high 16 bits of the external attributes, where Unix archivers
  // keep a file's mode.
  info.external_fa = static_cast<uLong>(st.st_mode & 0777) << 16;
  return info;
}

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

report::ReportError add_file(zipFile zip, const std::string& path, std::vector<char>& buffer,
                             std::uint64_t& done, std::uint64_t total,
                             const ZipProgress& progress) {
  const std::string name = base_name(path);
  struct stat st {};
  std::unique_ptr<std::FILE, FileCloser> in(std::fopen(path.c_str(), "rb"));
  if (!in || ::fstat(fileno(in.get()), &st) != 0) {
    return report::ReportError("error in opening " + path + " for reading\n");
  }
  const zip_fileinfo info = file_info(st);
  // The zip64 flag is chosen per file by its size, so smaller files are written without the zip64
  // extra fields.
  const int zip64 = static_cast<std::uint64_t>(st.st_size) >= kZip64From ? 1 : 0;
  if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION, zip64) != ZIP_OK) {
    return report::ReportError("error in opening " + name + " in zipfile\n");
  }
  for (;;) {
    const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
    // Zero means end of file or a read error; ferror after the loop tells the two apart.
    if (n == 0) break;
    if (zipWriteInFileInZip(zip, buffer.data(), static_cast<unsigned>(n)) < 0) {
      // The entry is closed before returning, and its own result is ignored since a failure is
      // already being reported.
      static_cast<void>(zipCloseFileInZip(zip));
      return report::ReportError("error in writing " + name + " in the zipfile\n");
    }
    // done is shared across all files, so the bar keeps rising from one file to the next.
    done += n;
    if (progress) progress(done, total);
  }
  if (std::ferror(in.get())) {
    static_cast<void>(zipCloseFileInZip(zip));
    return report::ReportError("error in reading " + path + "\n");
  }
  if (zipCloseFileInZip(zip) != ZIP_OK) {
    return report::ReportError("error in closing " + name + " in the zipfile\n");
  }
  return {};
}

}  // namespace

report::ReportError write_zip(const std::string& archive, const std::vector<std::string>& files,
                              const ZipProgress& progress) {
  // ENOENT only means there was no old archive, so the write goes ahead.
  if (::unlink(archive.c_str()) != 0 && errno != ENOENT) {
    return report::ReportError("Can't delete old file(" + archive + ").");
  }
  std::vector<char> buffer;
  try {
    buffer.resize(kPiece);
  } catch (const std::bad_alloc&) {
    return report::ReportError("Error allocating memory.\n");
  }
  std::uint64_t total = 0;
  for (const std::string& f : files) {
    struct stat st {};
    // A file that cannot be stat'ed adds nothing to the total, and fails later when add_file tries
    // to open it.
    if (::stat(f.c_str(), &st) == 0) total += static_cast<std::uint64_t>(st.st_size);
  }
  zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return report::ReportError("error opening " + archive + "\n");
  std::uint64_t done = 0;
  report::ReportError error;
  for (const std::string& f : files) {
    error = add_file(zip, f, buffer, done, total, progress);
    if (error.failed()) break;
  }
  // The archive is closed even after a failure, but a close error replaces the result only when
  // nothing failed earlier, so the first error is the one reported.
  if (zipClose(zip, nullptr) != ZIP_OK && error.ok()) {
    error = report::ReportError("error in closing " + archive + "\n");
  }
  if (error.failed()) std::remove(archive.c_str());
  return error;
}

}  // namespace repscope::tools
