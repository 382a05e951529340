// The picture store and ESC msi: pictures by name with use counts and
// leases, pushed images kept in a private URL cache with their time stamps,
// the first picture kept when a name comes twice, stale entries deleted.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <filesystem>

#include "client/navigation/navigation_commands.h"
#include "client/navigation/qt_picture.h"
#include "client/protocol/base64.h"
#include "tests/client/protocol/protocol_harness.h"
#include "tests/support/temp_dir.h"

namespace veslink::test {
namespace {

#define ESC "\x1b"

std::string png(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

struct PictureFixture : ::testing::Test {
  vestra::test::TempDir dir;
  QtPictureDecoder decoder;
  vestra::urlcache::UrlCache cache{dir.file("cache")};
  std::unique_ptr<PictureStore> store = std::make_unique<PictureStore>(decoder, cache);
  ProtocolHarness h{false};
  PictureFixture() { navigation_commands::install(h.in.routes, *store); }
  std::vector<std::string> run(const std::string& bytes) {
    h.feed(bytes);
    return h.take();
  }
  std::string push(const std::string& name, int d, const std::string& data) {
    return ESC "msi" + std::to_string(d) + "D;" + name + "\t\te," + base64_encode(data) + "\r";
  }
};

TEST_F(PictureFixture, PushedImagesAreStoredOnceAndAnswered) {
  run(push("Logo.png", 7, png(4, 3)));
  EXPECT_EQ(store->use_count("logo.PNG"), 0);
  EXPECT_EQ(run(ESC "msi1F7D;logo.png\r" ESC "msi1F;nothing\r" ESC "msi1F;\r"),
            std::vector<std::string>{"reply \\enr1S\\r\\enr0S\\r\\enr\\r"});
  // The same name with other data keeps the first picture while it is stored.
  run(push("LOGO.png", 8, png(9, 9)));
  PictureStore::Lease a = store->load("logo.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(store->size(a.get()), (PictureSize{4, 3}));
  PictureStore::Lease b = store->load("Logo.png");
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(store->use_count("logo.png"), 2);
  a.reset();
  EXPECT_EQ(store->use_count("logo.png"), 1);
  b.reset();
  EXPECT_EQ(store->use_count("logo.png"), -1) << "freed with its last use";
  EXPECT_EQ(store->size(nullptr), (PictureSize{}));
  // A file item or none stores nothing.
  run(ESC "msi;file\tf," + dir.write("f.png", png(2, 2)) + "\r" ESC "msi;bare\r");
  EXPECT_EQ(store->count(), 0u);
}

TEST_F(PictureFixture, CachedImagesOutliveTheStoreAndGoStale) {
  run(push("chart", 1234, png(5, 6)));
  // A later run of the client: a new store on the same cache.
  store = std::make_unique<PictureStore>(decoder, cache);
  navigation_commands::install(h.in.routes, *store);
  EXPECT_EQ(run(ESC "msi1F1234D;chart\r" ESC "msi1F0D;chart\r"),
            std::vector<std::string>{"reply \\enr1S\\r\\enr1S\\r"});
  PictureStore::Lease from_cache = store->load("chart");
  ASSERT_TRUE(from_cache);
  EXPECT_EQ(store->size(from_cache.get()), (PictureSize{5, 6}));
  from_cache.reset();
  // Another time stamp: the stale entry is deleted and the host must send again.
  EXPECT_EQ(run(ESC "msi1F99D;chart\r" ESC "msi1F0D;chart\r"),
            std::vector<std::string>{"reply \\enr0S\\r\\enr0S\\r"});
  EXPECT_FALSE(store->load("chart"));
  EXPECT_FALSE(cache.lookup("chart", std::time(nullptr)));
}

TEST_F(PictureFixture, FilesMemoryAndFailures) {
  const std::string file = dir.write("pic.png", png(3, 2));
  std::string backslashed = file;
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  PictureStore::Lease f = store->load(backslashed);
  ASSERT_TRUE(f);
  EXPECT_EQ(store->size(f.get()), (PictureSize{3, 2}));
  const std::string bytes = png(1, 8);
  PictureStore::Lease m = store->load("in memory", &bytes);
  ASSERT_TRUE(m);
  EXPECT_EQ(image_of(m.get()).size(), QSize(1, 8));
  const std::string junk = "not a picture";
  EXPECT_FALSE(store->load("junk", &junk));
  EXPECT_FALSE(store->load(dir.file("missing.png")));
  EXPECT_FALSE(store->load(""));
  // Undecodable pushed data is cached but never a picture.
  run(ESC "msi5D;bad\tt,not a picture\r");
  EXPECT_EQ(store->count(), 2u);
  // A lease that outlives its store lets go quietly.
  store.reset();
  f.reset();
  m.reset();
}

}  // namespace
}  // namespace veslink::test
