// OpenSSL behind the secure transport.
#include "client/connection/tls_layer.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace veslink {

namespace {

// The SSL log is a BIO of our own that looks like the library's file BIO
// ("FILE pointer", type 0x402) but writes onto the terminal screen.
int log_write(BIO* bio, const char* data, int size) {
  auto* sink = static_cast<TlsLayer::TextSink*>(BIO_get_data(bio));
  if (sink && size > 0) (*sink)(std::string_view(data, static_cast<std::size_t>(size)));
  return size;
}
int log_puts(BIO* bio, const char* text) {
  return log_write(bio, text, static_cast<int>(std::strlen(text)));
}
long log_ctrl(BIO*, int cmd, long, void*) {
  return cmd == BIO_CTRL_FLUSH ? 1 : 0;
}
int log_create(BIO* bio) {
  BIO_set_init(bio, 1);
  return 1;
}

BIO_METHOD* log_method() {
  static BIO_METHOD* method = [] {
    BIO_METHOD* m = BIO_meth_new(BIO_TYPE_FILE, "FILE pointer");
    BIO_meth_set_write(m, log_write);
    BIO_meth_set_puts(m, log_puts);
    BIO_meth_set_ctrl(m, log_ctrl);
    BIO_meth_set_create(m, log_create);
    return m;
  }();
  return method;
}

std::string one_line(X509_NAME* name) {
  char* text = X509_NAME_oneline(name, nullptr, 0);
  if (!text) return std::string();
  std::string out(text);
  OPENSSL_free(text);
  return out;
}

constexpr int kAlertUnknownCa = 48;
constexpr int kRefused = 6;

std::optional<Sha256> sha256_of(X509* cert) {
  Sha256 digest{};
  unsigned int length = 0;
  if (!cert || X509_digest(cert, EVP_sha256(), digest.data(), &length) != 1 ||
      length != digest.size())
    return std::nullopt;
  return digest;
}

// What a verification error means to the user. Dates and names are told
// apart only for the host's own certificate: an authority's expiry is
// passed on in the library's words.
CertProblem problem_of(int error, int depth) {
  switch (error) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
      return CertProblem::UnknownIssuer;
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return depth == 0 ? CertProblem::Expired : CertProblem::Other;
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return depth == 0 ? CertProblem::NotYetValid : CertProblem::Other;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return CertProblem::WrongName;
    default:
      return CertProblem::Other;
  }
}

// The library's newest error as one line, for texts of our own.
std::string last_library_error() {
  const unsigned long code = ERR_peek_last_error();
  if (code == 0) return std::string();
  const char* reason = ERR_reason_error_string(code);
  return reason ? reason : std::string();
}

}  // namespace

TlsLayer::TlsLayer(TextSink screen, PassphrasePrompt prompt)
    : screen_(std::move(screen)), prompt_(std::move(prompt)) {}

TlsLayer::~TlsLayer() {
  free_connection();
  if (ctx_) SSL_CTX_free(ctx_);
  if (log_) BIO_free(log_);
}

void TlsLayer::set_files(const std::string& cert_file, const std::string& key_file) {
  cert_file_ = cert_file;
  if (!key_file.empty()) key_file_ = key_file;
}

void TlsLayer::free_connection() {
  if (ssl_) SSL_free(ssl_);
  ssl_ = nullptr;
  active_ = false;
}

void TlsLayer::print_errors() {
  if (log_) ERR_print_errors(log_);
}

