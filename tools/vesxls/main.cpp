// vesxls, the spreadsheet sink: serves the spreadsheet conversation on the
// session bus and turns each workbook it is sent into an .xlsx file.
//   vesxls [--dir DIR] [--open COMMAND | --no-open] [--idle-exit SECONDS]
// DIR defaults to $VESTRA_XLSX_DIR, else ~/Documents (or ~); COMMAND to
// $VESTRA_SPREADSHEET_OPEN, else xdg-open.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/vesxls/sink_service.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  vesxls::SinkOptions options;
  const char* home = std::getenv("HOME");
  if (const char* d = std::getenv("VESTRA_XLSX_DIR"); d && *d) {
    options.dir = d;
  } else if (home) {
    const std::string docs = std::string(home) + "/Documents";
    std::error_code ec;
    options.dir = std::filesystem::is_directory(docs, ec) ? docs : home;
  } else {
    options.dir = ".";
  }
  const char* open = std::getenv("VESTRA_SPREADSHEET_OPEN");
  options.open_command = open ? open : "xdg-open";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--dir" && i + 1 < argc) {
      options.dir = argv[++i];
    } else if (a == "--open" && i + 1 < argc) {
      options.open_command = argv[++i];
    } else if (a == "--no-open") {
      options.open_command.clear();
    } else if (a == "--idle-exit" && i + 1 < argc) {
      options.idle_exit_s = std::atoi(argv[++i]);
    } else {
      std::cerr << "usage: vesxls [--dir DIR] [--open COMMAND | --no-open] [--idle-exit SECONDS]\n";
      return 2;
    }
  }
  vesxls::SinkState state(options);
  QTimer idle;
  idle.setSingleShot(true);
  QObject::connect(&idle, &QTimer::timeout, &app, [&] {
    // A workbook still being filled is kept, not dropped.
    if (!state.book().empty()) {
      idle.start();
      return;
    }
    QCoreApplication::quit();
  });
  if (options.idle_exit_s > 0) {
    idle.setInterval(options.idle_exit_s * 1000);
    idle.start();
    state.activity = [&] { idle.start(); };
  }
  std::string error;
  if (!vesxls::serve(QDBusConnection::sessionBus(), state, &app, error)) {
    std::cerr << "vesxls: " << error << std::endl;
    return 1;
  }
  std::cout << "serving" << std::endl;
  return app.exec();
}
