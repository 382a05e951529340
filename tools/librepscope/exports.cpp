// The exported C functions of librepscope. The library is loaded once into
// the client and its functions carry no handle, so the one Bridge they
// share lives here, made on first use.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/registry/registry.h"
#include "tools/librepscope/bridge.h"

namespace {

repscope::bridge::Bridge& bridge() {
  static repscope::bridge::Bridge instance(vestra::registry::Registry::process());
  return instance;
}

std::string text(const char* s) {
  return s ? std::string(s) : std::string();
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void setRepScopePath(const char* util_dir, int) {
  bridge().set_util_dir(text(util_dir));
}

__attribute__((visibility("default"))) std::uint32_t startRepScope(const char* report, int pages) {
  return bridge().start(text(report), pages);
}

__attribute__((visibility("default"))) std::uint32_t setRepScopePages(const char* report, int pages,
                                                                      int complete) {
  return bridge().set_pages(text(report), pages, complete);
}

__attribute__((visibility("default"))) std::uint32_t endRepScope(const char* report) {
  return bridge().end(text(report));
}

__attribute__((visibility("default"))) int getXMLRequest(const char* report, char* buffer,
                                                         int size) {
  std::string request;
  const int n = bridge().take_request(text(report), request);
  if (n < 0) return n;
  if (!buffer || size <= 0) return -1;
  // A request longer than the buffer is cut, always zero-terminated.
  const std::size_t kept = std::min(request.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, request.data(), kept);
  buffer[kept] = '\0';
  return static_cast<int>(kept);
}

__attribute__((visibility("default"))) std::uint32_t sendXMLPages(const char* report,
                                                                  const char* pages_file, int from,
                                                                  int to) {
  return bridge().send_pages(text(report), pages_file, from, to);
}

// The host prints pages of a report through a print process of the viewer.
__attribute__((visibility("default"))) std::uint32_t XMLPrint(const char* report, int from, int to,
                                                              const char* printer, int copies,
                                                              int) {
  return bridge().print(text(report), from, to, text(printer), copies);
}

__attribute__((visibility("default"))) std::uint32_t showXMLWindow(const char* report) {
  return bridge().show_window(text(report));
}

}  // extern "C"