bool TlsLayer::init() {
  if (!log_) {
    log_ = BIO_new(log_method());
    BIO_set_data(log_, &screen_);
  }
  OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);

  free_connection();
  handshake_error_ = 0;
  last_fatal_alert_ = 0;
  refusal_ = CertRefusal{};
  failure_text_.clear();
  if (ctx_) SSL_CTX_free(ctx_);
  store_loaded_ = false;
  ctx_ = SSL_CTX_new(TLS_client_method());
  if (!ctx_) {
    print_errors();
    return false;
  }
  SSL_CTX_set_options(ctx_, SSL_OP_ALL);
  ssl_ = SSL_new(ctx_);
  if (!ssl_) {
    print_errors();
    return false;
  }
  SSL_set_app_data(ssl_, this);
  SSL_set_verify(ssl_, SSL_VERIFY_NONE, nullptr);
  // Reads and writes go through the output ring, whose free space moves.
  SSL_set_mode(ssl_, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_ENABLE_PARTIAL_WRITE);

  if (!cert_file_.empty()) {
    // The connection object took its copy of the context's callback when it
    // was made, so the pass-phrase callback is given to it directly.
    SSL_set_default_passwd_cb(ssl_, passphrase_callback);
    SSL_set_default_passwd_cb_userdata(ssl_, this);
    if (SSL_use_certificate_file(ssl_, cert_file_.c_str(), SSL_FILETYPE_PEM) <= 0) {
      BIO_printf(log_, "Error loading %s: ", cert_file_.c_str());
      print_errors();
      BIO_puts(log_, "\r\n");
      return false;
    }
    if (key_file_.empty()) key_file_ = cert_file_;
    phrase_answer_.reset();
    const int key_loaded = SSL_use_PrivateKey_file(ssl_, key_file_.c_str(), SSL_FILETYPE_PEM);
    phrase_answer_.reset();
    if (key_loaded <= 0) {
      BIO_printf(log_, "Error loading %s: ", key_file_.c_str());
      print_errors();
      BIO_puts(log_, "\r\n");
      return false;
    }
  }
  SSL_set_verify(ssl_, SSL_VERIFY_NONE, verify_callback);
  SSL_set_info_callback(ssl_, info_callback);
  if (check_.strict) {
    // A failed check ends the handshake before the client shows its own
    // certificate or sends a byte of the session.
    SSL_set_verify(ssl_, SSL_VERIFY_PEER, verify_callback);
    if (!check_.host_is_address && !check_.host.empty())
      SSL_set_tlsext_host_name(ssl_, check_.host.c_str());
    if (!check_.pin.empty()) {
      // The pinned certificate is the whole trust: no authority, name or
      // date is asked of it, so a self-signed host certificate can be pinned.
      SSL_CTX_set_cert_verify_callback(ctx_, pin_callback, this);
    } else if (!check_.host.empty()) {
      X509_VERIFY_PARAM* param = SSL_get0_param(ssl_);
      X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
      if (check_.host_is_address)
        X509_VERIFY_PARAM_set1_ip_asc(param, check_.host.c_str());
      else
        X509_VERIFY_PARAM_set1_host(param, check_.host.c_str(), check_.host.size());
    }
  }
  return true;
}

bool TlsLayer::load_authorities() {
  // The system's certificate authorities take a noticeable part of a second
  // to load; a plain connection never needs them, so they come with the
  // first handshake step (the connection object reads the context's store
  // only when it checks the server's certificate).
  store_loaded_ = true;
  if (check_.strict && !check_.pin.empty()) {
    if (!parse_pin(check_.pin)) {
      refusal_.problem = CertProblem::BadPin;
      return false;
    }
    return true;
  }
  if (check_.strict && !check_.ca_file.empty()) {
    // The CA file stands instead of the system's authorities, not beside them.
    // The library says only "system lib" for a file it cannot open.
    if (std::FILE* file = std::fopen(check_.ca_file.c_str(), "r")) {
      std::fclose(file);
    } else {
      refusal_.problem = CertProblem::CaFileUnreadable;
      refusal_.detail = std::strerror(errno);
      return false;
    }
    ERR_clear_error();
    if (SSL_CTX_load_verify_locations(ctx_, check_.ca_file.c_str(), nullptr) != 1) {
      refusal_.problem = CertProblem::CaFileUnreadable;
      refusal_.detail = last_library_error();
      return false;
    }
    return true;
  }
  SSL_CTX_set_default_verify_paths(ctx_);
  return true;
}

