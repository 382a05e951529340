// The benchmarks' generated report: the basic kind, a heading and
// fixed-width lines on each page, of any size and page count, and its
// stylesheet. Shared by the paging and the tools benchmarks.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

namespace repscope::bench {

// A report of the basic kind: a heading and fixed-width lines on each page.
// With `needle`, the line "NOTE <needle>" is added to page `needle_page` only.
inline void generate(const std::string& path, long long bytes, int pages,
                     const std::string& needle = "", int needle_page = 0) {
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report>\n<report_info>"
         "<title>Benchmark &amp; Co</title><width>80</width><real_width>80</real_width>"
         "<style_sheet_type>basic</style_sheet_type></report_info>\n";
  const long long per_page = bytes / pages;
  char line[96];
  for (int p = 1; p <= pages; ++p) {
    out << "<page_header>BENCHMARK LEDGER                                   PAGE " << p
        << "\nACCOUNT  DESCRIPTION                          AMOUNT</page_header>\n<detail>\n";
    long long written = 150;
    for (int i = 0; written < per_page - 30; ++i) {
      const int n = std::snprintf(line, sizeof line, "%08d Line %-5d of page %-6d %26.2f\n",
                                  p * 1000 + i, i, p, (p * 37 + i * 11) % 100000 / 100.0);
      out << line;
      written += n;
    }
    if (p == needle_page) out << "NOTE " << needle << "\n";
    out << "</detail><page/>\n";
  }
  out << "</report>\n";
}

inline const char kStylesheet[] =
    "<?xml version=\"1.0\"?>\n"
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
    "<xsl:output method=\"html\" indent=\"no\"/>\n"
    "<xsl:template match=\"/\">\n<html><head><title><xsl:value-of "
    "select=\"report/report_info/title\"/></title><style>\n"
    "@media screen { body { font-family: monospace; } H1 PRE { margin-bottom: -1.2em; } }\n"
    "@media print { body { font-size: 8pt; } }\n</style></head>\n<body>\n"
    "<xsl:apply-templates select=\"report/page_header|report/detail\"/>\n</body></html>\n"
    "</xsl:template>\n"
    "<xsl:template match=\"/report/page_header\">\n"
    "<h1><pre><xsl:value-of select=\".\"/></pre></h1>\n</xsl:template>\n"
    "<xsl:template match=\"/report/detail\">\n<pre><xsl:value-of select=\".\"/></pre>\n"
    "</xsl:template>\n</xsl:stylesheet>\n";

}  // namespace repscope::bench
