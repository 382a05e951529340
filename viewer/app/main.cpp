// repscope: the report viewer program.
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <iostream>

#include "platform/cli/program_info.h"
#include "platform/messages/qt_message_box.h"
#include "platform/registry/registry.h"
#include "platform/urlcache/url_cache_scheme.h"
#include "viewer/app/report_attributes.h"
#include "viewer/app/viewer_app.h"
#include "viewer/report/xml_libraries.h"

namespace {

const char kHelpText[] =
    "Usage: repscope REPORT.kvr\n"
    "       repscope \"xml=REPORT.xml;xsl=STYLE.xsl;num=PAGES;[mode=TRUE;]\"\n"
    "The report viewer: cuts a host report (XML and an XSL stylesheet) into pages\n"
    "and shows them, with navigation, zoom, search, printing, export to a\n"
    "spreadsheet, saving and mail.\n"
    "\n"
    "  REPORT.kvr  a report bundle: unpacked, then shown as a complete report\n"
    "  xml=        the report's XML file             xsl=   its stylesheet\n"
    "  num=        the pages to show at the start    mode=TRUE  a live report,\n"
    "              whose pages the thin client still delivers\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "The thin client starts the viewer for host reports; each attribute ends at\n"
    "the next \";\". Pages are cut into $TMPDIR/tmpxml (else $TMP, $TEMP, /tmp).\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before the web engine or a display is needed; otherwise the word
  // would be read as an attribute list and shown as a start-up error box.
  if (vestra::cli::answer_info_request({argv + 1, argv + argc}, "repscope", kHelpText, std::cout))
    return 0;
  // The web view's sandbox refuses to run as root; the viewer runs as the
  // user who reads the report, so only a root session needs this.
  if (::geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  vestra::urlcache::register_cache_scheme();
  QApplication app(argc, argv);
  QApplication::setApplicationName("repscope");
  QApplication::setApplicationVersion(vestra::cli::version());
  vestra::messages::install_qt_message_boxes();
  repscope::report::XmlLibrariesScope xml_libraries;
  const std::string program = QCoreApplication::applicationFilePath().toStdString();
  repscope::app::ViewerOptions options;
  options.program_path = program;
  options.desktop = repscope::app::DesktopDirs::from_environment();
  int result = 1;
  {
    repscope::app::ViewerApp viewer(vestra::registry::Registry::process(),
                                    repscope::app::compose_command_line(program, argc, argv),
                                    options);
    result = viewer.init_instance() ? app.exec() : viewer.exit_code();
  }
  return result;
}