TlsLayer::Step TlsLayer::fail(int error, const std::string& text) {
  handshake_error_ = error;
  failure_text_ = text;
  screen_("\n\nSSL connection error!\n");
  if (!text.empty()) screen_(text);
  abandon();
  return Step::Failed;
}

void TlsLayer::handshake_timed_out(int seconds) {
  fail(4, "The host did not complete the secure handshake within " + std::to_string(seconds) +
              " seconds.\n");
}

void TlsLayer::note_refusal(CertProblem problem, X509* cert, std::string detail) {
  if (refusal_.problem != CertProblem::None) return;  // the first reason is the one told
  refusal_.problem = problem;
  refusal_.detail = std::move(detail);
  if (cert) {
    refusal_.subject = one_line(X509_get_subject_name(cert));
    if (std::optional<Sha256> digest = sha256_of(cert))
      refusal_.fingerprint = fingerprint_text(*digest);
  }
}

void TlsLayer::attach(int fd) {
  if (ssl_) SSL_set_fd(ssl_, fd);
}

TlsLayer::Step TlsLayer::handshake_step() {
  if (!ssl_) {
    handshake_error_ = 4;
    return Step::Failed;
  }
  if (!store_loaded_ && !load_authorities()) return fail(kRefused, refusal_text(refusal_, check_));
  ERR_clear_error();
  const int r = SSL_connect(ssl_);
  if (r == 1) {
    write_session_lines();
    active_ = true;
    return Step::Done;
  }
  const int error = SSL_get_error(ssl_, r);
  if (error == SSL_ERROR_WANT_READ) return Step::WantRead;
  if (error == SSL_ERROR_WANT_WRITE) return Step::WantWrite;
  if (refusal_.problem != CertProblem::None) {
    ERR_clear_error();  // the library's lines only repeat the refusal
    return fail(kRefused, refusal_text(refusal_, check_));
  }
  const bool host_closed = error == SSL_ERROR_ZERO_RETURN || error == SSL_ERROR_SYSCALL ||
                           (error == SSL_ERROR_SSL && ERR_GET_REASON(ERR_peek_last_error()) ==
                                                          SSL_R_UNEXPECTED_EOF_WHILE_READING);
  print_errors();
  if (last_fatal_alert_ == kAlertUnknownCa) {
    handshake_error_ = 5;
    screen_("\n\nSSL connection error!\n");
    screen_("Certificate is not valid.\n");
    abandon();
    return Step::Failed;
  }
  return fail(4, host_closed && last_fatal_alert_ == 0
                     ? "The host closed the connection during the secure handshake.\n"
                     : std::string());
}

void TlsLayer::abandon() {
  if (ssl_) SSL_shutdown(ssl_);
  free_connection();
}

long TlsLayer::read(void* buffer, std::size_t size) {
  if (!ssl_ || size == 0) return ssl_ ? 0 : -1;
  const int r = SSL_read(ssl_, buffer, static_cast<int>(size));
  if (r > 0) return r;
  const int error = SSL_get_error(ssl_, r);
  if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) return 0;
  if (error == SSL_ERROR_SYSCALL && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
  return -1;
}

long TlsLayer::write(const void* data, std::size_t size) {
  if (!ssl_) return -1;
  const int r = SSL_write(ssl_, data, static_cast<int>(size));
  if (r > 0) return r;
  const int error = SSL_get_error(ssl_, r);
  if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) return 0;
  if (error == SSL_ERROR_SYSCALL && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS))
    return 0;
  return -1;
}

bool TlsLayer::pending() const {
  return active_ && ssl_ && SSL_pending(ssl_) > 0;
}

void TlsLayer::shutdown() {
  if (active_ && ssl_) SSL_shutdown(ssl_);
  free_connection();
}

std::string TlsLayer::cipher_line(const std::string& joined_names) {
  const std::string head = "[SSL cipher=";
  const std::string tail = "]\r\n";
  const std::size_t room = 1023 - head.size() - tail.size();
  std::string names = joined_names;
  if (names.size() > room) {
    names.resize(room);
    const std::size_t last = names.rfind(':');
    names.resize(last == std::string::npos ? 0 : last);
  }
  return head + names + tail;
}

