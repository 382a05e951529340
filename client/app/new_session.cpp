// New Session: installation directory, stored login, launch.
#include "client/app/new_session.h"

#include <unistd.h>

#include <QProcess>
#include <QStringList>

#include "client/settings/client_settings.h"
#include "client/settings/client_texts.h"
#include "platform/messages/message_box.h"

namespace veslink {

using vestra::registry::Hive;

namespace {

void warn(const std::string& caption, const std::string& text) {
  vestra::messages::show_notice(caption, text, vestra::messages::Icon::Warning);
}

bool start_detached(const std::string& program, const std::vector<std::string>& args) {
  // Each argument is converted from the local 8-bit encoding; the child runs on its own and is
  // never waited for.
  QStringList list;
  for (const std::string& a : args)
    list << QString::fromLocal8Bit(a.c_str());
  return QProcess::startDetached(QString::fromLocal8Bit(program.c_str()), list);
}

bool is_executable(const std::string& path) {
  return ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

// An empty launcher falls back to start_detached.
NewSessionCommand::NewSessionCommand(Launcher launcher)
    : launcher_(launcher ? std::move(launcher) : Launcher(start_detached)) {}

bool NewSessionCommand::enabled(bool connected, int interface_code, std::int64_t now_ms) const {
  if (!connected || !is_tcp_interface(interface_code)) return false;
  // Before any launch, only the connection rules apply; afterwards now_ms minus the last launch
  // must reach kBlockMs.
  return !last_launch_ms_ || now_ms - *last_launch_ms_ >= kBlockMs;
}

std::optional<std::string> NewSessionCommand::installed_program(
    vestra::registry::Registry& reg) const {
  const std::string key_name = std::string("HKEY_LOCAL_MACHINE\\") + kInstallKey;
  if (!reg.key_exists(Hive::LocalMachine, kInstallKey).ok()) {
    warn(kSettingsCaption, "Can't open registry key " + key_name);
    return std::nullopt;
  }
  std::string dir;
  if (!reg.get_string(Hive::LocalMachine, kInstallKey, "DirPath", dir).ok()) {
    warn(kSettingsCaption, "Can't read registry value " + key_name + "\\DirPath");
    return std::nullopt;
  }
  // One trailing separator is dropped, so "/opt/vestra/" becomes "/opt/vestra", and "/" alone
  // becomes empty and is refused.
  if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  if (dir.empty()) {
    warn(kSettingsCaption, "Unknown Veslink DirPath value");
    return std::nullopt;
  }
  const std::string program = dir + "/veslink/veslink";
  const std::string upper = dir + "/VESLINK/VESLINK";
  // The upper-case path is chosen only when it is executable and the lower-case one is not;
  // otherwise the lower-case path is returned even if it is absent, and a launch failure is
  // reported in run.
  if (!is_executable(program) && is_executable(upper)) return upper;
  return program;
}

bool NewSessionCommand::run(const LoginDetails& login, const std::string& host, int interface_code,
                            vestra::registry::Registry& reg, std::int64_t now_ms,
                            const ClientSettings* check) {
  std::optional<std::string> program = installed_program(reg);
  if (!program) return false;
  // The login is stored before the launch so that the new process started with -autologin can find
  // it; it stays stored even when the launch fails.
  save_stored_login(login, host, interface_code, reg, check);
  if (!launcher_(*program, {"-autologin"})) {
    warn("Could not launch new session", "Can't run '" + *program + "'");
    return false;
  }
  // Only a successful launch starts the blocking interval, so a failed one can be retried at once.
  last_launch_ms_ = now_ms;
  return true;
}

}  // namespace veslink
