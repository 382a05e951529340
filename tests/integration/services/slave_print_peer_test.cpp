// Slave printing into a private CUPS scheduler whose raw socket:// queue
// prints into files: the bytes arrive unchanged, the end detector works
// across blocks, reports within the delay are one job, a missing queue is
// reported once, "prn" is the default queue, and the dialog lists the queues.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <algorithm>

#include "client/services/slave_print_dialog.h"
#include "client/services/slave_print_job.h"
#include "tests/client/protocol/protocol_harness.h"
#include "tests/integration/services/private_cups.h"
#include "tests/support/scripted_messages.h"

namespace veslink::peers {
namespace {

#define ESC "\x1b"
using test::ProtocolHarness;

// The delay's timer, fired by the test when it chooses.
struct ManualTimer : JobTimer {
  bool running = false;
  int ms = 0;
  std::function<void()> fire;
  void start(int m, std::function<void()> f) override {
    running = true;
    ms = m;
    fire = std::move(f);
  }
  void stop() override { running = false; }
  // running is cleared before the call. fire is copied first, so the callback can call start()
  // again, replacing fire, without destroying the function that is running. Calling this before
  // any start() would call an empty std::function.
  void fire_now() {
    running = false;
    const auto f = fire;
    f();
  }
};

struct SlavePrintPeer : ::testing::Test {
  PrivateCups cups;
  vestra::spooler::CupsSpooler spooler;
  ClientSettings settings;
  ManualTimer timer;
  std::unique_ptr<SlavePrintJob> job;
  ProtocolHarness h;
  vestra::test::ScriptedMessages messages;

