// A live report in the real window: the test plays the thin client through
// the exchange key. Each row of the tables is a state of the key and what
// the viewer does with it: page requests posted or held back, replies
// shown, ended or waited for, the wait page giving way to page 1, the
// report settings asked for once finished, the end flag at close.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "tests/viewer/app/viewer_window_fixture.h"
#include "viewer/app/page_box.h"
#include "viewer/app/viewer_ids.h"
#include "viewer/tools/live_request.h"
#include "viewer/tools/report_tools.h"

namespace repscope::app {
namespace {

const std::string kKey = "Software\\REPSCOPE\\stock";

class ViewerLive : public ViewerWindow {
 protected:
  void set(const char* name, const std::string& v) {
    registry_.set_string(Hive::CurrentUser, kKey, name, v);
  }
  std::string get(const char* name) { return value(kKey, name); }
  std::string pages_file(int page) {
    return dir_.write("host/p" + std::to_string(page) + ".xml",
                      "<page_header>PAGE " + std::to_string(page) +
                          "</page_header><detail>\nlive line\n</detail><page/>\n</report>\n");
  }
  // The thin client takes the request and answers.
  void answer(const std::string& response, const char* flag = "1") {
    set("RequestFlag", "0");
    set("Response", response);
    set("ResponseFlag", flag);
  }
  tools::ReportTools* tools() { return frame()->tools(); }
};

TEST_F(ViewerLive, PageRequestsAndTheirRepliesAsTheKeyStands) {
  const std::string stem = copy_fixture("basic", "stock");
  ASSERT_TRUE(open(stem, 4, "4", "mode=TRUE;"));
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));
  view()->refresh_tick();
  EXPECT_EQ(frame()->pane(3)->text(), "Page: 1 of 4+");

  // RequestFlag as found → whether N posts its request.
  struct Post {
    const char* request_flag;
    bool posted;
  };
  for (const Post& row : {Post{"2", false}, Post{"1", false}, Post{"0", true}}) {
    set("RequestFlag", row.request_flag);
    set("Request", "");
    QTest::keyClick(frame()->windowHandle(), Qt::Key_N);
    EXPECT_EQ(get("Request"), row.posted ? "FLAG=GET;FROMPAGE=2;TOPAGE=2;" : "")
        << row.request_flag;
    EXPECT_EQ(tools()->pending(), row.posted ? tools::kShowPageOperation : tools::kNoOperation);
  }
  EXPECT_EQ(get("RequestFlag"), "1");
  EXPECT_EQ(frame()->pane(0)->text(), "Loading Page 2 ...");
  EXPECT_TRUE(tools()->poll_timer().isActive());
  EXPECT_EQ(tools()->poll_timer().interval(), 300);
  // One operation at a time: L posts nothing while page 2 is awaited.
  QTest::keyClick(frame()->windowHandle(), Qt::Key_L);
  EXPECT_EQ(get("Request"), "FLAG=GET;FROMPAGE=2;TOPAGE=2;");

  // ResponseFlag and Response → whether the operation goes on waiting.
  struct Poll {
    const char* response_flag;
    std::string response;
    bool still_pending;
  };
  const Poll polls[] = {
      {"0", "FLAG=SEND;FROMPAGE=2;TOPAGE=2;TMPFILE=" + pages_file(2) + ";", true},
      {"2", "FLAG=SEND;FROMPAGE=2;TOPAGE=2;TMPFILE=" + pages_file(2) + ";", true},
      {"1", "FLAG=NOPAGE;", false},
  };
  for (const Poll& row : polls) {
    answer(row.response, row.response_flag);
    tools()->poll_tick();
    EXPECT_EQ(tools()->pending() != tools::kNoOperation, row.still_pending) << row.response_flag;
  }
  EXPECT_EQ(frame()->pane(0)->text(), " ") << "an empty reply ends the operation quietly";
  EXPECT_EQ(frame()->page_box()->text(), "1");
  EXPECT_EQ(get("ResponseFlag"), "0");

  // A SEND reply without TMPFILE (or with an unterminated one) ends quietly too.
  for (const std::string response : {std::string("FLAG=SEND;FROMPAGE=2;TOPAGE=2;"),
                                     "FLAG=SEND;FROMPAGE=2;TOPAGE=2;TMPFILE=" + pages_file(2)}) {
    QTest::keyClick(frame()->windowHandle(), Qt::Key_N);
    ASSERT_EQ(tools()->pending(), tools::kShowPageOperation);
    answer(response);
    tools()->poll_tick();
    EXPECT_EQ(tools()->pending(), tools::kNoOperation);
    EXPECT_EQ(frame()->page_box()->text(), "1");
  }
  EXPECT_TRUE(messages_.texts().empty());

