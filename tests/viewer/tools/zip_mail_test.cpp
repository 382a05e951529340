// ZIP archives checked by unzip (test, member names, contents), their
// failures, mail file names and attachments of each mail type, and the mail
// command recorded by a stand-in program with its exit status as a message.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "tests/support/file_size_limit.h"
#include "tests/support/shell_output.h"
#include "tests/viewer/tools/tools_fixture.h"
#include "viewer/report/bundle_file.h"
#include "viewer/tools/mail_command.h"
#include "viewer/tools/mail_files.h"
#include "viewer/tools/zip_writer.h"

namespace repscope::tools {
namespace {

namespace fs = std::filesystem;
using test::OpenFixture;
using vestra::test::TempDir;

using vestra::test::shell_output;

TEST(ZipWriter, ArchivesThatUnzipAcceptsWithEveryMember) {
  TempDir dir;
  std::string big;
  // About 200000 numbered lines make an input large enough to be read in several pieces and to
  // compress well.
  for (int i = 0; i < 200000; ++i)
    big += "line " + std::to_string(i) + " of the report\n";
  const std::string a = dir.write("in/report_1.xml", big);
  const std::string b = dir.write("in/report_1.xsl", "<xsl/>\n");
  const std::string empty = dir.write("in/empty.txt", "");
  // A file already stands at the archive path, so write_zip must replace it rather than append to
  // it or fail.
  const std::string archive = dir.write("out.zip", "an old archive");
  std::uint64_t last_done = 0, last_total = 0;
  int calls = 0;
  ASSERT_EQ(write_zip(archive, {a, b, empty},
                      [&](std::uint64_t done, std::uint64_t total) {
                        // Progress must never go backwards, as checked on every call.
                        EXPECT_GE(done, last_done);
                        last_done = done;
                        last_total = total;
                        ++calls;
                      })
                .message(),
            "");
  // 7 is the size of "<xsl/>\n" and the empty file adds 0, so both done and total end at the sum
  // of the input sizes.
  EXPECT_EQ(last_done, big.size() + 7);
  EXPECT_EQ(last_total, big.size() + 7);
  EXPECT_GT(calls, 2) << "progress in pieces";
  int status = -1;
  shell_output("unzip -t '" + archive + "'", &status);
  EXPECT_EQ(status, 0);
  // The members are stored under their base names, without "in/", and in the order given.
  EXPECT_EQ(shell_output("unzip -Z1 '" + archive + "'"), "report_1.xml\nreport_1.xsl\nempty.txt\n");
  EXPECT_EQ(shell_output("unzip -p '" + archive + "' report_1.xml"), big);
  // "Defl" in unzip's method column shows the members were deflated, not stored.
  EXPECT_NE(shell_output("unzip -v '" + archive + "'").find("Defl"), std::string::npos);
  EXPECT_LT(fs::file_size(archive), big.size() / 3) << "deflated";
}

TEST(ZipWriter, FailuresLeaveNoArchive) {
  TempDir dir;
  const std::string a = dir.write("a.xml", std::string(400000, 'a') + "\n");
  const std::string archive = dir.file("a.zip");
  // A missing second input fails the whole archive, and the partly written archive is removed.
  EXPECT_EQ(write_zip(archive, {a, dir.file("gone.xsl")}).message(),
            "error in opening " + dir.file("gone.xsl") + " for reading\n");
  EXPECT_FALSE(fs::exists(archive));
  EXPECT_EQ(write_zip(dir.file("no/dir/a.zip"), {a}).message(),
            "error opening " + dir.file("no/dir/a.zip") + "\n");
  // A directory with content inside stands where the archive goes, so the old file cannot be
  // deleted.
  fs::create_directories(dir.file("taken.zip/inside"));
  EXPECT_EQ(write_zip(dir.file("taken.zip"), {a}).message(),
            "Can't delete old file(" + dir.file("taken.zip") + ").");
  // A directory opens but cannot be read.
  fs::create_directories(dir.file("d.xml"));
  EXPECT_EQ(write_zip(archive, {dir.file("d.xml")}).message(),
            "error in reading " + dir.file("d.xml") + "\n");
  EXPECT_FALSE(fs::exists(archive));
  {
    // Random data does not shrink: the archive outgrows the limit.
    std::string noise(400000, '\0');
    // A fixed seed makes the noise identical on every run. Each byte takes the high 8 bits of the
    // state after one linear congruential step.
    unsigned x = 12345;
    for (char& c : noise) {
      x = x * 1103515245u + 12345u;
      c = static_cast<char>(x >> 24);
    }
    const std::string n = dir.write("noise.bin", noise);
    vestra::test::FileSizeLimit limit(100000);
    ASSERT_TRUE(limit.applied());
    const std::string message = write_zip(archive, {n}).message();
    // Where the limit is first hit depends on how much output is held back, so a write failure and
    // either close failure are accepted. Only the archive-close message names the full path.
    EXPECT_TRUE(message == "error in writing noise.bin in the zipfile\n" ||
                message == "error in closing noise.bin in the zipfile\n" ||
                message == "error in closing " + archive + "\n")
        << message;
  }
  EXPECT_FALSE(fs::exists(archive));
}

TEST(MailFiles, NamesFromTheTitleTheProcessAndTheCounter) {
  // An empty title becomes "no_name", followed by the process number and the counter.
  EXPECT_EQ(mail_names("/w", "", 4242, 1).html, "/w/no_name_4242_1.html");
  const MailNames n = mail_names("/w", "Stock & Sales: 2024/Q1", 7, 3);
  // In "Stock & Sales: 2024/Q1", the space, '&', ':' and '/' each become '_', giving
  // "Stock___Sales__2024_Q1", and then "_7_3" is added.
  EXPECT_EQ(n.xml, "/w/Stock___Sales__2024_Q1_7_3.xml");
  EXPECT_EQ(n.xsl, "/w/Stock___Sales__2024_Q1_7_3.xsl");
  EXPECT_EQ(n.kvr, "/w/Stock___Sales__2024_Q1_7_3.kvr");
  EXPECT_EQ(n.zip, "/w/Stock___Sales__2024_Q1_7_3.zip");
  // UTF-8 letters are kept, while the space, the quotes and the angle brackets each become '_'.
  EXPECT_EQ(title_for_file_name("caf\xC3\xA9 \"x\" <y>"), "caf\xC3\xA9__x___y_");
  EXPECT_EQ(title_for_file_name(".."), "no_name");
}

TEST(MailFiles, AttachmentsOfEachMailType) {
  OpenFixture f("basic", "stock", 4);
  const MailNames names = mail_names(f.dir.file("work"), f.files->title, 99, 1);
  std::vector<std::string> attached;
  ASSERT_EQ(
      make_mail_files(MailType::Html, *f.files, f.report.source_xml, 3, names, attached).message(),
      "");
  // Each call replaces the list: after the HTML call it holds only the HTML file, and later calls
  // must not still contain it.
  ASSERT_EQ(attached, std::vector<std::string>{names.html});
  const std::string html = TempDir::read(names.html);
  EXPECT_NE(html.find("PAGE 3"), std::string::npos);
  // Only page 3, the page passed in, goes into the HTML mail; the print HTML used to make it is
  // removed.
  EXPECT_EQ(html.find("PAGE 2"), std::string::npos) << "the current page only";
  EXPECT_FALSE(fs::exists(f.report.names.print_html));

  ASSERT_EQ(make_mail_files(MailType::XmlAndXsl, *f.files, f.report.source_xml, 3, names, attached)
                .message(),
            "");
  ASSERT_EQ(attached, (std::vector<std::string>{names.xml, names.xsl}));
  EXPECT_EQ(TempDir::read(names.xml), TempDir::read(f.report.source_xml));
  EXPECT_EQ(TempDir::read(names.xsl), TempDir::read(f.report.report_xsl));

  ASSERT_EQ(make_mail_files(MailType::Bundle, *f.files, f.report.source_xml, 3, names, attached)
                .message(),
            "");
  ASSERT_EQ(attached, std::vector<std::string>{names.kvr});
  // The bundle is checked by unpacking it and comparing both halves with the originals.
  ASSERT_TRUE(
      report::unpack_bundle(names.kvr, f.dir.file("back.xml"), f.dir.file("back.xsl")).ok());
  EXPECT_EQ(TempDir::read(f.dir.file("back.xml")), TempDir::read(f.report.source_xml));
  EXPECT_EQ(TempDir::read(f.dir.file("back.xsl")), TempDir::read(f.report.report_xsl));
  // The name is built from the fixture's report title, with accented letters kept and other
  // characters replaced, and then the process number and counter.
  EXPECT_EQ(names.html.rfind(f.dir.file("work/Stock___Sales_\xC3\xA9t\xC3\xA9__draft__99_1"), 0),
            0u)
      << names.html;
}

// A stand-in for the mail program that records its arguments, one a line,
// and exits with the status it is told.
class RecordedMail : public ::testing::Test {
 protected:
  void SetUp() override {
    // The script appends each argument on its own line to args, then exits with MAIL_EXIT, or 0
    // when that is unset.
    script_ = dir_.write("mail.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                                        dir_.file("args") + "'; done\nexit ${MAIL_EXIT:-0}\n");
    // owner_all includes execute permission, which the mail command needs to run the script.
    fs::permissions(script_, fs::perms::owner_all);
    setenv(kMailCommandVariable, script_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv(kMailCommandVariable);
    unsetenv("MAIL_EXIT");
  }
  TempDir dir_;
  std::string script_;
};

TEST_F(RecordedMail, TheCommandCarriesTheSubjectAndEveryAttachment) {
  const std::string a = dir_.write("r_1_1.xml", "<report/>");
  const std::string b = dir_.write("r_1_1.xsl", "<xsl/>");
  // An empty string is success. The recorded lines show a subject, then one "--attach" per file,
  // in order.
  EXPECT_EQ(send_mail({a, b}), "");
  EXPECT_EQ(TempDir::read(dir_.file("args")),
            "--subject\nXml Report:\n--attach\n" + a + "\n--attach\n" + b + "\n");
  EXPECT_EQ(send_mail({}), "Can't find mail path");
  // An attachment that does not exist gives the not-found message.
  EXPECT_EQ(send_mail({dir_.file("gone.zip")}),
            "The specified attachment was not found. No message was sent.");
  struct Status {
    const char* code;
    const char* message;
  } table[] = {
      {"1", "One or more unspecified errors occurred. No message was sent."},
      {"2", "The specified attachment was not found. No message was sent."},
      {"3", "Have not find MAPI on the system."},
      {"4", "One or more unspecified errors occurred. No message was sent."},
      {"5", "The specified attachment could not be opened. No message was sent."},
      {"9", "Unable to send the message"},
      {"127", "Have not find MAPI on the system."},
  };
  // Statuses 1 and 4 share a message. Status 127, the shell's "command not found", gives the same
  // message as a program that does not exist.
  for (const Status& s : table) {
    setenv("MAIL_EXIT", s.code, 1);
    EXPECT_EQ(send_mail({a}), s.message) << s.code;
  }
  setenv(kMailCommandVariable, dir_.file("no-such-program").c_str(), 1);
  EXPECT_EQ(send_mail({a}), "Have not find MAPI on the system.");
  // With a null second argument, the command's first word is xdg-email, even though the variable
  // now names another program.
  EXPECT_EQ(mail_command({a}, nullptr).front(), "xdg-email");
}

}  // namespace
}  // namespace repscope::tools