  void SetUp() override {
    // A failed start aborts the test here; "q" becomes the default queue that the file and "PRN:"
    // cases expect.
    ASSERT_TRUE(cups.start("q", true)) << cups.error();
    settings.slave_type = kSlavePrinter;
    settings.slave_name = "q";
    settings.slave_delay = 0;
  }
  // Must come before any feed: it attaches a new job as the printing sink of the harness input. A
  // null timer is used by the tests whose delay stays 0.
  void use(JobTimer* t) {
    job = std::make_unique<SlavePrintJob>(settings, &spooler, t);
    h.in.printing.set_sink(job.get());
  }
};

TEST_F(SlavePrintPeer, BytesArriveUnchangedInPiecesAndAcrossBlocks) {
  use(nullptr);
  // Every byte value, several buffers' worth, a false start of the end
  // sequence and the real end split over two blocks.
  std::string data;
  // 6 × 256 = 1536 bytes, each byte value six times.
  for (int round = 0; round < 6; ++round)
    for (int b = 0; b < 256; ++b)
      data += static_cast<char>(b);
  // "OFX" breaks off the end sequence "ESC d~[(OFF])", so these 7 bytes stay data, making 1543
  // bytes in all.
  data += ESC "d~[(OFX";
  // The first block carries 700 data bytes, and the second carries the other 843 plus the first
  // part of the end sequence. The third block finishes the end sequence, and "after" goes to the
  // screen.
  h.feed(ESC "d~[(ON])" + data.substr(0, 700));
  h.feed(data.substr(700) + ESC "d~[(O");
  h.feed("FF])after");
  ASSERT_TRUE(cups.wait_for_jobs(1)) << "no job arrived";
  EXPECT_EQ(cups.jobs().front(), data);
  EXPECT_EQ(h.rows(), std::vector<std::string>{"after"});
  EXPECT_TRUE(messages.texts().empty());
}

TEST_F(SlavePrintPeer, ReportsWithinTheDelayAreOneJob) {
  settings.slave_delay = 5;
  use(&timer);
  h.feed(ESC "d#first report\f\x14z");
  ASSERT_TRUE(timer.running);
  // A slave_delay of 5 seconds reaches the timer as 5000 ms.
  EXPECT_EQ(timer.ms, 5000);
  // This report arrives while the first still waits, so both become one job; the first report's
  // form feed stays between them.
  h.feed(ESC "d#second report\x14z");
  timer.fire_now();
  ASSERT_TRUE(cups.wait_for_jobs(1));
  h.feed(ESC "d#third\x14z");
  timer.fire_now();
  ASSERT_TRUE(cups.wait_for_jobs(2));
  EXPECT_EQ(cups.jobs(), (std::vector<std::string>{"first report\fsecond report", "third"}));
  // ESC dP closes a job that waits for its delay at once.
  h.feed(ESC "d#fourth\x14z");
  EXPECT_TRUE(job->close_pending());
  vestra::test::TempDir dir;
  h.feed(ESC "dP" + dir.file("a.txt") + "\rredirected\x14z");
  ASSERT_TRUE(cups.wait_for_jobs(3));
  EXPECT_EQ(cups.jobs().back(), "fourth");
  EXPECT_EQ(vestra::test::TempDir::read(dir.file("a.txt")), "redirected");
  EXPECT_EQ(settings.slave_type, kSlavePrinter);
  EXPECT_EQ(settings.slave_name, "q");
}

TEST_F(SlavePrintPeer, MissingQueueReportedOnceAndPrnIsTheDefaultQueue) {
  use(nullptr);
  // The name changes after the job exists; the test expects the job to use the current name when
  // it opens.
  settings.slave_name = "nosuch";
  h.feed(ESC "d#lost data\x14z");
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Could not create print job for 'nosuch'"});
  // A file slave with an empty name, and one with "PRN:", both print to the default queue "q"
  // without adding a message.
  settings.slave_type = kSlaveFile;
  settings.slave_name = "";
  h.feed(ESC "d#to the default printer\x14z");
  settings.slave_name = "PRN:";
  h.feed(ESC "d#again\x14z");
  ASSERT_TRUE(cups.wait_for_jobs(2));
  EXPECT_EQ(cups.jobs(), (std::vector<std::string>{"to the default printer", "again"}));
  EXPECT_EQ(messages.texts().size(), 1u);
}

TEST_F(SlavePrintPeer, TheDialogListsTheQueuesAndRefusesAQueueWithoutName) {
  ASSERT_TRUE(cups.add_queue("office"));
  settings.slave_type = kSlaveFile;
  settings.slave_name = "";
  bool closed = false;
  int writes = 0;
  SlavePrintDialog dialog({settings, spooler.queues(), [&] { closed = true; },
                           [&] {
                             ++writes;
                             return true;
                           }},
                          nullptr);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QComboBox* name = dialog.name_box();
  std::vector<std::string> listed;
  for (int i = 0; i < name->count(); ++i)
    listed.push_back(name->itemText(i).toStdString());
  // Sorted because the test does not rely on the spooler's order.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"office", "q"}));
  EXPECT_EQ(name->currentText(), "prn");
  EXPECT_TRUE(dialog.file_button()->isChecked());

  // A print queue without a name is refused and the dialog stays.
  dialog.activateWindow();
  // Clicked 5 px from the left edge, halfway down, so the radio button's indicator is hit.
  QTest::mouseClick(dialog.queue_button(), Qt::LeftButton, {},
                    QPoint(5, dialog.queue_button()->height() / 2));
  EXPECT_TRUE(dialog.queue_button()->isChecked());
  name->lineEdit()->setFocus();
  name->lineEdit()->selectAll();
  QTest::keyClick(name->lineEdit(), Qt::Key_Delete);
  EXPECT_EQ(name->currentText(), "");
  dialog.delay_edit()->setFocus();
  // Return in the delay field accepts the dialog. With the name empty, the dialog shows a message,
  // stays open and writes nothing.
  QTest::keyClick(dialog.delay_edit(), Qt::Key_Return);
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"You must specify a print queue name"});
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(writes, 0);

  name->setFocus();
  QTest::keyClicks(name->lineEdit(), "office");
  dialog.delay_edit()->setFocus();
  dialog.delay_edit()->selectAll();
  QTest::keyClicks(dialog.delay_edit(), "3");
  // This time the dialog is accepted: the settings take the queue "office" and the delay 3, the
  // close callback runs, and the write callback is called once.
  QTest::keyClick(dialog.delay_edit(), Qt::Key_Return);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(settings.slave_type, kSlavePrinter);
  EXPECT_EQ(settings.slave_name, "office");
  EXPECT_EQ(settings.slave_delay, 3);
  EXPECT_TRUE(closed);
  EXPECT_EQ(writes, 1);
}

}  // namespace
}  // namespace veslink::peers
