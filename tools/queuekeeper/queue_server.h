// The queue program's loop: while it holds the server lock, take the oldest
// queued print command line, run it and wait for it, until the queue is
// empty. It lets go of the server lock only while holding the writers' lock,
// so a viewer never adds a job that nobody will serve.
#pragma once

#include <functional>
#include <string>

#include "platform/registry/registry.h"

namespace vestra::queuekeeper {

// Runs one command line to its end; false when it could not be started.
using JobRunner = std::function<bool(const std::string& command_line)>;

// 0 when the queue was served to its end (or another queue program serves
// it), 1 when the locks could not be had.
int serve_queue(registry::Registry& registry, const JobRunner& run);

// Starts the command line's program with its arguments and waits for it.
bool run_and_wait(const std::string& command_line);

}  // namespace vestra::queuekeeper
