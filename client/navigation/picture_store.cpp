// The picture store's entries, leases and the pushed images in the cache.
#include "client/navigation/picture_store.h"

#include <ctime>
#include <fstream>
#include <iterator>

#include "client/protocol/base64.h"

namespace veslink {

namespace {
// ASCII-only lowercasing for matching names case aside, so "Logo.PNG" becomes "logo.png". Other
// bytes pass unchanged.
std::string fold(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Reads the whole file as bytes. Returns none when it cannot be opened or a read fails; an empty
// file gives an empty string.
std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Backslashes become slashes, so "pics\a.gif" opens as "pics/a.gif".
std::string local_path(std::string_view name) {
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::int64_t system_now() {
  return static_cast<std::int64_t>(std::time(nullptr));
}
}  // namespace

// Without a clock, std::time is used. self_ points back at this store, and leases hold only weak
// copies of it.
PictureStore::PictureStore(PictureDecoder& decoder, vestra::urlcache::UrlCache& cache, Clock clock)
    : decoder_(decoder),
      cache_(cache),
      clock_(clock ? clock : system_now),
      self_(std::make_shared<PictureStore*>(this)) {}

// Leases released after this find null and do nothing.
PictureStore::~PictureStore() {
  *self_ = nullptr;
}

std::int64_t PictureStore::now() const {
  return clock_();
}

// Linear search on the folded name; the first match is the newest.
PictureStore::Entry* PictureStore::find(std::string_view name) {
  const std::string f = fold(name);
  for (Entry& e : entries_)
    if (e.folded == f) return &e;
  return nullptr;
}

const PictureStore::Entry* PictureStore::find(std::string_view name) const {
  return const_cast<PictureStore*>(this)->find(name);
}

// Each lease adds one use, and its deleter gives back exactly one.
PictureStore::Lease PictureStore::lease(Entry& e) {
  ++e.uses;
  std::weak_ptr<PictureStore*> self = self_;
  return Lease(e.picture.get(), [self](const Picture* p) {
    if (auto store = self.lock(); store && *store) (*store)->release(p);
  });
}

PictureStore::Lease PictureStore::load(std::string_view name, const std::string* memory) {
  if (name.empty()) return nullptr;
  // The lookup order is the store, then `memory` or the cache entry, then the local file. Given
  // memory, the cache is not consulted.
  if (Entry* e = find(name)) return lease(*e);
  std::optional<std::string> bytes;
  if (memory) {
    bytes = *memory;
  } else if (auto cached = cache_.lookup(std::string(name), now())) {
    bytes = read_file(*cached);
  }
  // The local file is also tried when the cache entry's file cannot be read.
  if (!bytes) bytes = read_file(local_path(name));
  if (!bytes) return nullptr;
  std::unique_ptr<Picture> picture = decoder_.decode(*bytes);
  if (!picture) return nullptr;
  // The entry starts at 0 uses, and the lease below makes it 1.
  entries_.push_front(Entry{std::string(name), fold(name), std::move(picture), 0});
  return lease(entries_.front());
}

void PictureStore::release(const Picture* picture) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->picture.get() != picture) continue;
    // An entry is erased when its uses reach 0. That includes a pushed image, whose first lease
    // and release take it from 0 to 1 and back.
    if (--it->uses <= 0) entries_.erase(it);
    return;
  }
}

PictureSize PictureStore::size(const Picture* picture) const {
  for (const Entry& e : entries_)
    if (e.picture.get() == picture) return {picture->width(), picture->height()};
  return {};
}

void PictureStore::store_image(std::string_view name, std::uint32_t d, const std::string& data) {
  // A name already in the store leaves both the cache and the store untouched.
  if (name.empty() || find(name)) return;
  const std::string key(name);
  const std::string file = cache_.create_entry(key, kPushedImageExtension);
  if (!file.empty()) {
    bool written = false;
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      written = out.write(data.data(), static_cast<std::streamsize>(data.size())) && out.flush();
    }
    // D 12345 gives a stamp of 1234500, the same product query_image compares against.
    const std::int64_t stamp = static_cast<std::int64_t>(d) * 100;
    // A failed write or commit removes the half-made cache entry.
    if (!written || !cache_.commit_entry(key, file, now() + kPushedImageLifetime, stamp))
      cache_.delete_entry(key);
  }
  // Ready for the first field that shows it, whatever became of the cache.
  if (std::unique_ptr<Picture> picture = decoder_.decode(data))
    entries_.push_front(Entry{key, fold(name), std::move(picture), 0});
}

bool PictureStore::query_image(std::string_view name, std::uint32_t d) {
  if (find(name)) return true;
  const std::string key(name);
  const auto stamp = cache_.last_modified(key, now());
  if (!stamp) return false;
  // D 0 accepts any cached stamp. A mismatch deletes the entry, so the query answers false.
  if (d == 0 || *stamp == static_cast<std::int64_t>(d) * 100) return true;
  cache_.delete_entry(key);
  return false;
}

int PictureStore::use_count(std::string_view name) const {
  const Entry* e = find(name);
  return e ? e->uses : -1;
}

// "a.gif\t\tt,xyz" gives the name "a.gif" and the data "xyz". Without a tab, the whole string is
// the name and there is no data.
PushedImage parse_pushed_image(std::string_view s) {
  PushedImage out;
  const std::size_t tab = s.find('\t');
  out.name = std::string(s.substr(0, tab));
  if (tab == std::string_view::npos) return out;
  std::size_t i = tab;
  while (i < s.size() && s[i] == '\t')
    ++i;
  const std::string_view item = s.substr(i);
  // An item needs a type letter and a comma; any letter other than t or e gives no data.
  if (item.size() < 2 || item[1] != ',') return out;
  if (item[0] == 't') {
    out.data = std::string(item.substr(2));
  } else if (item[0] == 'e') {
    std::string data(item.substr(2));
    // Decodes in place, then shrinks the string to the decoded length.
    data.resize(base64_decode_in_place(data.data(), data.size()));
    out.data = std::move(data);
  }
  return out;
}

}  // namespace veslink
