// The client's own DDE service "veslink_dde", topic "system": a local
// program asks the host to launch a host application with an execute
// "launch <command line>". The request goes to the host as ESC nl; when an
// input wait takes code -24. Core logic; the bus side is DBusDdeServer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace veslink {

class Interpreter;

constexpr const char* kDdeServiceName = "veslink_dde";
constexpr const char* kDdeSystemTopic = "system";
constexpr std::size_t kLaunchCommandMax = 511;

struct LaunchHooks {
  // Connected, in GUI mode at protocol level 2 or above, and an input wait
  // running or a report being made.
  std::function<bool()> accepting;
  std::function<bool()> wait_running;
  std::function<void(std::int16_t)> queue_code;
};

class DdeLaunchServer {
 public:
  DdeLaunchServer(Interpreter& in, LaunchHooks hooks) : in_(in), hooks_(std::move(hooks)) {}

  // Whether a conversation with this service and topic is accepted now.
  bool accepts(std::string_view service, std::string_view topic) const;
  // An execute: true when it was a launch request, now stored; carry it
  // out with act() once the transaction has been acknowledged.
  bool execute(std::string_view data);
  // The launch question, then the request pending and -24 queued.
  void act();

 private:
  Interpreter& in_;
  LaunchHooks hooks_;
  std::string stored_;
};

}  // namespace veslink
