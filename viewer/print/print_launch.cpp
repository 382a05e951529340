// The viewer's side of a print.
#include "viewer/print/print_launch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "viewer/print/report_queue.h"
#include "viewer/report/page_cutter.h"
#include "viewer/report/report_file.h"

namespace repscope::print {

// Every program, whether the print process or the queue program, is started through the stored
// starter.
PrintLauncher::PrintLauncher(vestra::registry::Registry& registry,
                             const app::ReportAttributes& attributes, report::OpenReport& report,
                             std::string tag, ProgramStarter starter)
    : registry_(registry),
      attributes_(attributes),
      report_(report),
      tag_(std::move(tag)),
      start_(std::move(starter)) {}

namespace {
// A plain byte copy; the message names the file that failed.
std::string copy_file(const std::string& from, const std::string& to) {
  // The copy stops at the first short write. A read error shows through ferror after the loop. A
  // failing fclose of the output also counts, since buffered data is written at close. The result
  // is "" on success.
  std::FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return "Can't open file: " + from + ".";
  std::FILE* out = std::fopen(to.c_str(), "wb");
  if (!out) {
    std::fclose(in);
    return "Can't open file: " + to + " to write.";
  }
  char buffer[64 * 1024];
  std::size_t n;
  bool ok = true;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    if (std::fwrite(buffer, 1, n, out) != n) {
      ok = false;
      break;
    }
  }
  ok = ok && !std::ferror(in);
  std::fclose(in);
  if (std::fclose(out) != 0) ok = false;
  return ok ? std::string() : "Can't copy " + from + " to " + to + ".";
}
}  // namespace

// Each call advances counter_, so every print gets its own pair of copy names. From 1 to 12 of 12
// known pages is a plain copy, while 3..12 is cut with buildXmlPages. On any failure both names
// are removed, including one never written.
std::string PrintLauncher::make_copies(int from, int to, std::string& xml, std::string& xsl) {
  counter_ = next_copy_counter(counter_);
  xml = private_copy_name(attributes_.work_dir, attributes_.base_name, counter_, tag_, ".xml");
  xsl = private_copy_name(attributes_.work_dir, attributes_.base_name, counter_, tag_, ".xsl");
  std::string message;
  if (from == 1 && to == report_.known_pages) {
    message = copy_file(report_.source_xml, xml);
  } else {
    message = report::buildXmlPages(false, report_.heading, report_.index, report_.source_xml, xml,
                                    from, to, report_.known_pages)
                  .message();
  }
  if (message.empty()) message = copy_file(report_.report_xsl, xsl);
  if (!message.empty()) {
    std::remove(xml.c_str());
    std::remove(xsl.c_str());
  }
  return message;
}

std::string PrintLauncher::launch(int from, int to, const std::string& printer, int copies,
                                  const PrintLayout& layout, bool through_queue, std::int64_t now) {
  PrintRequest request;
  const std::string message = make_copies(from, to, request.xml_copy, request.xsl_copy);
  if (!message.empty()) return message;
  // The copy holds the range alone, numbered from 1.
  return start(request, to - from + 1, printer, copies, layout, through_queue, now);
}

// A rename moves the delivered file without copying. When the rename fails, the file is copied and
// then removed. In every branch full_xml no longer exists afterwards. The stylesheet is always
// copied from the report's own.
std::string PrintLauncher::launch_received(const std::string& full_xml, int pages,
                                           const std::string& printer, int copies,
                                           const PrintLayout& layout, bool through_queue,
                                           std::int64_t now) {
  PrintRequest request;
  counter_ = next_copy_counter(counter_);
  request.xml_copy =
      private_copy_name(attributes_.work_dir, attributes_.base_name, counter_, tag_, ".xml");
  request.xsl_copy =
      private_copy_name(attributes_.work_dir, attributes_.base_name, counter_, tag_, ".xsl");
  std::string message;
  if (std::rename(full_xml.c_str(), request.xml_copy.c_str()) != 0) {
    // Another file system: copy it over instead.
    message = copy_file(full_xml, request.xml_copy);
    std::remove(full_xml.c_str());
  }
  if (message.empty()) message = copy_file(report_.report_xsl, request.xsl_copy);
  if (!message.empty()) {
    std::remove(request.xml_copy.c_str());
    std::remove(request.xsl_copy.c_str());
    return message;
  }
  return start(request, pages, printer, copies, layout, through_queue, now);
}

// The request always names pages 1..pages of the private copy. last_line_ is set before starting,
// so last_command_line shows failed attempts too. On success the copies stay for the print
// process. On any failure both are removed.
std::string PrintLauncher::start(PrintRequest& request, int pages, const std::string& printer,
                                 int copies, const PrintLayout& layout, bool through_queue,
                                 std::int64_t now) {
  request.program_path = attributes_.program_path;
  request.from_page = 1;
  request.to_page = pages;
  request.printer = printer;
  request.copies = copies;
  request.layout = layout;
  last_line_ = print_command_line(request);
  auto drop_copies = [&] {
    std::remove(request.xml_copy.c_str());
    std::remove(request.xsl_copy.c_str());
  };
  if (through_queue) {
    const std::string dir = attributes_.program_dir;
    // The queue program is looked up in program_dir, or in "." when that is empty, and started
    // with no arguments.
    const std::string queue_program = (dir.empty() ? std::string(".") : dir) + "/" + kQueueProgram;
    const report::ReportError queued =
        queue_print(registry_, last_line_, now, [&] { return start_(queue_program, {}); });
    if (queued.failed()) {
      drop_copies();
      return queued.message();
    }
    return std::string();
  }
  std::string program;
  std::vector<std::string> arguments;
  // errno is cleared so that the reported number comes from split_command_line or the starter, not
  // from an earlier call.
  errno = 0;
  if (!split_command_line(last_line_, program, arguments) || !start_(program, arguments)) {
    const int error = errno;
    drop_copies();
    return "Can't create process " + last_line_ + ", errno = " + std::to_string(error);
  }
  return std::string();
}

}  // namespace repscope::print
