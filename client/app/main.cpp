// veslink: the thin client program.
#include <unistd.h>

#include <QApplication>
#include <iostream>

#include "client/app/client_app.h"
#include "client/app/stall_watchdog.h"
#include "platform/cli/program_info.h"
#include "platform/messages/qt_message_box.h"

namespace {

const char kHelpText[] =
    "Usage: veslink [INI-FILE | -autologin]\n"
    "The thin client: connects to the host (telnet, telnet inside TLS or a serial\n"
    "line), logs the user in and shows the host application's windows; logins that\n"
    "stay in character mode run in a terminal window.\n"
    "\n"
    "  INI-FILE    read the settings of this INI file after the registry's (its\n"
    "              extension is replaced by .INI: site and site.cfg both read site.INI)\n"
    "  -autologin  log in with the details a running client stored for New Session\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Without an argument veslink reads veslink.INI beside the program, else\n"
    "VESLINK.INI there, when one exists. Further arguments are ignored.\n"
    "Settings live in $VESTRA_REGISTRY_DIR when set, else in ~/.config/vestra\n"
    "(the user's) and /etc/vestra (the machine's); vesreg reads and changes them.\n";

}  // namespace

int main(int argc, char** argv) {
  // Asked about itself, the client answers before a window or a display is
  // needed; otherwise the word would be taken for an INI file name.
  if (vestra::cli::answer_info_request({argv + 1, argv + argc}, "veslink", kHelpText, std::cout))
    return 0;
  // The browser pane's web engine: its sandbox cannot run as root, and it
  // shares GL contexts only when told before the application exists.
  if (::geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  vestra::messages::install_qt_message_boxes();
  // Qt has taken its own options out of argv; the first word is the program
  // path, as the start-up rules expect it (the directory matters).
  std::vector<std::string> words(argv, argv + argc);
  words[0] = QCoreApplication::applicationFilePath().toStdString();
  veslink::StallWatchdog watchdog;
  veslink::ClientApp client(vestra::registry::Registry::process(), words);
  if (!client.init_instance()) return 1;
  return app.exec();
}
