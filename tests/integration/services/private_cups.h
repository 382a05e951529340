// A private CUPS scheduler for one test: its own configuration, spool and
// socket in a temporary directory, a raw socket:// queue whose printer is a
// listener that writes every job to a file, and libcups pointed at it.
#pragma once

#include <string>
#include <vector>

#include "tests/support/peer_process.h"
#include "tests/support/temp_dir.h"

namespace veslink::peers {

class PrivateCups {
 public:
  PrivateCups();
  ~PrivateCups();

  // Starts cupsd and the listener and adds the raw queue `queue` (the
  // default queue when `make_default`). False, with the reason in error().
  bool start(const std::string& queue, bool make_default);
  // Adds another raw queue to the same listener.
  bool add_queue(const std::string& queue);
  const std::string& error() const { return error_; }

  // The jobs the printer has received completely, in order.
  std::vector<std::string> jobs() const;
  // Waits until at least `count` jobs have arrived.
  bool wait_for_jobs(std::size_t count, int ms = 20000) const;

 private:
  bool run(const std::vector<std::string>& argv);

  vestra::test::TempDir dir_;
  vestra::test::PeerProcess cupsd_;
  vestra::test::PeerProcess listener_;
  int port_ = 0;
  std::string error_;
};

}  // namespace veslink::peers
