// The picture store: every picture the client shows (picture fields, push
// buttons, window backgrounds) decoded once and kept by name, case aside,
// with a use count; and the images a host pushes ahead of use (ESC msi),
// kept in the URL cache under their names so they outlive the connection.
// Core code: decoding is the platform's, behind PictureDecoder.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/urlcache/url_cache.h"

namespace veslink {

// A decoded picture; the platform's own kind stands behind it.
class Picture {
 public:
  virtual ~Picture() = default;
  virtual int width() const = 0;  // natural size in pixels
  virtual int height() const = 0;
};

class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;
  // None when the bytes are no picture the platform can read.
  virtual std::unique_ptr<Picture> decode(const std::string& bytes) = 0;
};

struct PictureSize {
  int width = 0;
  int height = 0;
  bool operator==(const PictureSize&) const = default;
};

// What the host pushed images are kept for at least, in the cache.
constexpr std::int64_t kPushedImageLifetime = 1209600;  // 14 days, in seconds
// The cache files' extension.
constexpr const char* kPushedImageExtension = "pic";

class PictureStore {
 public:
  // A picture in use: releasing the last reference releases the use.
  using Lease = std::shared_ptr<const Picture>;
  using Clock = std::int64_t (*)();  // seconds since 1970

  PictureStore(PictureDecoder& decoder, vestra::urlcache::UrlCache& cache, Clock clock = nullptr);
  ~PictureStore();
  PictureStore(const PictureStore&) = delete;
  PictureStore& operator=(const PictureStore&) = delete;

  // LoadPicture: the picture of that name (its use count goes up), else one
  // decoded from `memory` when given, else from the cache entry of the
  // name, else from the file of the name. None when nothing can be read.
  Lease load(std::string_view name, const std::string* memory = nullptr);
  // PictureSize: 0 x 0 for a picture not in the store.
  PictureSize size(const Picture* picture) const;

  // ESC msi without F bit 0: keep the image in the cache and, unless a
  // picture of that name is there already, in the store with use count 0.
  void store_image(std::string_view name, std::uint32_t d, const std::string& data);
  // ESC msi with F bit 0: is the image available? A cached image with
  // another time stamp than D (D not 0) is stale: it is deleted.
  bool query_image(std::string_view name, std::uint32_t d);

  // For tests and support: the use count of a name, -1 when not stored.
  int use_count(std::string_view name) const;
  std::size_t count() const { return entries_.size(); }

 private:
  struct Entry {
    std::string name;
    std::string folded;
    std::unique_ptr<Picture> picture;
    int uses = 0;
  };
  Entry* find(std::string_view name);
  const Entry* find(std::string_view name) const;
  Lease lease(Entry& e);
  void release(const Picture* picture);
  std::int64_t now() const;

  PictureDecoder& decoder_;
  vestra::urlcache::UrlCache& cache_;
  Clock clock_;
  std::list<Entry> entries_;  // newest first
  // Leases outliving the store (a window torn down late) must not call
  // back into it.
  std::shared_ptr<PictureStore*> self_;
};

// ESC msi's string: the name, one or more tabs, a contents item. The data
// of a "t," or "e," item (Base64 decoded); none for a file item or none.
struct PushedImage {
  std::string name;
  std::optional<std::string> data;
};
PushedImage parse_pushed_image(std::string_view string);

}  // namespace veslink
