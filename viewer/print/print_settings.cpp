// The stored print layouts and the shared print values.
#include "viewer/print/print_settings.h"

#include <cstdlib>

namespace repscope::print {

using vestra::registry::Hive;
using vestra::registry::Registry;
using vestra::registry::Result;

// Only the margins depend on the unit. Millimetres use 10.0 top and bottom and 12.5 left and
// right, in place of the inch defaults.
PrintLayout default_layout(bool inches) {
  PrintLayout l;
  l.inches = inches;
  if (!inches) {
    l.margin_top = l.margin_bottom = "10.0";
    l.margin_left = l.margin_right = "12.5";
  }
  return l;
}

// A backslash would start a new key level. For example, "\\srv\q" becomes "__srv_q", and a slash
// is replaced in the same way.
std::string printer_key_name(const std::string& printer) {
  std::string name = printer;
  for (char& c : name)
    if (c == '\\' || c == '/') c = '_';
  return name;
}

// For example, Width with 132 gives kPrinterSettingKey + "\WidthDefault\132". A title passes
// through printer_key_name just as a printer name does.
std::string layout_key(LayoutSource source, const std::string& title, const std::string& printer,
                       int width) {
  const std::string base = std::string(kPrinterSettingKey) + "\\";
  switch (source) {
    case LayoutSource::Report:
      return title.empty() ? std::string() : base + "ReportDefault\\" + printer_key_name(title);
    case LayoutSource::Printer:
      return printer.empty() ? std::string()
                             : base + "PrinterDefault\\" + printer_key_name(printer);
    case LayoutSource::Width:
      return width > 0 ? base + "WidthDefault\\" + std::to_string(width) : std::string();
    case LayoutSource::Defaults:
      break;
  }
  return std::string();
}

PrintLayout read_layout(Registry& registry, const std::string& key) {
  std::string unit;
  // Inches unless a Unit value exists and is other than "1". The choice also picks the default
  // margins that unstored values keep.
  const bool inches =
      !registry.get_string(Hive::CurrentUser, key, "Unit", unit).ok() || unit == "1";
  PrintLayout l = default_layout(inches);
  auto text = [&](const char* name, std::string& field) {
    std::string value;
    // A stored empty string still replaces the default here; only a missing value keeps it.
    if (registry.get_string(Hive::CurrentUser, key, name, value).ok()) field = value;
  };
  auto number = [&](const char* name, int& field) {
    std::string value;
    // atoi turns non-numeric text into 0, for example "abc" reads as 0.
    if (registry.get_string(Hive::CurrentUser, key, name, value).ok() && !value.empty())
      field = std::atoi(value.c_str());
  };
  text("Footer", l.footer);
  text("Header", l.header);
  text("Margin_Top", l.margin_top);
  text("Margin_Bottom", l.margin_bottom);
  text("Margin_Left", l.margin_left);
  text("Margin_Right", l.margin_right);
  number("Orientation", l.orientation);
  // Any stored orientation other than 2, including 0 from bad text, means portrait.
  if (l.orientation != 2) l.orientation = 1;
  text("FontName", l.font_name);
  text("FontSize", l.font_size);
  text("LineHeight", l.line_height);
  std::string colour;
  l.colour =
      registry.get_string(Hive::CurrentUser, key, "ColorPrinting", colour).ok() && colour == "1";
  number("FitPage", l.fit_page);
  // A FitPage outside 0 to 2 becomes 2 ("Shrink large report"), while "abc" reads as 0 and stays
  // "None".
  if (l.fit_page < 0 || l.fit_page > 2) l.fit_page = 2;
  return l;
}

Result store_layout(Registry& registry, const std::string& key, const PrintLayout& l) {
  const std::pair<const char*, std::string> values[] = {
      {"Footer", l.footer},
      {"Header", l.header},
      {"Margin_Top", l.margin_top},
      {"Margin_Bottom", l.margin_bottom},
      {"Margin_Left", l.margin_left},
      {"Margin_Right", l.margin_right},
      {"Orientation", std::to_string(l.orientation)},
      {"FontName", l.font_name},
      {"FontSize", l.font_size},
      {"LineHeight", l.line_height},
      {"Unit", l.inches ? "1" : "0"},
      {"ColorPrinting", l.colour ? "1" : "0"},
      {"FitPage", std::to_string(l.fit_page)},
  };
  // Stops at the first failed write; the values written before it stay stored.
  for (const auto& [name, value] : values) {
    const Result r = registry.set_string(Hive::CurrentUser, key, name, value);
    if (!r.ok()) return r;
  }
  return Result::success();
}

ChosenLayout choose_layout(Registry& registry, const std::string& title, const std::string& printer,
                           int width) {
  for (LayoutSource source : {LayoutSource::Report, LayoutSource::Printer, LayoutSource::Width}) {
    const std::string key = layout_key(source, title, printer, width);
    // A key that exists wins even with no values under it; read_layout then fills everything from
    // the defaults.
    if (key.empty() || !registry.key_exists(Hive::CurrentUser, key).ok()) continue;
    return ChosenLayout{read_layout(registry, key), source, key};
  }
  // With no stored set, the defaults in inches are used and the key is left empty.
  return ChosenLayout{default_layout(), LayoutSource::Defaults, std::string()};
}

JobOptions read_job_options(Registry& registry) {
  JobOptions o;
  std::string value;
  if (registry.get_string(Hive::CurrentUser, kPrinterSettingKey, "PageOption", value).ok())
    o.page_option = std::atoi(value.c_str());
  if (registry.get_string(Hive::CurrentUser, kPrinterSettingKey, "NumPagePerJob", value).ok())
    o.pages_per_job = std::atoi(value.c_str());
  // On for any non-empty value other than "0".
  o.monitor =
      registry.get_string(Hive::CurrentUser, kPrinterSettingKey, "MonitorFlag", value).ok() &&
      value != "0" && !value.empty();
  // On unless the value exists and is exactly "0", so a missing value means on.
  o.report_queue =
      !(registry.get_string(Hive::CurrentUser, kPrinterSettingKey, "ReportQueueFlag", value).ok() &&
        value == "0");
  return o;
}

Result store_job_options(Registry& registry, const JobOptions& o) {
  const std::pair<const char*, std::string> values[] = {
      {"PageOption", std::to_string(o.page_option)},
      {"NumPagePerJob", std::to_string(o.pages_per_job)},
      {"MonitorFlag", o.monitor ? "1" : "0"},
      {"ReportQueueFlag", o.report_queue ? "1" : "0"},
  };
  for (const auto& [name, value] : values) {
    const Result r = registry.set_string(Hive::CurrentUser, kPrinterSettingKey, name, value);
    if (!r.ok()) return r;
  }
  return Result::success();
}

void apply_explicit_layout(PrintLayout& l, const ExplicitLayout& g) {
  // With an orientation of 0 or below, nothing from the command line is applied, not even the font
  // or margins.
  if (g.orientation <= 0) return;
  l.orientation = g.orientation == 2 ? 2 : 1;
  auto take = [](std::string& field, const std::string& value) {
    if (!value.empty()) field = value;
  };
  take(l.font_name, g.font_name);
  take(l.font_size, g.font_size);
  // Unlike the other text fields, the line height always takes the given value; if that is empty,
  // landscape uses "1.2" and portrait the default "1.8".
  l.line_height = g.line_height;
  if (l.line_height.empty())
    l.line_height = g.orientation == 2 ? "1.2" : default_layout().line_height;
  // Only a unit of 1 means inches; any other value switches to millimetres, and the margins' text
  // is not converted.
  l.inches = g.unit == 1;
  take(l.margin_left, g.left);
  take(l.margin_right, g.right);
  take(l.margin_top, g.top);
  take(l.margin_bottom, g.bottom);
  l.colour = g.colour == 1;
}

std::string information_text(const std::string& title, const std::string& printer, int width,
                             const ChosenLayout& chosen) {
  std::string text;
  // Each entry is followed by a blank line.
  auto line = [&text](const std::string& l) { text += l + "\n\n"; };
  const PrintLayout& l = chosen.layout;
  const std::string unit = l.inches ? "inch" : "millimeter";
  line("Setting");
  line("Report name:  " + title);
  line("Printer name:  " + printer);
  line("Report width:  " + std::to_string(width));
  switch (chosen.source) {
    case LayoutSource::Defaults:
      line("Field defaults based on style sheet  ");
      break;
    case LayoutSource::Report:
      line("Fields defaults based on report name   ");
      break;
    case LayoutSource::Printer:
      line("Fields defaults based on printer name  ");
      break;
    case LayoutSource::Width:
      line("Fields defaults based on report width  ");
      break;
  }
  // A key is shown only when a stored set was used.
  if (!chosen.key.empty()) line("Registry key: HKEY_CURRENT_USER\\" + chosen.key);
  line("Font Name:  " + l.font_name);
  line("Font Size:  " + l.font_size);
  line("Line Height:  " + l.line_height);
  line("Margin Top:  " + l.margin_top + " (" + unit + ")");
  line("Margin Bottom:  " + l.margin_bottom + " (" + unit + ")");
  line("Margin Left:  " + l.margin_left + " (" + unit + ")");
  line("Margin Right:  " + l.margin_right + " (" + unit + ")");
  return text;
}

namespace {
// True only when strtod uses up the whole text: "2.5" passes, "2.5pt" and "2.5 " fail, and leading
// blanks are skipped.
bool number(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end && *end == '\0';
}
}  // namespace

bool positive_number(const std::string& text) {
  double v = 0;
  // "0" fails here but passes non_negative_number.
  return number(text, v) && v > 0;
}

bool non_negative_number(const std::string& text) {
  double v = 0;
  return number(text, v) && v >= 0;
}

}  // namespace repscope::print
