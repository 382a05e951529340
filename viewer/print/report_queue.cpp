// Adding to and taking from the report queue.
#include "viewer/print/report_queue.h"

#include <cstdlib>
#include <vector>

#include "viewer/print/named_lock.h"

namespace repscope::print {

using report::ReportError;
using vestra::registry::Hive;

namespace {
constexpr int kWriterWaitMs = 20000;
constexpr int kServerProbeMs = 2000;

ReportError add_failure(const std::string& line) {
  return ReportError("Can't add to print queue(" + line + "), Method(AddToPrintQueue)");
}
}  // namespace

ReportError add_to_print_queue(vestra::registry::Registry& registry, const std::string& line,
                               std::int64_t now, std::string& name) {
  // A name already in use moves on by one second; without the loop a third
  // job in the same second would replace the second one.
  for (std::int64_t t = now;; ++t) {
    name = std::to_string(t);
    std::string existing;
    const auto got = registry.get_string(Hive::CurrentUser, kPrintQueueKey, name, existing);
    if (got.failed()) return add_failure(line);
    if (got.ok() && !existing.empty()) continue;
    if (!registry.set_string(Hive::CurrentUser, kPrintQueueKey, name, line).ok())
      return add_failure(line);
    return ReportError();
  }
}

ReportError queue_print(vestra::registry::Registry& registry, const std::string& line,
                        std::int64_t now, const std::function<bool()>& start_server) {
  NamedLock writers(kQueueWriterLock);
  if (!writers.acquire(kWriterWaitMs)) return add_failure(line);
  NamedLock server(kQueueServerLock);
  const bool no_server = server.acquire(kServerProbeMs);
  if (no_server) {
    // Whatever is left in the queue belongs to a queue program that is gone.
    static_cast<void>(registry.delete_key(Hive::CurrentUser, kPrintQueueKey));
    server.release();
  }
  std::string name;
  const ReportError added = add_to_print_queue(registry, line, now, name);
  if (added.failed()) return added;
  if (no_server && !start_server()) {
    static_cast<void>(registry.delete_value(Hive::CurrentUser, kPrintQueueKey, name));
    return add_failure(line);
  }
  return ReportError();
}

bool take_next_job(vestra::registry::Registry& registry, std::string& line) {
  std::vector<vestra::registry::Value> values;
  if (!registry.list_values(Hive::CurrentUser, kPrintQueueKey, values).ok()) return false;
  const vestra::registry::Value* oldest = nullptr;
  long long oldest_time = 0;
  for (const auto& v : values) {
    const long long t = std::atoll(v.name.c_str());
    if (!oldest || t < oldest_time) {
      oldest = &v;
      oldest_time = t;
    }
  }
  if (!oldest) return false;
  line = oldest->data;
  return registry.delete_value(Hive::CurrentUser, kPrintQueueKey, oldest->name).ok();
}

}  // namespace repscope::print
