// Choosing and building the derived stylesheet; the remembered zoom.
#include "viewer/report/derived_stylesheet.h"

#include <cstdio>
#include <cstdlib>

#include "viewer/report/stylesheet_rewrite.h"

namespace repscope::report {

using vestra::registry::Hive;

DerivedStylesheet::DerivedStylesheet(vestra::registry::Registry& registry, std::string report_xsl,
                                     std::string derived_path)
    : registry_(registry),
      report_xsl_(std::move(report_xsl)),
      derived_path_(std::move(derived_path)) {}

void DerivedStylesheet::read_default() {
  // Set before anything else, so the stored default is read only once, even when the width is
  // missing or the registry read fails.
  defaults_read_ = true;
  // Without a width there is nothing to remember the zoom by.
  if (header_.width <= 0) return;
  const std::string name = std::to_string(header_.width);
  std::string text;
  auto r = registry_.get_string(Hive::CurrentUser, kZoomKey, name, text);
  // A width with no stored zoom gets "100" written for it; current_ and default_ stay at 100.
  if (r.not_found()) {
    registry_.set_string(Hive::CurrentUser, kZoomKey, name, "100");
    return;
  }
  // Any other read failure leaves both zooms at 100 and writes nothing.
  if (!r.ok()) return;
  const int zoom = std::atoi(text.c_str());
  // A stored value that is_valid_zoom rejects is ignored, and both zooms keep 100.
  if (is_valid_zoom(zoom)) default_ = current_ = zoom;
}

ReportError DerivedStylesheet::make_current() {
  if (!defaults_read_) {
    read_default();
    ReportError error = apply_zoom(current_);
    // On the first build, a remembered 200 (page width) whose rewrite fails drops both zooms to
    // 100 and retries at 100%, so later calls do not repeat the failing page width.
    if (error.failed() && current_ == 200) {
      default_ = current_ = 100;
      error = apply_zoom(100);
    }
    return error;
  }
  return apply_zoom(current_);
}

ReportError DerivedStylesheet::apply_zoom(int percent) {
  ReportError error;
  // 200 selects the page-width rewrite, picked by the header's stylesheet kind, instead of a
  // percentage zoom.
  if (percent == 200) {
    error = header_.kind == StylesheetKind::Basic
                ? setPageWidthForBasicXml(report_xsl_, derived_path_)
                : setPageWidthForFullXml(report_xsl_, derived_path_);
  } else if (!is_valid_zoom(percent) && percent != default_) {
    // The old derived file is deleted and built_ turns false, so in_use() falls back to the
    // report's own stylesheet.
    std::remove(derived_path_.c_str());
    error = ReportError("Can't create zoom xsl file.");
  } else {
    error = setZoom(report_xsl_, derived_path_, percent);
  }
  // built_ follows the last attempt; on failure current_ and hold_ keep their earlier values.
  built_ = error.ok();
  if (built_) {
    current_ = percent;
    hold_ = false;
  }
  return error;
}

ReportError DerivedStylesheet::apply_hold_heading() {
  ReportError error =
      header_.kind == StylesheetKind::Basic
          ? setHoldHeadingForBasicXml(report_xsl_, derived_path_, header_.real_width)
          : setHoldHeadingForFullXml(report_xsl_, derived_path_, header_.real_width);
  built_ = error.ok();
  // hold_ turns on only on success, and a later successful apply_zoom turns it off again.
  if (built_) hold_ = true;
  return error;
}

void DerivedStylesheet::save_zoom() {
  if (header_.width <= 0 || !is_valid_zoom(current_)) return;
  registry_.set_string(Hive::CurrentUser, kZoomKey, std::to_string(header_.width),
                       std::to_string(current_));
}

void DerivedStylesheet::remove() {
  std::remove(derived_path_.c_str());
  built_ = false;
}

}  // namespace repscope::report
