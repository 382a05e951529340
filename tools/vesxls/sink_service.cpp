// The sink's bus objects.
#include "tools/vesxls/sink_service.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <iostream>

namespace vesxls {

namespace {
// The D-Bus error name sent back with every refused call.
constexpr const char kNotProcessed[] = "org.vestra.Dde.Error.NotProcessed";
constexpr const char kBusName[] = "org.vestra.dde.excel";
constexpr const char kSystemPath[] = "/org/vestra/dde/system";
constexpr const char kSheetPath[] = "/org/vestra/dde/sheet1";
}  // namespace

// Tries Book1.xlsx, Book2.xlsx and so on in dir, and returns the first name that has no file, so
// an existing book keeps its name.
std::string next_book_path(const std::string& dir) {
  for (int n = 1;; ++n) {
    std::string path = dir + "/Book" + std::to_string(n) + ".xlsx";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return path;
  }
}

std::string SinkState::finish_book(bool show) {
  // An empty book writes no file and reports nothing.
  if (book_.empty()) {
    book_ = SinkBook{};
    return {};
  }
  std::error_code ec;
  // A failure to create the folder is not reported here; it shows up as the write's own error.
  std::filesystem::create_directories(options_.dir, ec);
  const std::string path = next_book_path(options_.dir);
  const std::string message = book_.write_xlsx(path);
  // The book is reset before a write error is returned, so a book that failed to write is dropped,
  // not kept for another try.
  book_ = SinkBook{};
  if (!message.empty()) return message;
  std::cout << "wrote " << path << std::endl;
  if (show && !options_.open_command.empty()) {
    // The open command is split into words and the file's path is added as the last argument, so
    // "xdg-open" runs xdg-open on the new file.
    QStringList words = QProcess::splitCommand(QString::fromStdString(options_.open_command));
    if (!words.isEmpty()) {
      const QString program = words.takeFirst();
      words << QString::fromStdString(path);
      if (!QProcess::startDetached(program, words))
        return "Can't start " + options_.open_command + ".";
    }
  }
  return {};
}

// Connect and Disconnect do nothing beyond restarting the idle timer through activity, when one is
// set.
void SinkTopic::Connect() {
  if (state_.activity) state_.activity();
}

void SinkTopic::Execute(const QString& command) {
  if (state_.activity) state_.activity();
  const CommandEffect effect = state_.book().execute(command.toStdString());
  std::string message;
  // NEW writes the book without opening it; APP.MAXIMIZE writes it and opens it.
  if (effect == CommandEffect::NewBook) message = state_.finish_book(false);
  if (effect == CommandEffect::Show) message = state_.finish_book(true);
  if (effect == CommandEffect::Unknown)
    message = "command not understood: " + command.toStdString();
  if (!message.empty()) {
    std::cerr << message << std::endl;
    sendErrorReply(kNotProcessed, QString::fromStdString(message));
  }
}

void SinkTopic::Poke(const QString& item, const QString& data) {
  if (state_.activity) state_.activity();
  // The system topic has no sheet, so every poke sent to it is refused.
  if (!sheet_ || !state_.book().poke(item.toStdString(), data.toStdString())) {
    std::cerr << "no such cell: " << item.toStdString() << std::endl;
    sendErrorReply(kNotProcessed, "no such cell: " + item);
  }
}

// Values are never read back; every request gets an error reply.
QString SinkTopic::Request(const QString& item) {
  if (state_.activity) state_.activity();
  sendErrorReply(kNotProcessed, "requests are not served: " + item);
  return {};
}

void SinkTopic::Disconnect() {
  if (state_.activity) state_.activity();
}

// Quits the application when the bus connection reports it is gone.
void BusWatch::gone() {
  QCoreApplication::quit();
}

bool serve(QDBusConnection bus, SinkState& state, QObject* owner, std::string& error) {
  if (!bus.isConnected()) {
    error = "no session bus: " + bus.lastError().message().toStdString();
    return false;
  }
  // Both topics are children of owner, so they live as long as the application object.
  auto* system = new SinkTopic(state, false, owner);
  auto* sheet = new SinkTopic(state, true, owner);
  if (!bus.registerObject(kSystemPath, system, QDBusConnection::ExportAllSlots) ||
      !bus.registerObject(kSheetPath, sheet, QDBusConnection::ExportAllSlots)) {
    error = "can't export the topics";
    return false;
  }
  // The name is taken only if it is free, without queueing and without letting another program
  // take it over later. The objects are exported before this step, so they are in place when the
  // name appears.
  const auto reply =
      bus.interface()->registerService(kBusName, QDBusConnectionInterface::DontQueueService,
                                       QDBusConnectionInterface::DontAllowReplacement);
  if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
    error = std::string(kBusName) + " is served by another program";
    return false;
  }
  bus.connect(QString(), "/org/freedesktop/DBus/Local", "org.freedesktop.DBus.Local",
              "Disconnected", new BusWatch(owner), SLOT(gone()));
  return true;
}

}  // namespace vesxls
