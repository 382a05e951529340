// Fuzz target for the bundle reader: any bytes unpacked as a report bundle
// into its stylesheet and report, and what was unpacked bundled and
// unpacked again. Any crash or sanitizer report is a finding, and so is a
// bundle that does not come back the same once its stylesheet's last line
// has its line break.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fuzz/fuzz_scratch.h"
#include "viewer/report/bundle_file.h"

namespace {

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Unpacked {
  bool ok = false;
  std::string xml, xsl;
};

Unpacked unpack(const std::string& dir, const std::string& bundle) {
  Unpacked u;
  std::remove((dir + "/r.xml").c_str());
  std::remove((dir + "/r.xsl").c_str());
  u.ok = repscope::report::unpack_bundle(bundle, dir + "/r.xml", dir + "/r.xsl").ok();
  if (u.ok) {
    u.xml = contents(dir + "/r.xml");
    u.xsl = contents(dir + "/r.xsl");
  }
  return u;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = vestra::fuzz::scratch_dir("bundle");
  const std::string first = dir + "/in.kvr";
  {
    std::ofstream out(first, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const Unpacked a = unpack(dir, first);
  if (!a.ok) return 0;
  if (repscope::report::write_bundle(dir + "/r.xml", dir + "/r.xsl", dir + "/b.kvr").failed()) {
    std::fprintf(stderr, "invariant broken: an unpacked bundle cannot be bundled again\n");
    std::abort();
  }
  const Unpacked b = unpack(dir, dir + "/b.kvr");
  if (!b.ok || b.xml != a.xml) {
    std::fprintf(stderr, "invariant broken: the report changed in a bundle\n");
    std::abort();
  }
  if (repscope::report::write_bundle(dir + "/r.xml", dir + "/r.xsl", dir + "/c.kvr").failed())
    std::abort();
  const Unpacked c = unpack(dir, dir + "/c.kvr");
  if (!c.ok || c.xml != b.xml || c.xsl != b.xsl) {
    std::fprintf(stderr, "invariant broken: a bundle does not come back the same\n");
    std::abort();
  }
  return 0;
}
