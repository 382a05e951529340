// What the TLS layer can be asked without a server: the cipher line's limit
// and the certificate loading failures.
#include "client/connection/tls_layer.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace veslink {
namespace {

// A short list passes whole between the 12-character prefix "[SSL cipher=" and the 3-character
// "]\r\n"; a long list must come out at 1023 characters or fewer.
TEST(TlsLayer, CipherLineIsCutAtAWholeNameToFitItsBuffer) {
  EXPECT_EQ(TlsLayer::cipher_line("A:B"), "[SSL cipher=A:B]\r\n");
  std::string names;
  // The 200 names are 8 to 10 characters each and are joined by 199 colons, 2089 characters in
  // all, so the list never fits and is always cut.
  for (int i = 0; i < 200; ++i)
    names += (i ? ":" : "") + std::string("CIPHER-") + std::to_string(i);
  const std::string line = TlsLayer::cipher_line(names);
  EXPECT_LE(line.size(), 1023u);
  EXPECT_EQ(line.substr(line.size() - 3), "]\r\n");
  // The names left between prefix and suffix: the line's size less 12 and less 3.
  const std::string kept = line.substr(12, line.size() - 15);
  // What is kept is the list's own start, in its order, with no name dropped from the middle.
  EXPECT_EQ(names.substr(0, kept.size()), kept);
  EXPECT_EQ(names[kept.size()], ':');  // cut before a separator, never inside a name
}

// A file with no PEM content makes init fail. The text written through the first constructor
// argument names the file and gives a reason after a colon, and it carries a CRLF.
TEST(TlsLayer, CertificateThatIsNotPemFailsTheSetUpWithTheLibraryReason) {
  vestra::test::TempDir dir;
  const std::string bad = dir.write("client.pem", "this is not a certificate\n");
  std::string screen;
  TlsLayer tls([&](std::string_view text) { screen += text; }, [] { return std::nullopt; });
  tls.set_files(bad, "");
  EXPECT_FALSE(tls.init());
  EXPECT_NE(screen.find("Error loading " + bad + ": "), std::string::npos) << screen;
  EXPECT_NE(screen.find("\r\n"), std::string::npos);

  // Without files the set-up succeeds (plain telnet runs through it too).
  TlsLayer plain([](std::string_view) {}, [] { return std::nullopt; });
  EXPECT_TRUE(plain.init());
}

TEST(TlsPeerCheck, PinTakesTheFormsToolsPrintAndNothingElse) {
  // The first half is lower case and the second upper case, yet every valid form below must print
  // as the same upper-case text.
  const std::string hex64 = "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF";
  std::string colons;
  // Byte pairs are joined by colons: 32 pairs and 31 colons make 95 characters.
  for (std::size_t i = 0; i < hex64.size(); i += 2)
    colons += (i ? ":" : "") + hex64.substr(i, 2);
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {hex64, true},
      {colons, true},
      {"  " + colons + " ", true},
      {hex64.substr(2), false},        // 31 bytes
      {hex64 + "00", false},           // 33 bytes
      {hex64.substr(1), false},        // an odd digit count
      {"sha256:" + hex64, false},      // a prefix is not guessed at
      {hex64.substr(1) + "g", false},  // not hexadecimal
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Sha256> pin = parse_pin(c.text);
    ASSERT_EQ(pin.has_value(), c.valid);
    if (pin) {
      EXPECT_EQ(fingerprint_text(*pin),
                "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:"
                "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF");
    }
  }
}

// Each of the three settings turns strict on by itself while the other two are off or empty; with
// all three off it stays off.
TEST(TlsPeerCheck, AnyCheckSettingTurnsTheStrictCheckOn) {
  struct Case {
    bool verify;
    const char* ca_file;
    const char* pin;
    bool strict;
  } cases[] = {
      {false, "", "", false},
      {true, "", "", true},
      {false, "/etc/ca.pem", "", true},
      {false, "", "AB", true},
  };
  for (const Case& c : cases) {
    ClientSettings s;
    s.verify_host_cert = c.verify;
    s.ca_file = c.ca_file;
    s.cert_pin = c.pin;
    EXPECT_EQ(peer_check_from(s, "unixhost", false).strict, c.strict)
        << c.verify << " '" << c.ca_file << "' '" << c.pin << "'";
  }
}

}  // namespace
}  // namespace veslink
