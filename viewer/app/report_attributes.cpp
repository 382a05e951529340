// getAttrs and the start-up rules around it.
#include "viewer/app/report_attributes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "viewer/feed/exchange_key.h"
#include "viewer/report/page_counter.h"
#include "viewer/report/report_file.h"
#include "viewer/report/report_head.h"
#include "viewer/report/text_lines.h"

namespace repscope::app {

namespace {

// The program name that program_path searches for; its length without the terminating NUL is the
// match length.
constexpr char kProgramName[] = "repscope";

// Either slash counts, so the name is recognised after a directory written with either separator.
bool is_separator(char c) {
  return c == '/' || c == '\\';
}

// The program path: from the line's start (after its opening quote) up to the
// end of the program's name. The name must end there (a quote, a blank or
// the end of the line follows), so a directory or a report named like the
// program is not taken for it.
bool program_path(const std::string& line, std::string& path) {
  // begin skips an opening quote so that the returned path leaves it out. Example: for
  // `"/opt/repscope" xml=a.xml;` begin is 1, a match at 6 ends at 14, line[5] is '/' and line[14]
  // is '"', so path is "/opt/repscope".
  const std::size_t begin = (!line.empty() && line[0] == '"') ? 1 : 0;
  std::size_t at = begin;
  const std::size_t n = sizeof kProgramName - 1;
  while ((at = report::find_ci(line, kProgramName, at)) != std::string::npos) {
    const std::size_t end = at + n;
    const bool name_starts = at == begin || is_separator(line[at - 1]);
    const bool name_ends = end == line.size() || line[end] == '"' || line[end] == ' ';
    if (name_starts && name_ends) {
      path = line.substr(begin, end - begin);
      return true;
    }
    // A rejected match does not stop the search: it resumes after that match, so "/repscopedata/"
    // fails name_ends and the next occurrence is tried.
    at = end;
  }
  return false;
}

// atoi gives 0 for text that is not a number, so a malformed fromPage or copy falls into the
// clamps in getAttrs, which raise it to 1.
int to_int(const std::string& text) {
  return std::atoi(text.c_str());
}

// Checks run in order: lstat for existence (a symbolic link is not followed and then fails
// S_ISDIR), then directory type, then ownership by the effective user, then read, write and search
// access. The first failure's reason goes to why when it is given.
bool usable_directory(const std::string& dir, std::string* why = nullptr) {
  auto refuse = [why](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0) return refuse(std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return refuse("not a directory");
  // Somebody else's: not ours to write into.
  if (st.st_uid != ::geteuid()) return refuse("owned by another user");
  if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) return refuse(std::strerror(errno));
  return true;
}

}  // namespace

// The value runs from just after the key to the next ';'. For example, key "num=" in "a;num=12;x"
// gives "12". "num=;" returns true with an empty value.
bool attribute(const std::string& line, const std::string& key, std::string& value) {
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return false;
  const std::size_t start = at + key.size();
  const std::size_t end = line.find(';', start);
  value = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return true;
}

std::string compose_command_line(const std::string& program_path, int argc, char** argv) {
  std::string line = "\"" + program_path + "\"";
  if (argc == 2) {
    const std::string arg = argv[1];
    // The suffix test ignores case and needs more than the four suffix characters. A bundle such
    // as "my rep.KVR" is quoted so its blanks stay in one argument; any other single argument is
    // appended bare.
    const bool bundle = arg.size() > 4 && report::to_lower(arg.substr(arg.size() - 4)) == ".kvr";
    line += bundle ? " \"" + arg + "\"" : " " + arg;
    return line;
  }
  // With no arguments, or with several, the arguments are joined unquoted.
  for (int i = 1; i < argc; ++i)
    line += std::string(" ") + argv[i];
  return line;
}

std::string choose_work_directory(const std::function<const char*(const char*)>& getenv,
                                  const std::string& report_dir, std::string* problem) {
  std::string temp;
  // The first variable that is set and non-empty wins.
  for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
    const char* value = getenv ? getenv(name) : nullptr;
    if (value && *value) {
      temp = value;
      break;
    }
  }
  if (temp.empty()) temp = "/tmp";
  // A trailing separator is dropped so the path does not end up with a doubled slash before
  // "/tmpxml"; a lone "/" is kept.
  if (temp.size() > 1 && is_separator(temp.back())) temp.pop_back();
  const std::string dir = temp + "/tmpxml";
  ::mkdir(dir.c_str(), 0700);
  std::string why;
  if (usable_directory(dir, &why)) return dir;
  // A report path without a directory gives an empty report_dir, so the current directory is used.
  const std::string fallback = report_dir.empty() ? std::string(".") : report_dir;
  if (problem) *problem = dir + ": " + why;
  return fallback;
}

std::string make_process_tag() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  try {
    std::random_device random;
    // sizeof minus 2 leaves out the NUL, giving indices 0 to 61 over the 62 characters.
    std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
    std::string tag;
    for (int i = 0; i < 6; ++i)
      tag += kLetters[pick(random)];
    return tag;
  } catch (...) {
    return std::to_string(std::abs(static_cast<long>(::getpid())));
  }
}

