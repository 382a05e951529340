// veslink: the thin client program.
#include <unistd.h>

#include <QApplication>

#include "client/app/client_app.h"
#include "client/app/stall_watchdog.h"
#include "platform/messages/qt_message_box.h"

int main(int argc, char** argv) {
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
