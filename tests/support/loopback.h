// A stand-in host on 127.0.0.1 for tests and benchmarks that start the real
// client: a listener on a free port, a send that finishes the whole stream,
// and a reader that keeps what the client answers so the host can wait for it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace vestra::test {

// A listening socket on a free loopback port; -1 when none could be made.
inline int listen_loopback(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(fd, 1) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  port = ntohs(a.sin_port);
  return fd;
}

// Sends every byte, or reports that the peer went away (or, with a send
// time-out set on the socket, stopped taking bytes).
inline bool send_all(int fd, std::string_view bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Owns the host's end of the client's connection. A thread collects what
// the client sends (NULs after CR and telnet padding left out), so the host
// can send a stream and then wait for the answer to it.
class ClientAnswers {
 public:
  explicit ClientAnswers(int fd) : fd_(fd), reader_([this] { read_loop(); }) {}
  ~ClientAnswers() {
    shutdown();
    reader_.join();
    ::close(fd_);
  }
  ClientAnswers(const ClientAnswers&) = delete;
  ClientAnswers& operator=(const ClientAnswers&) = delete;

  int fd() const { return fd_; }

  // Waits until one of `texts` arrives after what earlier waits took; false
  // on a closed connection or after `seconds`.
  bool wait_for_any(std::initializer_list<std::string_view> texts, int seconds) {
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (true) {
      for (std::string_view text : texts) {
        const std::size_t at = received_.find(text, taken_);
        if (at != std::string::npos) {
          taken_ = at + text.size();
          return true;
        }
      }
      if (closed_ || cv_.wait_until(lock, deadline) == std::cv_status::timeout) return false;
    }
  }
  bool wait_for(std::string_view text, int seconds = 300) { return wait_for_any({text}, seconds); }

  // Everything the client sent so far.
  std::string received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

  // The host's side closes now; the reader ends at the client's last byte.
  void shutdown() {
    std::lock_guard lock(shut_mutex_);
    if (!shut_) ::shutdown(fd_, SHUT_RDWR);
    shut_ = true;
  }

 private:
  void read_loop() {
    char buffer[4096];
    while (true) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      std::lock_guard lock(mutex_);
      if (n <= 0) {
        closed_ = true;
        cv_.notify_all();
        return;
      }
      for (ssize_t i = 0; i < n; ++i)
        if (buffer[i] != 0) received_ += buffer[i];
      cv_.notify_all();
    }
  }

  int fd_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::string received_;
  std::size_t taken_ = 0;
  bool closed_ = false;
  std::mutex shut_mutex_;
  bool shut_ = false;
  std::thread reader_;  // last: it starts once everything above exists
};

}  // namespace vestra::test
