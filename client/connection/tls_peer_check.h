// Whom the secure transport talks to. By default any certificate the host
// shows is taken; a user who wants more switches on the strict check: the
// host's certificate must then either chain to a trusted authority (the
// system's, or those of one CA file) and name the host that was dialled, or
// be exactly the certificate whose SHA-256 fingerprint was pinned. A refused
// certificate is described in words with its subject and fingerprint, so the
// user can tell an attacker from a renewed certificate. No OpenSSL here: the
// texts and the pin are plain data the TLS layer fills in.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "client/settings/client_settings.h"

namespace veslink {

using Sha256 = std::array<unsigned char, 32>;

struct PeerCheck {
  bool strict = false;
  std::string ca_file;  // empty: the system's trusted authorities
  std::string pin;      // the pin as the user wrote it; empty: none
  std::string host;     // the name or address the user asked for
  bool host_is_address = false;
};

// The check the settings ask for on a connection to `host`. A CA file or a
// pin turns the check on by itself: a setting that asks for a check is never
// silently ignored.
PeerCheck peer_check_from(const ClientSettings& settings, const std::string& host,
                          bool host_is_address);

// 64 hexadecimal digits in any case, optionally grouped by ':' or blanks (the
// form certificate tools print); nothing for anything else.
std::optional<Sha256> parse_pin(std::string_view text);

// "AB:01:...", the usual form of a fingerprint.
std::string fingerprint_text(const Sha256& digest);

// Why a certificate was refused.
enum class CertProblem {
  None,
  UnknownIssuer,  // no trusted authority issued it (self-signed included)
  Expired,
  NotYetValid,
  WrongName,  // issued for another host name or address
  PinMismatch,
  Other,          // anything else the library reports; `detail` says what
  NoCertificate,  // the host showed none
  BadPin,         // the pin setting is not a fingerprint
  CaFileUnreadable,
};

struct CertRefusal {
  CertProblem problem = CertProblem::None;
  std::string detail;       // the library's words for Other and CaFileUnreadable
  std::string subject;      // the host certificate's subject, one-line form
  std::string fingerprint;  // its SHA-256 fingerprint, fingerprint_text form
};

// The refusal in words: what was wrong, then the certificate's subject and
// fingerprint on lines of their own. Lines end with '\n'.
std::string refusal_text(const CertRefusal& refusal, const PeerCheck& check);

}  // namespace veslink
