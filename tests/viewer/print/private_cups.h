// A private cupsd for print tests: its own configuration, spool and socket in
// a temporary directory, one raw queue "q" whose socket:// device is a
// listener of this process that saves every connection to a file, in order.
// Needs cupsd and lpadmin; stops with the object.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/peer_process.h"
#include "tests/support/temp_dir.h"

namespace repscope::print::test {

class PrivateCups {
 public:
  PrivateCups();
  ~PrivateCups();

  // Starts cupsd, the listener and the queue, and points libcups and child
  // processes (CUPS_SERVER) at it. False with `why` when that failed.
  bool start(std::string& why);
  // The files the queue received so far, oldest first.
  std::vector<std::string> received() const;
  // Waits until `count` connections have ended or `ms` have passed.
  bool wait_received(std::size_t count, int ms = 30000) const;
  // The jobs cupsd knows on "q" (any state).
  int job_count() const;
  const std::string& dir() const { return dir_.path(); }

 private:
  void listen_loop();

  vestra::test::TempDir dir_;
  vestra::test::PeerProcess cupsd_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> done_{0};
  std::thread listener_;
};

// The documents inside the received files (a file may hold several PDFs one
// after the other): for each, its page count and the first page mark
// ("PAGEMARK001") of its text.
struct ReceivedDocument {
  int pages = 0;
  std::string first_mark;
  friend bool operator==(const ReceivedDocument&, const ReceivedDocument&) = default;
};
std::vector<ReceivedDocument> documents_in(const std::vector<std::string>& files,
                                           const std::string& work_dir);

}  // namespace repscope::print::test
