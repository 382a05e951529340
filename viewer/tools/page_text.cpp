// Tag skipping and entity decoding with a map back to the raw bytes.
#include "viewer/tools/page_text.h"

#include <vector>

#include "viewer/report/entities.h"
#include "viewer/report/text_lines.h"

namespace repscope::tools {

namespace {

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The end of the tag or comment that starts at `at` ('<'): one past its '>',
// or the end of the input.
std::size_t tag_end(std::string_view s, std::size_t at) {
  // A comment ends only at "-->", whatever '>' characters come before it.
  if (s.substr(at, 4) == "<!--") {
    const std::size_t close = s.find("-->", at + 4);
    return close == std::string_view::npos ? s.size() : close + 3;
  }
  char quote = 0;
  for (std::size_t i = at + 1; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if ((c == '"' || c == '\'') && s[i - 1] == '=') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return s.size();
}

// A run's text decoded, with the raw range each decoded byte came from.
struct DecodedRun {
  std::string text;
  std::vector<std::size_t> raw_begin;
  std::vector<std::size_t> raw_end;
};

DecodedRun decode_run(std::string_view raw, std::size_t offset) {
  DecodedRun run;
  std::size_t i = 0;
  while (i < raw.size()) {
    std::size_t unit = 1;
    std::string decoded(1, raw[i]);
    if (raw[i] == '&') {
      const std::size_t semi = raw.find(';', i + 1);
      // An entity is looked for only when a ';' comes within 10 bytes of the '&'; a piece that
      // decode_entities leaves unchanged keeps its '&' as one literal byte.
      if (semi != std::string_view::npos && semi - i <= 10) {
        const std::string_view entity = raw.substr(i, semi - i + 1);
        const std::string d = report::decode_entities(entity);
        if (d != entity) {
          decoded = d;
          unit = entity.size();
        }
      }
    }
    // Every decoded byte maps back to its whole raw unit: "a" followed by a five-byte entity that
    // decodes to one byte, at offset 100, gives raw_begin 100 and 101 and raw_end 101 and 106.
    for (const char c : decoded) {
      run.text += c;
      run.raw_begin.push_back(offset + i);
      run.raw_end.push_back(offset + i + unit);
    }
    i += unit;
  }
  return run;
}

}  // namespace

std::string markup_text(std::string_view markup) {
  std::string out;
  std::size_t i = 0;
  while (i < markup.size()) {
    const std::size_t lt = markup.find('<', i);
    const std::size_t run_end = lt == std::string_view::npos ? markup.size() : lt;
    // Unlike find_in_html_text, this keeps the text of script and style elements.
    if (run_end > i) out += report::decode_entities(markup.substr(i, run_end - i));
    if (lt == std::string_view::npos) break;
    i = tag_end(markup, lt);
  }
  return out;
}

std::size_t find_text(std::string_view text, std::string_view needle) {
  if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
  // Case is folded for ASCII letters only, and the result is a byte index into text.
  const char first = lower(needle[0]);
  for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
    if (lower(text[i]) != first) continue;
    std::size_t k = 1;
    while (k < needle.size() && lower(text[i + k]) == lower(needle[k]))
      ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

std::optional<RawRange> find_in_html_text(std::string_view html, std::size_t from,
                                          std::string_view needle) {
  // `from` must lie outside any tag, because the scan treats it as the start of text.
  std::size_t i = from;
  while (i < html.size()) {
    const std::size_t lt = html.find('<', i);
    const std::size_t run_end = lt == std::string_view::npos ? html.size() : lt;
    // Each text run is searched on its own, so "Hard<b>ware" never matches "Hardware".
    if (run_end > i) {
      const DecodedRun run = decode_run(html.substr(i, run_end - i), i);
      const std::size_t at = find_text(run.text, needle);
      if (at != std::string_view::npos) {
        // The range runs from the raw start of the first matched byte to the raw end of the last
        // one, so a matched entity is covered whole.
        return RawRange{run.raw_begin[at], run.raw_end[at + needle.size() - 1]};
      }
    }
    if (lt == std::string_view::npos) break;
    i = tag_end(html, lt);
    // The text of scripts and styles is no page text.
    const std::string name = report::to_lower(html.substr(lt + 1, 6));
    for (const char* raw : {"script", "style"}) {
      const std::string_view element(raw);
      if (name.compare(0, element.size(), element) == 0) {
        const std::size_t close = report::find_ci(html, std::string("</") + raw, i);
        // Scanning resumes at the closing tag, which the next pass skips as a tag; without a
        // closing tag the rest of the page is skipped.
        i = close == std::string_view::npos ? html.size() : close;
      }
    }
  }
  return std::nullopt;
}

}  // namespace repscope::tools
