// The strict certificate check's settings, pin and texts.
#include "client/connection/tls_peer_check.h"

#include <cctype>

namespace veslink {

// The check is strict when host verification is asked for or when a CA file or pin is set; a pin
// alone, with verify_host_cert false, still turns it on.
PeerCheck peer_check_from(const ClientSettings& s, const std::string& host, bool host_is_address) {
  PeerCheck check;
  check.ca_file = s.ca_file;
  check.pin = s.cert_pin;
  check.strict = s.verify_host_cert || !check.ca_file.empty() || !check.pin.empty();
  check.host = host;
  check.host_is_address = host_is_address;
  return check;
}

// Skips colons, spaces and tabs, takes hex digits in either case, and needs exactly two digits per
// digest byte; any other character gives nothing.
std::optional<Sha256> parse_pin(std::string_view text) {
  Sha256 digest{};
  std::size_t digits = 0;
  for (char c : text) {
    if (c == ':' || c == ' ' || c == '\t') continue;
    const int u = std::toupper(static_cast<unsigned char>(c));
    int value;
    if (u >= '0' && u <= '9') {
      value = u - '0';
    } else if (u >= 'A' && u <= 'F') {
      value = u - 'A' + 10;
    } else {
      return std::nullopt;
    }
    // One digit beyond the digest's length is refused before it could be written past the array.
    if (digits == 2 * digest.size()) return std::nullopt;
    // Each digit shifts into the low nibble of the byte it shares with its pair: "A3" leaves 0x0A,
    // then 0xA3.
    digest[digits / 2] = static_cast<unsigned char>(digest[digits / 2] << 4 | value);
    ++digits;
  }
  // Too few digits fail too, so empty text is no pin.
  if (digits != 2 * digest.size()) return std::nullopt;
  return digest;
}

// Uppercase hex pairs joined by colons, a form parse_pin reads back unchanged.
std::string fingerprint_text(const Sha256& digest) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < digest.size(); ++i) {
    if (i > 0) text += ':';
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 0xF];
  }
  return text;
}

namespace {

// None, BadPin and CaFileUnreadable give empty text, because refusal_text handles the last two
// before it calls here.
std::string what_is_wrong(const CertRefusal& r, const PeerCheck& check) {
  switch (r.problem) {
    case CertProblem::UnknownIssuer:
      return check.ca_file.empty() ? "it was not issued by an authority this computer trusts."
                                   : "it was not issued by an authority in " + check.ca_file + ".";
    case CertProblem::Expired:
      return "it has expired.";
    case CertProblem::NotYetValid:
      return "it is not valid yet.";
    case CertProblem::WrongName:
      return "it was not issued for " + check.host + ".";
    case CertProblem::PinMismatch:
      return "it is not the certificate whose fingerprint was pinned.";
    case CertProblem::NoCertificate:
      return "the host showed no certificate.";
    case CertProblem::Other:
      return "it cannot be verified (" + r.detail + ").";
    case CertProblem::None:
    case CertProblem::BadPin:
    case CertProblem::CaFileUnreadable:
      break;
  }
  return std::string();
}

}  // namespace

std::string refusal_text(const CertRefusal& r, const PeerCheck& check) {
  // These two stop the attempt before any certificate is seen: the setting
  // itself is what the user must mend.
  if (r.problem == CertProblem::BadPin)
    return "The pinned certificate fingerprint \"" + check.pin +
           "\" is not a SHA-256 fingerprint (64 hexadecimal digits).\n";
  if (r.problem == CertProblem::CaFileUnreadable)
    return "The certificate authority file " + check.ca_file + " cannot be read" +
           (r.detail.empty() ? std::string(".") : ": " + r.detail + ".") + "\n";

  // Subject and fingerprint are added only when note_refusal was given a certificate.
  std::string text = "The host's certificate was refused: " + what_is_wrong(r, check) + "\n";
  if (!r.subject.empty()) text += "Subject: " + r.subject + "\n";
  if (!r.fingerprint.empty()) text += "SHA-256 fingerprint: " + r.fingerprint + "\n";
  // The pin is written back in the same form as the shown fingerprint, so the two lines can be
  // compared by eye.
  if (r.problem == CertProblem::PinMismatch) {
    if (std::optional<Sha256> pinned = parse_pin(check.pin))
      text += "Pinned fingerprint: " + fingerprint_text(*pinned) + "\n";
  }
  return text;
}

}  // namespace veslink
