// DDE service and topic names on the bus: folded, escaped, never colliding.
#include <gtest/gtest.h>

#include "platform/dde/dde_names.h"

namespace veslink::test {
namespace {

using vestra::dde::dde_bus_name;
using vestra::dde::dde_object_path;

TEST(DdeNames, ServicesAndTopicsOnTheBus) {
  const std::vector<std::pair<std::string, std::string>> services = {
      {"veslink_dde", "org.vestra.dde.veslink_dde"},
      {"Excel", "org.vestra.dde.excel"},
      {"My App.1", "org.vestra.dde.my-20app-2e1"},
      {"3d", "org.vestra.dde.-33d"},
  };
  for (const auto& [service, name] : services)
    EXPECT_EQ(dde_bus_name(service), name) << service;
  const std::vector<std::pair<std::string, std::string>> topics = {
      {"System", "/org/vestra/dde/system"},
      {"[Book1]Sheet1", "/org/vestra/dde/_5bbook1_5dsheet1"},
      {"a_b", "/org/vestra/dde/a_5fb"},
      {"a b", "/org/vestra/dde/a_20b"},
  };
  for (const auto& [topic, path] : topics)
    EXPECT_EQ(dde_object_path(topic), path) << topic;
  // Escapes cannot be mistaken for names that hold the same characters.
  EXPECT_NE(dde_object_path("a_20b"), dde_object_path("a b"));
  EXPECT_NE(dde_bus_name("a-20b"), dde_bus_name("a b"));
}

}  // namespace
}  // namespace veslink::test
