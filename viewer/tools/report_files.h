// What the viewer's tools (search, save, mail) work on: the open report and
// the stylesheets, the exchange key of a live report, and where this process
// writes its files. The window hands one of these down; the tools keep no
// state of the report of their own.
#pragma once

#include <string>

#include "viewer/feed/exchange_key.h"
#include "viewer/report/derived_stylesheet.h"
#include "viewer/report/open_report.h"

namespace repscope::tools {

struct ReportFiles {
  report::OpenReport& report;
  const report::DerivedStylesheet& stylesheet;
  feed::ExchangeKey& key;
  std::string work_dir;
  std::string base_name;
  std::string title;           // decoded; empty when the report has none
  std::string image_location;  // the host's web location of open.gif and close.gif
};

}  // namespace repscope::tools
