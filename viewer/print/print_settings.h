// The print layout and where it is kept: a set per report, per printer and
// per report width under PRINTERSETTING, the most specific stored set
// winning, and the values every print shares (print mode, pages per job,
// report queue, printer monitor).
#pragma once

#include <string>

#include "platform/registry/registry.h"

namespace repscope::print {

inline constexpr const char kPrinterSettingKey[] = "Software\\VESTRA\\REPSCOPEINIT\\PRINTERSETTING";
inline constexpr const char kDefaultPrinter[] = "DEFAULTPRINTER";

struct PrintLayout {
  int orientation = 1;  // 1 portrait, 2 landscape
  std::string font_name = "Courier New";
  std::string font_size = "6.7";
  std::string line_height = "1.8";
  bool inches = true;  // else millimetres
  std::string margin_top = "0.393";
  std::string margin_bottom = "0.393";
  std::string margin_left = "0.492";
  std::string margin_right = "0.492";
  std::string footer;
  std::string header;
  bool colour = false;
  int fit_page = 2;  // 0 "None", 1 "Fit to paper", 2 "Shrink large report"

  friend bool operator==(const PrintLayout&, const PrintLayout&) = default;
};

// The defaults, with the margins in the unit asked for.
PrintLayout default_layout(bool inches = true);

// Which stored set a layout came from.
enum class LayoutSource { Defaults, Report, Printer, Width };

struct ChosenLayout {
  PrintLayout layout;
  LayoutSource source = LayoutSource::Defaults;
  std::string key;  // the set's key below HKCU, empty for the defaults
};

// A printer name made fit for one key name: the key separators become "_".
std::string printer_key_name(const std::string& printer);
// The key of a stored set; empty when the name part is missing (no title, no
// printer, a width of 0).
std::string layout_key(LayoutSource source, const std::string& title, const std::string& printer,
                       int width);

// The report's set, else the printer's, else the width's, else the defaults.
ChosenLayout choose_layout(vestra::registry::Registry& registry, const std::string& title,
                           const std::string& printer, int width);
// Reads the set at `key`; missing values keep the defaults.
PrintLayout read_layout(vestra::registry::Registry& registry, const std::string& key);
vestra::registry::Result store_layout(vestra::registry::Registry& registry, const std::string& key,
                                      const PrintLayout& layout);

// The values shared by every print.
struct JobOptions {
  int page_option = 0;       // "PageOption": the print mode
  int pages_per_job = 0;     // "NumPagePerJob"
  bool monitor = false;      // "MonitorFlag"
  bool report_queue = true;  // "ReportQueueFlag": off only when "0"

  friend bool operator==(const JobOptions&, const JobOptions&) = default;
};
JobOptions read_job_options(vestra::registry::Registry& registry);
vestra::registry::Result store_job_options(vestra::registry::Registry& registry,
                                           const JobOptions& options);

// The explicit layout of a print process's command line over the chosen one:
// only when `orientation` is above 0; landscape without a line height prints
// at 1.2.
struct ExplicitLayout {
  int orientation = 0;
  std::string font_name, font_size, line_height;
  int unit = 0;
  std::string left, right, top, bottom;
  int colour = 0;
};
void apply_explicit_layout(PrintLayout& layout, const ExplicitLayout& given);

// The text of the Information page.
std::string information_text(const std::string& title, const std::string& printer, int width,
                             const ChosenLayout& chosen);

// A decimal text that reads as a number above 0 (font size, line height,
// margins may be 0).
bool positive_number(const std::string& text);
bool non_negative_number(const std::string& text);

}  // namespace repscope::print
