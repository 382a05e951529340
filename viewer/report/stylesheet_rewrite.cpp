// Text edits that make the zoom, page-width and hold-heading stylesheets.
#include "viewer/report/stylesheet_rewrite.h"

#include <cstdio>
#include <functional>
#include <vector>

#include "viewer/report/page_scripts.h"
#include "viewer/report/report_file.h"
#include "viewer/report/sax_support.h"
#include "viewer/report/text_lines.h"

namespace repscope::report {

namespace {

// The template markers are lowercase, so opens_template matches them against the lowercased line
// whatever case the stylesheet uses; these openers serve as anchors for the page-width and
// hold-heading edits.
constexpr const char kHeaderTemplate[] = "<xsl:template match=\"/report/page_header\">";
constexpr const char kDetailTemplate[] = "<xsl:template match=\"/report/detail\">";
constexpr const char kTemplateEnd[] = "</xsl:template>";
// Inserted at the very start of the wrapped detail template by setHoldHeadingForFullXml, so these
// sections are applied inside the scrolling box ahead of the template's own lines.
constexpr const char kClosingSections[] =
    "<xsl:apply-templates select=\"./report_finished|./finish_report|./summary_print|"
    "./trans_summary|./skip_one|./total_tax_by_account|./account_details\"/>\n";

// The line opens the template `which` (and does not also close it).
bool opens_template(const std::string& line, const char* which) {
  // Lowercasing the whole line lets a plain find do a case-insensitive match. A line that also
  // holds "</xsl:template>" is a one-line template with no body to wrap, so it is refused.
  const std::string low = to_lower(line);
  return low.find(which) != std::string::npos && low.find(kTemplateEnd) == std::string::npos;
}

// Where "<body" followed by a blank or ">" starts in the line, or npos.
std::size_t body_tag(const std::string& line) {
  // After a hit that is not followed by a blank or '>', the search resumes past it, so "<bodyx" is
  // skipped and a later "<body " on the same line can still match.
  std::size_t at = 0;
  while ((at = find_ci(line, "<body", at)) != std::string::npos) {
    const std::size_t after = at + 5;
    if (after < line.size() && (line[after] == ' ' || line[after] == '>')) return at;
    at = after;
  }
  return std::string::npos;
}

// "<body id="body"" and the rest of the line after "<body".
std::string body_line(const std::string& line, std::size_t at) {
  // Everything before "<body" on the line is dropped, and the original attributes follow the added
  // id. For example, "  <body onload=x>" becomes "<body id="body" onload=x>".
  return "<body id=\"body\"" + line.substr(at + 5);
}

std::string box_width(long real_width) {
  // A real width of 0 or less, meaning no width was read, gives this fixed box width.
  if (real_width <= 0) return "158.4";
  char text[64];
  // Adds 20% to the real width plus 3, printed with six decimals. For example, 132 gives
  // "161.400000", which the callers follow with "ex".
  std::snprintf(text, sizeof text, "%f", real_width * 1.2 + 3);
  return text;
}

// What a rewrite does with the lines: writes `out` and returns whether all
// its anchors were found.
using Rewrite = std::function<bool(const std::vector<std::string>&, std::string&)>;

// Shared driver for the page-width and hold-heading edits: read `source` as lines, let `rewrite`
// build the text, write `target`, then parse it. `method` is appended to every message as "
// Method(name)".
ReportError rewrite_file(const std::string& source, const std::string& target, const char* method,
                         const char* bad_arguments, const char* anchor_failure,
                         const Rewrite& rewrite) {
  const std::string in_method = std::string(" Method(") + method + ")";
  if (source.empty() || target.empty()) return ReportError(bad_arguments + in_method);
  std::vector<std::string> lines;
  if (!read_lines(source, lines))
    return ReportError("Can't open and read file " + source + "." + in_method);
  std::string out;
  const bool complete = rewrite(lines, out);
  // The old target is deleted before the anchor check, so a failed rewrite leaves no stale derived
  // stylesheet behind.
  std::remove(target.c_str());
  if (!complete) return ReportError(anchor_failure + in_method);
  TargetFile file;
  if (!file.create(target) || !file.write(out) || !file.close()) {
    return ReportError("Can't open and write file " + target + "." + in_method);
  }
  // The result must still be a well-formed stylesheet.
  ReportSaxHandler check;
  // The result is parsed with the report SAX settings, and any parser message counts as failure.
  // The file is deleted so that a broken stylesheet is never used.
  if (!parse_report_file(target, check)) {
    std::remove(target.c_str());
    return ReportError("Can't create hold heading page." + in_method);
  }
  return {};
}

// Copies from lines[i] (a template's first line, already written by the
// caller) up to and including the template's end, wrapping the body in
// `open` ... "</div>\n". Returns the index after the end line.
std::size_t wrap_template(const std::vector<std::string>& lines, std::size_t i,
                          const std::string& open, const std::string& after_open,
                          std::string& out) {
  // `i` starts on the opener line, which the caller has already written. Example: with lines
  // [open, B, C, end] and i = 0, the output gains open, after_open, B, C, "</div>\n", end, and the
  // function returns 4.
  out += open;
  out += after_open;
  ++i;
  while (i < lines.size() && lines[i].find(kTemplateEnd) == std::string::npos)
    out += lines[i++];
  out += "</div>\n";
  // When no end tag follows, `i` is already lines.size(), so only the closing div is added.
  if (i < lines.size()) out += lines[i++];
  return i;
}

}  // namespace

// Examples: 95 and 150 pass, while 97, 45 and 155 fail.
bool is_valid_zoom(int percent) {
  return percent == 200 || (percent >= 50 && percent <= 150 && percent % 5 == 0);
}

ReportError setZoom(const std::string& report_xsl, const std::string& target, int percent) {
  if (report_xsl.empty() || target.empty())
    return ReportError("Can't create zoom-xsl file. (setzoom-1)");
  // 200 passes is_valid_zoom but is refused here, because that value stands for the page-width
  // form made by setPageWidthFor*, not for a zoom declaration.
  if (!is_valid_zoom(percent) || percent == 200) return ReportError("Can't create zoom xsl file.");
  // Removed before any check that can fail, so a failed zoom leaves no earlier target in place.
  std::remove(target.c_str());
  std::string text;
  if (!read_text(report_xsl, text))
    return ReportError("Can't open file " + report_xsl + ". (setZoom)");
  // "<style>" is found case-insensitively, and 7 is its length, so style_start points just past
  // the tag.
  const std::size_t style = find_ci(text, "<style>");
  if (style == std::string::npos) return ReportError("Can't create zoom-xsl file. (setzoom-2");
  const std::size_t style_start = style + 7;
  const std::size_t style_end = find_ci(text, "</style>", style_start);
  if (style_end == std::string::npos) return ReportError("Can't create zoom-xsl file. setzoom-3");
  // Unlike "<style>", this is a case-sensitive search, and every anchor must lie before
  // "</style>". The 13 skipped afterwards is the length of "@media screen".
  const std::size_t screen = text.find("@media screen", style_start);
  if (screen == std::string::npos || screen >= style_end) {
    return ReportError("Can't create zoom-xsl file. setzoom-4");
  }
  // This takes the first "body" after the screen query, which may also be part of a longer word.
  // Its '{' is searched from 4 characters on.
  const std::size_t body = text.find("body", screen + 13);
  if (body == std::string::npos || body >= style_end) {
    return ReportError("Can't create zoom-xsl file. (setzoom-5)");
  }
  const std::size_t brace = text.find('{', body + 4);
  if (brace == std::string::npos || brace >= style_end) {
    return ReportError("Can't create zoom-xsl file. (setzoom-6)");
  }
  // Two digits give "0.NN" and three give "N.NN". For example, 95 gives "zoom: 0.95;", 125 gives
  // "zoom: 1.25;" and 100 gives "zoom: 1.00;".
  const std::string digits = std::to_string(percent);
  const std::string declaration =
      digits.size() == 2 ? "zoom: 0." + digits + ";"
                         : "zoom: " + digits.substr(0, 1) + "." + digits.substr(1) + ";";
  TargetFile file;
  // The text is written in three parts, with the declaration placed right after the '{', so it
  // becomes the first declaration of the body rule.
  if (!file.create(target) || !file.write(std::string_view(text).substr(0, brace + 1)) ||
      !file.write(declaration) || !file.write(std::string_view(text).substr(brace + 1)) ||
      !file.close()) {
    return ReportError("Can't create file " + target + ". (setZoom)");
  }
  return {};
}

namespace {

ReportError page_width(const std::string& report_xsl, const std::string& target, bool basic) {
  const char* method = basic ? "setPageWidthForBasicXml" : "setPageWidthForFullXml";
  return rewrite_file(
      report_xsl, target, method, "Can't set page width.", "Can't create page width.",
      [basic](const std::vector<std::string>& lines, std::string& out) {
        // The body tag must be met before the header template is looked for. A header template
        // that comes before the body line is copied unchanged and does not count.
        bool body_done = false;
        bool header_done = false;
        std::size_t i = 0;
        while (i < lines.size()) {
          const std::string& line = lines[i];
          // Only the first matching body line gets the page-width script ahead of it.
          if (!body_done) {
            const std::size_t at = body_tag(line);
            if (at == std::string::npos) {
              out += line;
            } else {
              out += kPageWidthScript;
              out += body_line(line, at);
              body_done = true;
            }
            ++i;
            continue;
          }
          // After the header template is done, every later line, including that template's end
          // line, is copied through here.
          if (header_done || !opens_template(line, kHeaderTemplate)) {
            out += line;
            ++i;
            continue;
          }
          out += line;
          ++i;
          header_done = true;
          // In the full kind the header template's body is wrapped in a PageHeader div, and the
          // loop leaves the end line for the copy branch.
          if (!basic) {
            out += "<div id=\"PageHeader\" class=\"page_header\">\n";
            while (i < lines.size() && lines[i].find(kTemplateEnd) == std::string::npos) {
              out += lines[i++];
            }
            out += "</div>\n";
            continue;
          }
          // Basic: the heading's <h1> becomes the element the script measures.
          bool found = false;
          // In the basic kind, the first line whose text after leading blanks begins "<h1>" is
          // replaced by the id'd heading with its indent dropped. Any later "<h1>" lines are
          // copied unchanged.
          while (i < lines.size() && lines[i].find(kTemplateEnd) == std::string::npos) {
            const std::string_view trimmed = trim_leading(lines[i]);
            if (!found && trimmed.substr(0, 4) == "<h1>") {
              out += "<h1 id=\"PageHeader\" class=\"Page_header\">";
              out += trimmed.substr(4);
              found = true;
            } else {
              out += lines[i];
            }
            ++i;
          }
          // If this header template had no "<h1>", header_done stays false, so a later header
          // template opener is tried again.
          header_done = found;
        }
        return body_done && header_done;
      });
}

}  // namespace

ReportError setPageWidthForFullXml(const std::string& report_xsl, const std::string& target) {
  return page_width(report_xsl, target, false);
}

ReportError setPageWidthForBasicXml(const std::string& report_xsl, const std::string& target) {
  return page_width(report_xsl, target, true);
}

ReportError setHoldHeadingForFullXml(const std::string& report_xsl, const std::string& target,
                                     long real_width) {
  const std::string box =
      "<div id=\"KeepBottom\" style=\"bottom-margin:0ex; height:10px; "
      "overflow-x:visible; overflow-y:auto; width:" +
      box_width(real_width) + "ex\">\n";
  return rewrite_file(report_xsl, target, "setHoldHeadingForFullXml", "Can't set hold heading.",
                      "Can't create hold heading page.",
                      [&box](const std::vector<std::string>& lines, std::string& out) {
                        bool body_done = false;
                        bool header_done = false;
                        bool detail_done = false;
                        std::size_t i = 0;
                        // Unlike the page-width edit, templates are looked for before and after
                        // the body line. Each of the three edits is made once, at its first match.
                        while (i < lines.size()) {
                          const std::string& line = lines[i];
                          if (!body_done) {
                            const std::size_t at = body_tag(line);
                            if (at != std::string::npos) {
                              out += kHoldHeadingScript;
                              out += body_line(line, at);
                              body_done = true;
                              ++i;
                              continue;
                            }
                          }
                          if (!header_done && opens_template(line, kHeaderTemplate)) {
                            out += line;
                            i = wrap_template(
                                lines, i, "<div id=\"KeepTop\" style=\"width:1ex\">\n", "", out);
                            header_done = true;
                            continue;
                          }
                          if (!detail_done && opens_template(line, kDetailTemplate)) {
                            out += line;
                            // The detail body goes inside the KeepBottom box, whose width comes
                            // from box_width, and kClosingSections is placed first.
                            i = wrap_template(lines, i, box, kClosingSections, out);
                            detail_done = true;
                            continue;
                          }
                          out += line;
                          ++i;
                        }
                        return body_done && header_done && detail_done;
                      });
}

ReportError setHoldHeadingForBasicXml(const std::string& report_xsl, const std::string& target,
                                      long real_width) {
  const std::string box =
      "<pre id=\"KeepBottom\" style=\"height:10px; overflow-x:visible; "
      "overflow-y:auto; width:" +
      box_width(real_width) + "ex; position: relative; top: -1.2em\">";
  return rewrite_file(
      report_xsl, target, "setHoldHeadingForBasicXml", "Can't set hold heading.",
      "Can't create hold heading page.",
      [&box](const std::vector<std::string>& lines, std::string& out) {
        bool body_done = false;
        bool header_done = false;
        bool detail_done = false;
        // This is true between an "@media screen" line and the next "@media print" line, and it is
        // tracked only on lines before the body tag.
        bool in_screen = false;
        std::size_t i = 0;
        while (i < lines.size()) {
          std::string line = lines[i];
          if (!body_done) {
            const std::size_t at = body_tag(line);
            if (at != std::string::npos) {
              out += kHoldHeadingScript;
              out += body_line(line, at);
              body_done = true;
              ++i;
              continue;
            }
            // The heading sits on the body, so its negative bottom margin in
            // the screen style goes.
            if (line.find("@media screen") != std::string::npos) in_screen = true;
            if (line.find("@media print") != std::string::npos) in_screen = false;
            if (in_screen && (line.find("H1 PRE") != std::string::npos ||
                              line.find("H1 {") != std::string::npos)) {
              // Only a "-1.2" that comes after "margin-bottom" on the same line is changed. " 0.0"
              // has the same length, so the rest of the line keeps its place; for example,
              // "margin-bottom: -1.2em" becomes "margin-bottom:  0.0em".
              const std::size_t margin = line.find("margin-bottom");
              const std::size_t minus =
                  margin == std::string::npos ? std::string::npos : line.find("-1.2", margin);
              if (minus != std::string::npos) line.replace(minus, 4, " 0.0");
            }
            out += line;
            ++i;
            continue;
          }
          // Both checks look only at the line right after the template opener. If that line is not
          // the expected tag, the flag stays false and a later opener of the same template can
          // still match.
          const bool detail = !detail_done && opens_template(line, kDetailTemplate);
          const bool header = !header_done && opens_template(line, kHeaderTemplate);
          out += line;
          ++i;
          if ((!detail && !header) || i >= lines.size()) continue;
          const std::string_view next = trim_leading(lines[i]);
          // The detail's first "<pre ...>" is replaced by the KeepBottom pre, so any attributes of
          // the original tag are dropped. The text after its first '>' is kept.
          if (detail && starts_with_ci(next, "<pre")) {
            const std::size_t close = next.find('>');
            out += box;
            out += close == std::string_view::npos ? std::string_view() : next.substr(close + 1);
            detail_done = true;
            ++i;
          } else if (header && next.substr(0, 4) == "<h1>") {
            out += "<h1 id=\"KeepTop\" style=\"width:1ex\">";
            out += next.substr(4);
            header_done = true;
            ++i;
          }
        }
        return body_done && header_done && detail_done;
      });
}

}  // namespace repscope::report
