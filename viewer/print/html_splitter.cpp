// The print HTML splitter: head and body tag first, then the lines copied
// piece by piece with the page separators counted.
#include "viewer/print/html_splitter.h"

#include <cstdio>
#include <memory>

#include "viewer/report/report_file.h"
#include "viewer/report/text_lines.h"

namespace repscope::print {

namespace {

using report::ReportError;

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// One line of at most kSplitLine characters, with its line end when it fits.
bool read_line(std::FILE* in, std::string& line) {
  char buffer[kSplitLine + 1];
  if (!std::fgets(buffer, sizeof buffer, in)) return false;
  line.assign(buffer);
  return true;
}

// The tag alone on its line: the tag (letters in any case) and at most two
// further characters, such as the line end.
bool is_tag_line(const std::string& line, std::string_view tag) {
  return line.size() >= tag.size() && line.size() <= tag.size() + 2 &&
         report::starts_with_ci(line, tag);
}

// Where a body start tag begins on the line: "<body" followed by ">" or a
// blank, with room for at least "<body>" before the line's end.
std::size_t find_body_tag(const std::string& line) {
  std::size_t at = 0;
  while ((at = report::find_ci(line, "<body", at)) != std::string::npos) {
    if (line.size() - at >= 6 && (line[at + 5] == '>' || line[at + 5] == ' ')) return at;
    at += 5;
  }
  return std::string::npos;
}

// The tag from its "<" to the ">" that closes it, nested brackets counted.
std::string body_tag_text(const std::string& line, std::size_t at) {
  int depth = 0;
  for (std::size_t i = at; i < line.size(); ++i) {
    if (line[i] == '<') ++depth;
    if (line[i] == '>' && --depth == 0) return line.substr(at, i + 1 - at);
  }
  std::string rest = line.substr(at);
  while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r'))
    rest.pop_back();
  return rest;
}

// A line that holds only blanks and end tags ("</body>", "</html>", a
// closing "</div>"): what follows the last page, not a page of its own.
bool only_closing(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '<' || i + 1 >= line.size() || line[i + 1] != '/') return false;
    const std::size_t close = line.find('>', i);
    if (close == std::string::npos) return false;
    i = close + 1;
  }
  return true;
}

class Splitter {
 public:
  Splitter(std::string stem, int per_job, std::vector<std::string>& pieces)
      : stem_(std::move(stem)), per_job_(per_job), pieces_(pieces) {}

  ~Splitter() {
    if (!done_) discard();
  }

  ReportError run(std::FILE* in, const std::string& head, const std::string& body_tag) {
    head_ = head;
    body_tag_ = body_tag;
    if (!open_piece()) return fail();
    std::string line;
    while (read_line(in, line)) {
      if (held_.size() == 2 && is_tag_line(line, "</CENTER>")) {
        held_.push_back(line);
        if (!separator()) return fail();
        continue;
      }
      if (held_.size() == 1 && is_tag_line(line, "<HR>")) {
        held_.push_back(line);
        continue;
      }
      if (!release_held()) return fail();
      if (is_tag_line(line, "<CENTER>")) {
        held_.push_back(line);
      } else if (!copy(line)) {
        return fail();
      }
    }
    if (std::ferror(in)) return fail();
    if (!release_held()) return fail();
    if (out_ && std::fclose(out_.release()) != 0) return fail();
    done_ = true;
    return ReportError();
  }

 private:
  ReportError fail() {
    discard();
    done_ = true;
    return ReportError("Can't split the report(" + stem_ + ".html)");
  }

  void discard() {
    out_.reset();
    for (const std::string& piece : pieces_)
      std::remove(piece.c_str());
    pieces_.clear();
  }

  bool open_piece() {
    const std::string name = stem_ + std::to_string(pieces_.size()) + ".html";
    pieces_.push_back(name);
    out_.reset(std::fopen(name.c_str(), "wb"));
    if (!out_) return false;
    separators_ = 0;
    if (pieces_.size() > 1) {
      if (!write(head_) || !write(body_tag_ + "\n")) return false;
    }
    return true;
  }

  bool write(const std::string& text) {
    return text.empty() || std::fwrite(text.data(), 1, text.size(), out_.get()) == text.size();
  }

  // Lines after a closing separator wait until one of them holds a page:
  // end tags alone start no piece.
  bool copy(const std::string& line) {
    if (!out_) {
      if (only_closing(line)) {
        waiting_ += line;
        return true;
      }
      if (!start_waiting_piece()) return false;
    }
    return write(line);
  }

  bool release_held() {
    for (const std::string& held : held_) {
      if (!copy(held)) return false;
    }
    held_.clear();
    return true;
  }

  bool separator() {
    std::vector<std::string> lines;
    lines.swap(held_);
    // A separator right after a closing one still belongs to a page: the
    // next piece starts with it.
    if (!out_ && !start_waiting_piece()) return false;
    if (separators_ < per_job_ - 1) {
      for (const std::string& l : lines)
        if (!write(l)) return false;
      ++separators_;
      return true;
    }
    const bool written = write("</body>\n");
    std::FILE* f = out_.release();
    return std::fclose(f) == 0 && written;
  }

  bool start_waiting_piece() {
    if (!open_piece() || !write(waiting_)) return false;
    waiting_.clear();
    return true;
  }

  std::string stem_;
  int per_job_;
  std::vector<std::string>& pieces_;
  std::string head_, body_tag_, waiting_;
  std::vector<std::string> held_;
  File out_;
  int separators_ = 0;
  bool done_ = false;
};

}  // namespace

ReportError split_print_html(const std::string& html, int pages_per_job,
                             std::vector<std::string>& pieces) {
  pieces.clear();
  const ReportError failed("Can't split the report(" + html + ")");
  if (html.size() < 5 || report::to_lower(html.substr(html.size() - 5)) != ".html") return failed;
  if (pages_per_job < 1) return failed;
  File in(std::fopen(html.c_str(), "rb"));
  if (!in) return failed;

  std::string head, line, body_tag;
  bool found = false;
  while (read_line(in.get(), line)) {
    const std::size_t at = find_body_tag(line);
    if (at != std::string::npos) {
      head += line.substr(0, at);
      body_tag = body_tag_text(line, at);
      found = true;
      break;
    }
    head += line;
    if (head.size() > kMaxSplitHead) return failed;
  }
  if (!found || head.size() > kMaxSplitHead) return failed;

  std::rewind(in.get());
  Splitter splitter(html.substr(0, html.size() - 5), pages_per_job, pieces);
  return splitter.run(in.get(), head, body_tag);
}

}  // namespace repscope::print
