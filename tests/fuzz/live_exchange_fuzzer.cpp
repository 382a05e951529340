// Fuzz target for the live report exchange between the thin client's bridge
// and the viewer: the exchange key's values as another process may have left
// them (page count, server request, flags, the reply with its fields, the
// key's date) read by the viewer's side; the growing report file scanned by
// the bridge for its head and page ends, and the page ranges cut from it.
// The first byte picks the side. Any crash, sanitizer report or broken
// invariant is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/fuzz_scratch.h"
#include "tools/librepscope/report_pages.h"
#include "viewer/feed/exchange_key.h"
#include "viewer/tools/live_request.h"

namespace {

namespace reg = vestra::registry;

using vestra::fuzz::broken;

const char* const kValueNames[] = {"TOTALPAGE",   "ServerRequest", "ResponseFlag", "Response",
                                   "RequestFlag", "EndFlag",       "XmlDate",      "Request"};

void exchange(std::string_view input) {
  static reg::Registry r(reg::Locations::single(vestra::fuzz::scratch_dir("exchange-registry")));
  static_cast<void>(r.delete_key(reg::Hive::CurrentUser, repscope::feed::kExchangeRoot));
  // Texts split by NUL: the report's base name, then the values in order;
  // a second key, "old", takes the same date so the sweep has one to judge.
  const std::vector<std::string_view> texts = vestra::fuzz::split_at_nul(input);
  const std::string path = repscope::feed::ExchangeKey::path_for(std::string(texts[0]));
  for (std::size_t i = 1; i < texts.size() && i <= std::size(kValueNames); ++i) {
    static_cast<void>(r.set_string(reg::Hive::CurrentUser, path, kValueNames[i - 1], texts[i]));
    if (i == 7)
      static_cast<void>(r.set_string(reg::Hive::CurrentUser,
                                     repscope::feed::ExchangeKey::path_for("old"), "XmlDate",
                                     texts[i]));
  }
  repscope::feed::ExchangeKey key(r, path);
  static_cast<void>(key.check());
  int pages = -1;
  bool finished = false, exists = false, show = false, posted = false, ready = false;
  static_cast<void>(key.read_page_count(pages, finished, &exists));
  static_cast<void>(key.read_server_request(show, &exists));
  repscope::feed::Reply reply;
  static_cast<void>(key.poll_reply(reply, ready));
  // Whatever came, the reply's fields read and its delivery is judged.
  for (const char* field : {"FLAG", "FROMPAGE", "TOPAGE", "TMPFILE", ""})
    static_cast<void>(reply.field(field));
  if (const auto d = repscope::tools::delivered(reply); d && d->file.empty())
    broken("a delivery without a file");
  static_cast<void>(
      key.post_request(repscope::tools::search_request(repscope::tools::SearchDirection::Next,
                                                       std::string(texts.back())),
                       posted));
  key.sweep_stale(1700000000);
  static_cast<void>(key.set_end_flag(texts.size() % 2 == 0));
}

void growing_report(std::string_view input) {
  static const std::string dir = vestra::fuzz::scratch_dir("growing-report");
  const std::string source = dir + "/report.xml";
  {
    std::ofstream out(source, std::ios::binary | std::ios::trunc);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
  }
  const repscope::bridge::ReportPages pages = repscope::bridge::scan_report(source);
  if (!pages.readable) broken("a written file is not readable");
  const auto size = static_cast<std::int64_t>(input.size());
  if (pages.head_end > size) broken("head beyond the file");
  std::int64_t last = pages.head_end;
  for (std::int64_t end : pages.page_ends) {
    if (pages.head_end < 0) broken("pages before the head");
    if (end <= last || end > size) broken("page ends out of order");
    last = end;
  }
  const int n = pages.count();
  for (int from : {-1, 0, 1, 2, n, n + 1})
    for (int to : {from, from + 1, n, n + 2}) {
      static_cast<void>(repscope::bridge::write_pages(source, pages, from, to, dir + "/pages.xml"));
      static_cast<void>(
          repscope::bridge::write_print_copy(source, pages, from, to, dir + "/print.xml"));
    }
  static_cast<void>(repscope::bridge::write_viewer_copy(source, pages, dir + "/copy.xml"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    exchange(input);
  } else {
    growing_report(input);
  }
  return 0;
}
