// A fixture report opened as the window opens it, without the window: the
// report and its stylesheet copied into a temporary directory, the page file
// names, the header values, the stylesheet in use and an exchange key, handed
// to the tools as ReportFiles.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/registry/registry.h"
#include "tests/support/temp_dir.h"
#include "viewer/feed/exchange_key.h"
#include "viewer/report/derived_stylesheet.h"
#include "viewer/report/open_report.h"
#include "viewer/report/page_files.h"
#include "viewer/tools/report_files.h"

namespace repscope::tools::test {

inline const std::string kFixtures = VESTRA_VIEWER_FIXTURES;

class OpenFixture {
 public:
  // `folder`/`name` below the fixtures, or a report written from `xml` and
  // `xsl` when they are given.
  OpenFixture(const std::string& folder, const std::string& name, int pages,
              const std::string& xml = "", const std::string& xsl = "") {
    namespace fs = std::filesystem;
    fs::create_directories(dir.file("work"));
    const std::string stem = dir.file(name);
    if (xml.empty()) {
      fs::copy_file(fs::path(kFixtures) / folder / (name + ".xml"), stem + ".xml");
      fs::copy_file(fs::path(kFixtures) / folder / (name + ".xsl"), stem + ".xsl");
    } else {
      dir.write(name + ".xml", xml);
      dir.write(name + ".xsl", xsl);
    }
    report.source_xml = stem + ".xml";
    report.report_xsl = stem + ".xsl";
    report.names = report::make_page_file_names(dir.file("work"), name, stem, "TAG");
    report.known_pages = pages;
    report.finished = true;
    static_cast<void>(report::scan_header_values(report.source_xml, report.header));
    std::string title;
    static_cast<void>(report::read_report_title(report.source_xml, title));
    stylesheet = std::make_unique<report::DerivedStylesheet>(registry, report.report_xsl,
                                                             report.names.zoom_xsl);
    stylesheet->set_header(report.header);
    key = std::make_unique<feed::ExchangeKey>(registry, feed::ExchangeKey::path_for(name));
    files = std::make_unique<ReportFiles>(ReportFiles{report, *stylesheet, *key, dir.file("work"),
                                                      name, title, "http://images.example/"});
  }

  vestra::test::TempDir dir;
  vestra::registry::Registry registry{vestra::registry::Locations::single(dir.file("reg"))};
  report::OpenReport report;
  std::unique_ptr<report::DerivedStylesheet> stylesheet;
  std::unique_ptr<feed::ExchangeKey> key;
  std::unique_ptr<ReportFiles> files;
};

}  // namespace repscope::tools::test
