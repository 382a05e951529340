// The viewer window in-process for tests (offscreen, with the real web view):
// a fixture report copied into a temporary directory, opened with its
// exchange key, and helpers to wait for pages and run JavaScript in them.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>
#include <filesystem>
#include <optional>

#include "platform/urlcache/url_cache_scheme.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/temp_dir.h"
#include "viewer/app/main_frame.h"
#include "viewer/app/report_view.h"
#include "viewer/app/viewer_app.h"
#include "viewer/feed/exchange_key.h"

// Before the QApplication of the test main: the web view's needs.
struct BeforeTheApplication {
  // Runs during static initialisation, so every step here comes before the test main constructs
  // its QApplication; the setenv call passes 0 as its last argument, so a
  // QTWEBENGINE_DISABLE_SANDBOX already set in the environment is left as it is.
  BeforeTheApplication() {
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    // Qt requires this attribute before the application object exists when QtWebEngine is used,
    // which is why it lives in this constructor and not in SetUp.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    vestra::urlcache::register_cache_scheme();
  }
};
// An inline variable has one instance across every test file that includes this header, so the
// constructor runs once.
inline BeforeTheApplication before_the_application;

namespace repscope::app {

namespace fs = std::filesystem;
using vestra::registry::Hive;
using vestra::test::TempDir;

// Root of the fixture reports; copy_fixture joins a folder and a name under it, e.g. "basic" and
// "stock" give basic/stock.xml and basic/stock.xsl.
inline const std::string kFixtures = VESTRA_VIEWER_FIXTURES;

// Each test gets its own TempDir, registry and scripted message box; a test must clear every
// message it expected, or TearDown fails.
class ViewerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.file("r"));
    fs::create_directories(dir_.file("tmp"));
    // The old TMPDIR is kept as an optional so TearDown can tell "was unset" from "was set" and
    // restore whichever it was.
    const char* old = std::getenv("TMPDIR");
    old_tmpdir_ = old ? std::optional<std::string>(old) : std::nullopt;
    // Points temporary files into dir_/tmp, where files_with_tag looks in tmp/tmpxml.
    setenv("TMPDIR", dir_.file("tmp").c_str(), 1);
    dir_.write("bin/open.gif", "GIF89a-open");
    dir_.write("bin/close.gif", "GIF89a-close");
    // The program path lies in dir_/bin, beside the two GIF files written just above.
    options_.program_path = dir_.file("bin/repscope");
    // files_with_tag matches on this tag, so it must stay in step with the string searched there.
    options_.process_tag = "T3STtg";
    options_.desktop = {QString::fromStdString(dir_.file("share")),
                        QString::fromStdString(dir_.file("config"))};
    options_.url_cache_dir = dir_.file("cache");
    options_.retry_pauses = false;
  }

  void TearDown() override {
    // The viewer is destroyed first, while TMPDIR still points into the test directory.
    app_.reset();
    if (old_tmpdir_) {
      setenv("TMPDIR", old_tmpdir_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    // gtest evaluates the streamed text only when the check fails, so front() is never called on
    // an empty list; only the first leftover message is printed.
    EXPECT_TRUE(messages_.texts().empty()) << messages_.texts().front();
  }

  std::string copy_fixture(const char* folder, const char* name) {
    // fs::copy_file with default options throws if the target exists, so each fixture name can be
    // copied once per test.
    for (const char* ext : {".xml", ".xsl"}) {
      fs::copy_file(fs::path(kFixtures) / folder / (std::string(name) + ext),
                    dir_.file(std::string("r/") + name + ext));
    }
    // Returns the stem without extension, e.g. <dir>/r/stock, which open() turns into the xml= and
    // xsl= paths.
    return dir_.file(std::string("r/") + name);
  }

  // `more` is added to the attributes ("mode=TRUE;" for a live report).
  bool open(const std::string& stem, int num, const std::string& total,
            const std::string& more = "") {
    // The key path comes from the file name alone, so "r/stock" uses the same key as the
    // "Software\\REPSCOPE\\stock" that the tests read.
    feed::ExchangeKey key(registry_, feed::ExchangeKey::path_for(fs::path(stem).filename()));
    // An empty string from create means success; the second argument is the current time in
    // seconds.
    EXPECT_EQ(key.create(0, QDateTime::currentSecsSinceEpoch()), "");
    registry_.set_string(Hive::CurrentUser, key.path(), "TOTALPAGE", total);
    // For stem r/stock and num 4 this builds "\"<bin>/repscope\"
    // xml=<stem>.xml;xsl=<stem>.xsl;num=4;" followed by `more`.
    const std::string line = "\"" + options_.program_path + "\" xml=" + stem + ".xml;xsl=" + stem +
                             ".xsl;num=" + std::to_string(num) + ";" + more;
    // Replacing app_ destroys any viewer from an earlier open in the same test.
    app_ = std::make_unique<ViewerApp>(registry_, line, options_);
    if (!app_->init_instance()) return false;
    return wait_loaded();
  }

  CMainFrame* frame() { return app_->frame(); }
  CMfcieView* view() { return frame()->view(); }

  bool wait_loaded() {
    QSignalSpy spy(view(), &QWebEngineView::loadFinished);
    // Fails on a 20 s timeout and also when the first loadFinished carries false.
    return spy.wait(20000) && spy.front().front().toBool();
  }

  // Runs a command that reloads the page and waits for the page.
  bool command(int id) {
    // The spy is set up before the command runs, so a load finishing during run_command is still
    // counted; the ok argument is not checked here.
    QSignalSpy spy(view(), &QWebEngineView::loadFinished);
    frame()->run_command(id);
    return spy.wait(20000);
  }

  QVariant js(const QString& code) {
    QVariant result;
    QEventLoop loop;
    // runJavaScript answers asynchronously, so a local event loop spins until the callback quits
    // it or the 10 s timer does; on a timeout the returned QVariant is invalid.
    view()->page()->runJavaScript(code, [&](const QVariant& v) {
      result = v;
      loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
  }

  std::string value(const std::string& key, const char* name) {
    std::string v;
    // The status of get_string is ignored; callers compare only the text.
    registry_.get_string(Hive::CurrentUser, key, name, v);
    return v;
  }

  std::vector<std::string> files_with_tag() {
    std::vector<std::string> found;
    // directory_iterator throws if tmp/tmpxml does not exist.
    for (const auto& e : fs::directory_iterator(dir_.file("tmp/tmpxml"))) {
      if (e.path().filename().string().find("T3STtg") != std::string::npos) {
        found.push_back(e.path().filename());
      }
    }
    return found;
  }

  // Declared before registry_, which is built from dir_.file("reg"); member order makes dir_ exist
  // first.
  TempDir dir_;
  vestra::registry::Registry registry_{vestra::registry::Locations::single(dir_.file("reg"))};
  vestra::test::ScriptedMessages messages_;
  ViewerOptions options_;
  std::unique_ptr<ViewerApp> app_;
  std::optional<std::string> old_tmpdir_;
};

}  // namespace repscope::app
