// The print style's body rule rewritten with the chosen font.
#include "viewer/print/print_stylesheet.h"

#include <cctype>
#include <cstdio>
#include <fstream>

#include "viewer/report/text_lines.h"

namespace repscope::print {

namespace {

// Returns "" for text that is blank or empty.
std::string trim(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::string();
  const std::size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e + 1 - b);
}

// Sets `property` in the declaration block `block` (without braces).
bool set_declaration(std::string& block, const std::string& property, const std::string& value) {
  // Walks the declarations one at a time, ending each at ';' or at the end of the block. The
  // property name is trimmed and lowercased before comparing, so "Font-Size" matches.
  std::size_t start = 0;
  while (start <= block.size()) {
    std::size_t end = block.find(';', start);
    if (end == std::string::npos) end = block.size();
    const std::string decl = block.substr(start, end - start);
    const std::size_t colon = decl.find(':');
    if (colon != std::string::npos && report::to_lower(trim(decl.substr(0, colon))) == property) {
      const std::string now = trim(decl.substr(colon + 1));
      // An equal value reports no change, so the caller can skip rewriting the file.
      if (now == value) return false;
      // Only the value changes; the blanks around it stay.
      const std::size_t first = decl.find_first_not_of(" \t\r\n", colon + 1);
      const std::size_t last = decl.find_last_not_of(" \t\r\n");
      if (first == std::string::npos || last < first) {
        // A declaration with an empty value, such as "font-size:", gets " value" right after the
        // colon.
        block.insert(start + colon + 1, " " + value);
      } else {
        block.replace(start + first, last + 1 - first, value);
      }
      return true;
    }
    start = end + 1;
  }
  // No match: the declaration goes after the last non-blank character, with a ';' added if the
  // last one lacks it. For example, " color: red " with "font-size" "9pt" becomes " color: red;
  // font-size: 9pt; ".
  std::string tail = trim(block);
  const bool needs_semicolon = !tail.empty() && tail.back() != ';';
  std::size_t at = block.find_last_not_of(" \t\r\n");
  at = at == std::string::npos ? 0 : at + 1;
  block.insert(at, std::string(needs_semicolon ? ";" : "") + " " + property + ": " + value + ";");
  return true;
}

}  // namespace

bool rewrite_print_style(std::string& text, const PrintLayout& layout) {
  const std::size_t media = report::find_ci(text, "@media print");
  if (media == std::string::npos) return false;
  std::size_t body = media;
  // The word "body" as a selector: not part of another word.
  for (;;) {
    // Searching starts past "@media print", so only a "body" after it counts; body-1 therefore
    // always lies inside the text.
    body = report::find_ci(text, "body", body + 1);
    if (body == std::string::npos) return false;
    const char before = text[body - 1];
    const char after = body + 4 < text.size() ? text[body + 4] : ' ';
    // Skips "tbody" and "body-text"; the end of the text counts as a blank after the word.
    if (!std::isalnum(static_cast<unsigned char>(before)) && before != '-' &&
        !std::isalnum(static_cast<unsigned char>(after)) && after != '-')
      break;
  }
  const std::size_t open = text.find('{', body);
  if (open == std::string::npos) return false;
  const std::size_t close = text.find('}', open);
  if (close == std::string::npos) return false;
  // The rule runs from the first '{' after the selector to the next '}', so nested braces inside
  // it would end the block early.
  std::string block = text.substr(open + 1, close - open - 1);
  bool changed = false;
  if (!layout.font_name.empty()) changed |= set_declaration(block, "font-family", layout.font_name);
  // Units are added here, so a size of "6.7" becomes "6.7pt" and a line height of "1.8" becomes
  // "1.8em"; the numbers themselves are not checked.
  if (!layout.font_size.empty())
    changed |= set_declaration(block, "font-size", layout.font_size + "pt");
  if (!layout.line_height.empty())
    changed |= set_declaration(block, "line-height", layout.line_height + "em");
  if (!changed) return false;
  // The text is only replaced when at least one declaration changed.
  text.replace(open + 1, close - open - 1, block);
  return true;
}

report::ReportError make_print_stylesheet(const std::string& report_xsl, const std::string& target,
                                          const PrintLayout& layout, std::string& used) {
  std::string text;
  if (!report::read_text(report_xsl, text)) {
    return report::ReportError("Can't open file " + report_xsl + ".");
  }
  // Set before the rewrite, so when nothing changes, or the write fails, the caller still has the
  // report stylesheet.
  used = report_xsl;
  if (!rewrite_print_style(text, layout)) return report::ReportError();
  // Any earlier file is removed before writing, and a failed write also removes what was written,
  // so no old or partial copy is left.
  std::remove(target.c_str());
  std::ofstream out(target, std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::remove(target.c_str());
    return report::ReportError("Can't create file " + target + ".");
  }
  used = target;
  return report::ReportError();
}

}  // namespace repscope::print