std::string getAttrs(const std::string& line, ReportAttributes& a, const AttrEnvironment& env) {
  // Checks run in order: the program path, then xml=, then xsl=. The first one missing stops the
  // start with its message.
  if (line.empty()) return "Can't get xml file, xsl file and page count.";
  if (!program_path(line, a.program_path)) {
    return "Can't get full path of repScope.exe. comline(" + line + ")";
  }
  // An empty program_dir, from a bare program name, later skips image seeding.
  const std::size_t slash = a.program_path.find_last_of("/\\");
  a.program_dir = slash == std::string::npos ? std::string() : a.program_path.substr(0, slash);

  if (!attribute(line, "xml=", a.xml_path) || a.xml_path.empty()) {
    return "Can't get xml file. comline(" + line + ")";
  }
  if (!attribute(line, "xsl=", a.xsl_path) || a.xsl_path.empty()) {
    return "Can't get xsl file. comline(" + line + ")";
  }
  // Example: xml=/r/Sales.XML gives stem /r/Sales, base_name Sales and report_dir /r.
  a.xml_stem = a.xml_path;
  if (a.xml_stem.size() >= 4 &&
      report::to_lower(a.xml_stem.substr(a.xml_stem.size() - 4)) == ".xml") {
    a.xml_stem.resize(a.xml_stem.size() - 4);
  }
  const std::size_t cut = a.xml_stem.find_last_of("/\\");
  a.base_name = cut == std::string::npos ? a.xml_stem : a.xml_stem.substr(cut + 1);
  a.report_dir = cut == std::string::npos ? std::string() : a.xml_stem.substr(0, cut);
  a.work_dir = choose_work_directory(env.getenv, a.report_dir, &a.work_dir_problem);

  std::string value;
  // Only the exact text TRUE turns on live mode.
  a.live = attribute(line, "mode=", value) && value == "TRUE";

  // The word printerName anywhere in the line makes this a print process.
  if (line.find("printerName") != std::string::npos) {
    a.print_process = true;
    const std::string spool = a.work_dir + "/tmpie";
    ::mkdir(spool.c_str(), 0700);
    // The spool directory is handed on only when it is usable; otherwise the temporary variables
    // stay as they were.
    if (usable_directory(spool) && env.set_temp_dir) env.set_temp_dir(spool);
    if (attribute(line, "pMode=", value)) a.delete_source = value != "FALSE";
    if (attribute(line, "info=", value)) a.info_file = value;
    if (!report::file_exists(a.xml_path)) {
      return "Can't find file(" + a.xml_path + ") to print report. Method(getAttrs)";
    }
    report::ReportHeader header;
    const report::ReportError counted = report::count_pages(a.xml_path, a.total_pages, header);
    if (counted.failed()) return counted.message();
    if (a.total_pages <= 0) {
      return "Total pages is 0 in file (" + a.xml_path + "). Method(getAttrs)";
    }
    a.from_page = attribute(line, "fromPage=", value) ? to_int(value) : 0;
    a.to_page = attribute(line, "toPage=", value) ? to_int(value) : 0;
    // Example: with 10 pages, fromPage=0 and toPage=99 become 1 to 10, while fromPage=12 gives 12
    // > 10 and fails.
    if (a.from_page < 1) a.from_page = 1;
    if (a.to_page < 1 || a.to_page > a.total_pages) a.to_page = a.total_pages;
    if (a.from_page > a.to_page) return "invalid Page number for printing.";
    if (attribute(line, "orien=", value)) a.orientation = to_int(value);
    attribute(line, "fontname=", a.font_name);
    attribute(line, "fontsize=", a.font_size);
    attribute(line, "lineheight=", a.line_height);
    if (attribute(line, "unit=", value)) a.unit = to_int(value);
    attribute(line, "left=", a.left);
    attribute(line, "right=", a.right);
    attribute(line, "top=", a.top);
    attribute(line, "bottom=", a.bottom);
    if (attribute(line, "colprint=", value)) a.colour_print = to_int(value);
    a.unattended = line.find("flag=") != std::string::npos;
    a.copies = attribute(line, "copy=", value) ? to_int(value) : 1;
    if (a.copies < 1) a.copies = 1;
    // Printer names may hold ";": the name runs up to ";copy".
    const std::size_t key = line.find("printerName");
    // sizeof counts the NUL, which puts start one past the '='. Example: "printerName=HP;A;copy=2"
    // gives "HP;A". A line that ends right at the key gives an empty name.
    const std::size_t start = key + sizeof("printerName");  // past the key and its "="
    const std::size_t end = line.find(";copy", start);
    a.printer_name =
        start > line.size()
            ? std::string()
            : line.substr(start, end == std::string::npos ? std::string::npos : end - start);
  } else {
    if (!a.program_dir.empty() && env.seed_images) env.seed_images(a.program_dir);
    a.page_count = attribute(line, "num=", value) ? to_int(value) : 0;
    // A live report may start with 0 pages and show the wait page; file mode needs at least one
    // page.
    if (a.live ? a.page_count < 0 : a.page_count < 1) return "Invalid page number.";
  }

  a.exchange_key = feed::ExchangeKey::path_for(a.base_name);
  // The print branch never sets page_count, so a print process skips reading the title and header.
  if (a.page_count > 0) {
    const report::ReportError title = report::read_report_title(a.xml_path, a.title);
    if (title.failed()) return title.message();
    if (a.live) {
      const report::ReportError header = report::read_header_values(a.xml_path, a.header);
      if (header.failed()) return header.message();
    }
  }
  // An empty result means the start may go on.
  return std::string();
}

}  // namespace repscope::app
