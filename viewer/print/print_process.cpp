// The print process's steps, in order, with its clean-up on every way out.
#include "viewer/print/print_process.h"

#include <sys/stat.h>

#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/messages/message_box.h"
#include "viewer/app/viewer_ids.h"
#include "viewer/print/cups_printer.h"
#include "viewer/print/html_splitter.h"
#include "viewer/print/named_lock.h"
#include "viewer/print/pdf_renderer.h"
#include "viewer/print/print_html.h"
#include "viewer/print/print_plan.h"

namespace repscope::print {

namespace {

using report::ReportError;
namespace messages = vestra::messages;

// Returns the size in bytes of the file at `path`, or -1 when stat fails, so a missing file reads
// as -1 rather than 0.
std::int64_t file_size(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

// Swaps a five-character extension for ".pdf", so "report.html" becomes "report.pdf"; the name is
// expected to end in ".html".
std::string pdf_name(const std::string& html) {
  return html.substr(0, html.size() - 5) + ".pdf";
}

class PrintProcess {
 public:
  PrintProcess(vestra::registry::Registry& registry, const app::ReportAttributes& attrs,
               report::OpenReport& report)
      : registry_(registry), attrs_(attrs), report_(report) {}

  // Files are removed on success too, because the object is destroyed when run_print_process
  // returns; cleaned_ keeps this from repeating after fail.
  ~PrintProcess() { clean_up(); }

  int run() {
    NamedLock lock(kPrintLock);
    // The print HTML, the pieces and the PDFs are only made while this lock is held, so one print
    // process runs at a time.
    if (!lock.acquire(-1)) return fail("Can't set locker(" + lock.path() + ").");
    std::string destination;
    ReportError error = resolve_printer(attrs_.printer_name, destination);
    if (error.failed()) return fail(error.message());

    // The report's own title wins; the title from the command line is used only when the report
    // has none.
    const std::string title = report_.header.title.empty() ? attrs_.title : report_.header.title;
    PrintLayout layout =
        choose_layout(registry_, title, attrs_.printer_name, report_.header.width).layout;
    ExplicitLayout given{attrs_.orientation, attrs_.font_name, attrs_.font_size,
                         attrs_.line_height, attrs_.unit,      attrs_.left,
                         attrs_.right,       attrs_.top,       attrs_.bottom,
                         attrs_.colour_print};
    // The stored layout is chosen first and the command line's explicit values are laid over it,
    // so they take precedence.
    apply_explicit_layout(layout, given);

    error = make_print_html(layout);
    if (error.failed()) return fail(error.message());

    const JobOptions options = read_job_options(registry_);
    const std::string& html = report_.names.print_process_html;
    const PrintMode mode = effective_mode(mode_from_setting(options.page_option), file_size(html));
    std::vector<std::string> documents{html};
    // Every mode except Direct prints the split pieces instead of the whole HTML; pieces_ is kept
    // so clean_up removes them.
    if (mode != PrintMode::Direct) {
      error = split_print_html(html, pages_per_piece(options.pages_per_job), pieces_);
      if (error.failed()) return fail("Can't split the report(" + html + ")");
      documents = pieces_;
    }

    PdfRenderer renderer;
    // The callback's answer decides whether the renderer keeps going: true keeps waiting, false
    // stops.
    renderer.set_long_print(360000, [&] { return keep_waiting(title, html); });
    std::vector<bool> rendered(documents.size(), false);
    // Renders each document at most once, even when several jobs, such as one per copy, name it.
    // The PDF name is recorded before rendering so clean_up also removes a partly written file. An
    // empty string means success, and any other text is the reason for the failure.
    auto ensure_rendered = [&](int d) {
      if (rendered[d]) return std::string();
      const std::string pdf = pdf_name(documents[d]);
      pdfs_.push_back(pdf);
      const std::string why = renderer.render(documents[d], pdf, layout);
      if (why.empty()) rendered[d] = true;
      return why;
    };
    const std::string job_title = title.empty() ? std::string("XML Report") : title;
    for (const std::vector<int>& job :
         plan_jobs(mode, static_cast<int>(documents.size()), attrs_.copies)) {
      std::vector<std::string> files;
      for (int d : job) {
        const std::string why = ensure_rendered(d);
        if (!why.empty()) return fail(why);
        files.push_back(pdf_name(documents[d]));
      }
      int job_id = 0;
      error = submit_pdf_job(destination, job_title, files, job_id);
      if (error.failed()) return fail(error.message());
      // With the printer monitor on, the next print waits until the printer
      // has taken this one, as the monitor of the host's printers does.
      if (options.monitor && mode != PrintMode::LocalPort) wait_for_job(destination, job_id);
    }
    return 0;
  }

 private:
  // Files are removed before the message box appears, and 1 becomes the process's exit code.
  int fail(const std::string& message) {
    clean_up();
    messages::show_notice(ids::kCaption, message, messages::Icon::Error);
    return 1;
  }

  ReportError make_print_html(const PrintLayout& layout) {
    const report::PageFileNames& names = report_.names;
    const PrintHtmlFiles files{names.print_pages_xml,
                               attrs_.work_dir + "/" + attrs_.base_name + "t.xsl",
                               names.print_process_html, names.ruler_temp};
    const ReportError error =
        print::make_print_html(report_, attrs_.xml_path, attrs_.xsl_path, attrs_.from_page,
                               attrs_.to_page, attrs_.total_pages, layout, files, made_);
    // The private stylesheet copy is not needed once the print HTML exists.
    std::remove(attrs_.xsl_path.c_str());
    return error;
  }

  bool keep_waiting(const std::string& title, const std::string& html) {
    // With no user to ask, rendering always continues.
    if (attrs_.unattended) return true;
    const messages::Answer answer = messages::show_message(
        {nullptr, ids::kCaption,
         "The current report (" + title +
             ") may consume a large amount of memory. Do you want to terminate the printing? "
             "\nReport File:" +
             html + ",\nReport Size:" + std::to_string(file_size(html)) +
             ",\nTmpfile:" + (pdfs_.empty() ? std::string() : pdfs_.back()),
         messages::Icon::Question, messages::Buttons::YesNo, std::nullopt});
    // Yes means stop printing, so only Yes returns false.
    return answer != messages::Answer::Yes;
  }

  void wait_for_job(const std::string& destination, int job_id);

  void clean_up() {
    if (cleaned_) return;
    cleaned_ = true;
    for (const std::string& f : pieces_)
      std::remove(f.c_str());
    for (const std::string& f : pdfs_)
      std::remove(f.c_str());
    for (const std::string& f : made_)
      std::remove(f.c_str());
    std::remove(attrs_.xsl_path.c_str());
    if (attrs_.delete_source) std::remove(attrs_.xml_path.c_str());
  }

  vestra::registry::Registry& registry_;
  const app::ReportAttributes& attrs_;
  report::OpenReport& report_;
  std::vector<std::string> pieces_, pdfs_, made_;
  bool cleaned_ = false;
};

void PrintProcess::wait_for_job(const std::string& destination, int job_id) {
  // Polls every two seconds until job_finished reports the job done. A local event loop makes the
  // pause, so Qt events are still processed while it waits.
  while (!job_finished(destination, job_id)) {
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

}  // namespace

int run_print_process(vestra::registry::Registry& registry, const app::ReportAttributes& attrs,
                      report::OpenReport& report) {
  // The object lives on the stack, so its destructor runs clean_up however run returns.
  PrintProcess process(registry, attrs, report);
  return process.run();
}

}  // namespace repscope::print
