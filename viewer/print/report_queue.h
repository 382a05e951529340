// The report queue: print command lines waiting under PRINTQUEUE, one value
// each named by the time it was added, served one after another by the queue
// program. Who may add and who serves is decided by two named locks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/registry/registry.h"
#include "viewer/report/report_error.h"

namespace repscope::print {

inline constexpr const char kPrintQueueKey[] = "Software\\VESTRA\\REPSCOPEINIT\\PRINTQUEUE";
// Held by every viewer while it adds a job, and by the queue program while it
// looks at the queue.
inline constexpr const char kQueueWriterLock[] = "wxmlprintqueue";
// Held by a running queue program for its whole life.
inline constexpr const char kQueueServerLock[] = "vestraxmlqueueserver";
// The queue program, found beside the viewer.
inline constexpr const char kQueueProgram[] = "queuekeeper";

// Adds `command_line` under the time `now` (seconds) or, when that name is
// taken, the next free second. `name` receives the value's name.
report::ReportError add_to_print_queue(vestra::registry::Registry& registry,
                                       const std::string& command_line, std::int64_t now,
                                       std::string& name);

// Queues a print: under the writer lock, starts the queue program (through
// `start_server`, with the stale queue cleared) when none holds the server
// lock, and adds the job.
report::ReportError queue_print(vestra::registry::Registry& registry,
                                const std::string& command_line, std::int64_t now,
                                const std::function<bool()>& start_server);

// Takes the oldest job out of the queue; false when the queue is empty.
bool take_next_job(vestra::registry::Registry& registry, std::string& command_line);

}  // namespace repscope::print