  // The page the thin client delivered is shown, with its FROMPAGE.
  QTest::keyClick(frame()->windowHandle(), Qt::Key_L);
  EXPECT_EQ(get("Request"), "FLAG=GET;FROMPAGE=4;TOPAGE=4;");
  answer("FLAG=SEND;FROMPAGE=4;TOPAGE=4;TOTALPAGE=4;TMPFILE=" + pages_file(4) + ";");
  {
    QSignalSpy loaded(view(), &QWebEngineView::loadFinished);
    tools()->poll_tick();
    ASSERT_TRUE(loaded.wait(20000));
  }
  EXPECT_EQ(frame()->page_box()->text(), "4");
  EXPECT_TRUE(js("document.body.innerText").toString().contains("PAGE 4"));
  EXPECT_TRUE(fs::exists(dir_.file("host/p4.xml"))) << "the delivered file is the thin client's";
  EXPECT_FALSE(fs::exists(dir_.file("host/p4tmp.xml"))) << "the heading file is removed";

  // TOTALPAGE as it grows and ends → the page text; the count never falls.
  struct Count {
    const char* total;
    const char* text;
  };
  for (const Count& row : {Count{"7", "Page: 4 of 7+"}, Count{"9", "Page: 4 of 9+"},
                           Count{"9END", "Page: 4 of 9"}, Count{"8END", "Page: 4 of 9"}}) {
    set("TOTALPAGE", row.total);
    view()->refresh_tick();
    EXPECT_EQ(frame()->pane(3)->text(), row.text) << row.total;
  }
  EXPECT_EQ(frame()->pane(0)->text(), "Loading report setting")
      << "finished: the report settings are asked for";
  EXPECT_EQ(get("Request"), "FLAG=GET;FROMPAGE=0;TOPAGE=1;");
  EXPECT_EQ(tools()->pending(), tools::kReportSettingsOperation);
  const std::string settings = dir_.write("host/settings.xml", "<report_info/>\n");
  answer("FLAG=SEND;FROMPAGE=0;TOPAGE=1;TMPFILE=" + settings + ";");
  tools()->poll_tick();
  EXPECT_FALSE(fs::exists(settings));
  EXPECT_TRUE(registry_.key_exists(Hive::CurrentUser, kKey).ok()) << "a live key stays";

  // Closing with a request pending asks; the end flag is left for the thin client.
  QTest::keyClick(frame()->windowHandle(), Qt::Key_S);
  ASSERT_EQ(tools()->pending(), tools::kShowPageOperation);
  messages_.answer(vestra::messages::Answer::Yes);
  QTest::keyClick(frame()->windowHandle(), Qt::Key_Escape);
  EXPECT_EQ(messages_.texts(),
            std::vector<std::string>{"Some jobs haven't finished. Do you want to exit ?"});
  messages_.clear();
  EXPECT_EQ(get("EndFlag"), "1");
  EXPECT_FALSE(fs::exists(stem + ".xml")) << "the received report is removed";
}

TEST_F(ViewerLive, WaitPageGivesWayToPageOneAndDeleteLeavesEndFlagTwo) {
  const std::string stem = copy_fixture("basic", "stock");
  ASSERT_TRUE(open(stem, 0, "0", "mode=TRUE;"));
  view()->refresh_tick();
  EXPECT_EQ(get("Request"), "") << "no page yet: nothing to ask for";
  // The thin client is busy when page 1 appears: the request waits for it.
  set("RequestFlag", "1");
  set("TOTALPAGE", "1");
  view()->refresh_tick();
  EXPECT_TRUE(view()->awaiting_first_page());
  EXPECT_TRUE(view()->refresh_timer().isActive());
  set("RequestFlag", "0");
  set("TOTALPAGE", "1END");
  view()->refresh_tick();
  EXPECT_FALSE(view()->awaiting_first_page());
  EXPECT_EQ(get("Request"), "FLAG=GET;FROMPAGE=1;TOPAGE=1;");
  answer("FLAG=SEND;FROMPAGE=1;TOPAGE=1;TMPFILE=" + pages_file(1) + ";");
  {
    QSignalSpy loaded(view(), &QWebEngineView::loadFinished);
    tools()->poll_tick();
    ASSERT_TRUE(loaded.wait(20000));
  }
  EXPECT_TRUE(js("document.body.innerText").toString().contains("PAGE 1"));
  EXPECT_EQ(frame()->page_box()->text(), "1");
  // The settings request was held back by page 1 and follows it.
  EXPECT_TRUE(tools()->settings_timer().isActive());
  EXPECT_EQ(tools()->settings_timer().interval(), 500);
  tools()->request_report_settings();
  EXPECT_EQ(get("Request"), "FLAG=GET;FROMPAGE=0;TOPAGE=1;");

  messages_.answer(vestra::messages::Answer::Yes);
  frame()->run_command(ids::ID_DELETE);
  EXPECT_EQ(
      messages_.texts(),
      std::vector<std::string>{"Some jobs haven't finished. Do you want to remove the report ?"});
  messages_.clear();
  EXPECT_EQ(get("EndFlag"), "2");
}

}  // namespace
}  // namespace repscope::app
