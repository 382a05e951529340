// queuekeeper: serves the report queue. Started by a viewer that queued a
// print when no queue program was running; ends when the queue is empty.
#include "platform/registry/registry.h"
#include "tools/queuekeeper/queue_server.h"

int main() {
  return vestra::queuekeeper::serve_queue(vestra::registry::Registry::process(),
                                          vestra::queuekeeper::run_and_wait);
}
