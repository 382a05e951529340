// The print process's command line and the private copies' names.
#include "viewer/print/print_command.h"

namespace repscope::print {

// The quoted program path is written twice, then the attributes as name=value pairs, each ending
// in ';'. Values go in as given; for example, pages 1 to 3 give "fromPage=1;toPage=3;".
std::string print_command_line(const PrintRequest& r) {
  const PrintLayout& l = r.layout;
  std::string line = "\"" + r.program_path + "\" \"" + r.program_path + "\" ";
  line += "xml=" + r.xml_copy + ";xsl=" + r.xsl_copy + ";fromPage=" + std::to_string(r.from_page) +
          ";toPage=" + std::to_string(r.to_page) + ";printerName=" + r.printer +
          ";copy=" + std::to_string(r.copies) + ";orien=" + std::to_string(l.orientation) +
          ";fontname=" + l.font_name + ";fontsize=" + l.font_size + ";lineheight=" + l.line_height +
          ";unit=" + std::to_string(l.inches ? 1 : 0) + ";left=" + l.margin_left +
          ";right=" + l.margin_right + ";top=" + l.margin_top + ";bottom=" + l.margin_bottom +
          ";colprint=" + std::to_string(l.colour ? 1 : 0) + ";";
  return line;
}

std::string private_copy_name(const std::string& work_dir, const std::string& base_name,
                              int counter, const std::string& tag, const std::string& extension) {
  // For example, work "/w", base "rep", counter 7, tag "a" and ".xml" give "/w/repP7a.xml".
  return work_dir + "/" + base_name + "P" + std::to_string(counter) + tag + extension;
}

int next_copy_counter(int counter) {
  // 99 goes to 100, and 100 or anything above it starts again at 0.
  return counter >= 100 ? 0 : counter + 1;
}

namespace {
// One word at `at`: quoted (without its quotes) or up to the next blank.
bool take_word(const std::string& line, std::size_t& at, std::string& word) {
  // Only spaces are skipped here, not tabs.
  while (at < line.size() && line[at] == ' ')
    ++at;
  if (at >= line.size()) return false;
  // A quote without its closing quote gives no word at all.
  if (line[at] == '"') {
    const std::size_t end = line.find('"', at + 1);
    if (end == std::string::npos) return false;
    word = line.substr(at + 1, end - at - 1);
    at = end + 1;
  } else {
    const std::size_t end = line.find(' ', at);
    word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? line.size() : end;
  }
  return true;
}
}  // namespace

bool split_command_line(const std::string& line, std::string& program,
                        std::vector<std::string>& arguments) {
  arguments.clear();
  std::size_t at = 0;
  // An empty quoted program such as "" counts as no program.
  if (!take_word(line, at, program) || program.empty()) return false;
  std::string word;
  const std::size_t before = at;
  // A line holding only the program is valid and gives no arguments.
  if (!take_word(line, at, word)) return true;
  // The program's name again (the viewer writes it twice); anything else
  // is already the attribute text.
  if (word.find('=') != std::string::npos) {
    at = before;
  } else {
    arguments.push_back(word);
  }
  while (at < line.size() && line[at] == ' ')
    ++at;
  // The rest of the line, blanks included, becomes one argument exactly as written.
  if (at < line.size()) arguments.push_back(line.substr(at));
  return true;
}

}  // namespace repscope::print
