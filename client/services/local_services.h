// LocalServices: what the local services keep for the life of the client
// and the objects they work on. The application owns one and installs its
// commands as the interpreter's routes (service_commands); tests build their
// own around a private registry.
#pragma once

#include "platform/registry/registry.h"

namespace veslink {

struct LocalServices {
  explicit LocalServices(vestra::registry::Registry& reg) : registry(reg) {}
  LocalServices(const LocalServices&) = delete;
  LocalServices& operator=(const LocalServices&) = delete;

  vestra::registry::Registry& registry;
};

}  // namespace veslink
