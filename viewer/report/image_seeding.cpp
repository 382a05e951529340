// One image into the URL cache.
#include "viewer/report/image_seeding.h"

#include <fstream>
#include <iterator>

#include "viewer/report/report_file.h"
#include "viewer/report/text_lines.h"

namespace repscope::report {

namespace {
// One year in seconds (31,536,000), added to now for the cache entry's expiry.
constexpr std::int64_t kYear = 365LL * 24 * 60 * 60;
// Icons are small; anything far larger is not one of them.
constexpr std::size_t kLargestImage = 1024 * 1024;
}  // namespace

bool seed_image(vestra::urlcache::UrlCache& cache, const std::string& directory,
                const std::string& file_name, const std::string& location, std::int64_t now) {
  std::string bytes;
  // An unreadable or empty file, or one over 1 MiB, is not seeded at all.
  if (!read_text(directory + "/" + file_name, bytes) || bytes.empty() ||
      bytes.size() > kLargestImage) {
    return false;
  }
  const std::string url = location + file_name;
  // Any old entry for the URL is dropped first, so the new entry is created fresh.
  cache.delete_entry(url);
  const std::size_t dot = file_name.rfind('.');
  // The text after the last dot: "logo.gif" gives "gif", and a name with no dot gives "".
  const std::string extension = dot == std::string::npos ? "" : file_name.substr(dot + 1);
  const std::string local = cache.create_entry(url, extension);
  if (local.empty()) return false;
  TargetFile out;
  bool ok = out.create(local) && out.write(bytes);
  // close runs even when create or write failed, and its result is combined into ok.
  ok = out.close() && ok;
  // On any failure, both the cache entry and the local file are removed, so no half-written image
  // stays cached.
  if (!ok || !cache.commit_entry(url, local, now + kYear, now)) {
    cache.delete_entry(url);
    std::remove(local.c_str());
    return false;
  }
  return true;
}

}  // namespace repscope::report