void TlsLayer::write_session_lines() {
  std::string names;
  for (int i = 0;; ++i) {
    const char* name = SSL_get_cipher_list(ssl_, i);
    if (!name) break;
    if (i > 0) names += ':';
    names += name;
  }
  screen_(cipher_line(names));
  if (X509* peer = SSL_get1_peer_certificate(ssl_)) {
    screen_("[SSL subject=" + one_line(X509_get_subject_name(peer)) + "]\r\n");
    screen_("[SSL issuer=" + one_line(X509_get_issuer_name(peer)) + "]\r\n");
    X509_free(peer);
  }
}

int TlsLayer::passphrase_callback(char* buffer, int size, int, void* user) {
  auto* self = static_cast<TlsLayer*>(user);
  if (!self->phrase_answer_) self->phrase_answer_ = self->prompt_ ? self->prompt_() : std::nullopt;
  const std::optional<std::string>& phrase = *self->phrase_answer_;
  if (!phrase) {
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    return -1;
  }
  const int n =
      static_cast<int>(std::min<std::size_t>(phrase->size(), static_cast<std::size_t>(size)));
  std::memcpy(buffer, phrase->data(), static_cast<std::size_t>(n));
  return n;
}

int TlsLayer::verify_callback(int ok, X509_STORE_CTX* store) {
  SSL* ssl =
      static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  auto* self = ssl ? static_cast<TlsLayer*>(SSL_get_app_data(ssl)) : nullptr;
  X509* cert = X509_STORE_CTX_get_current_cert(store);
  if (!cert || !self) return 0;
  X509_NAME* subject = X509_get_subject_name(cert);
  X509_NAME* issuer = X509_get_issuer_name(cert);
  if (!subject || !issuer) {
    self->print_errors();
    return 0;
  }
  const int error = X509_STORE_CTX_get_error(store);
  if (self->check_.strict) {
    // Strict: the library's verdict stands, and the first fault is kept to
    // be told with the host certificate's subject and fingerprint.
    if (!ok) {
      const int depth = X509_STORE_CTX_get_error_depth(store);
      self->note_refusal(problem_of(error, depth), X509_STORE_CTX_get0_cert(store),
                         X509_verify_cert_error_string(error));
    }
    return ok;
  }
  if (error == X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT) return 1;
  // "Issuer certificate not found" comes as either code, depending on whether
  // the chain's issuer was looked for among the trusted certificates.
  if (error == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT ||
      error == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY) {
    self->screen_("SSL: unknown issuer: " + one_line(issuer) + "\n");
  }
  return ok;
}

int TlsLayer::pin_callback(X509_STORE_CTX* store, void* user) {
  auto* self = static_cast<TlsLayer*>(user);
  X509* cert = X509_STORE_CTX_get0_cert(store);
  const std::optional<Sha256> pinned = parse_pin(self->check_.pin);
  const std::optional<Sha256> shown = sha256_of(cert);
  if (pinned && shown && *pinned == *shown) {
    X509_STORE_CTX_set_error(store, X509_V_OK);
    return 1;
  }
  self->note_refusal(cert ? CertProblem::PinMismatch : CertProblem::NoCertificate, cert);
  X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
  return 0;
}

void TlsLayer::info_callback(const SSL* ssl, int where, int ret) {
  // Only alerts read from the server: the mask's alert bit alone also
  // matches the alerts the client itself sends when it gives up.
  if ((where & SSL_CB_READ_ALERT) != SSL_CB_READ_ALERT) return;
  auto* self = static_cast<TlsLayer*>(SSL_get_app_data(ssl));
  // A fatal alert from the server (level 2) tells why the handshake failed.
  if (self && (ret >> 8) == 2) self->last_fatal_alert_ = ret & 0xFF;
}

}  // namespace veslink
