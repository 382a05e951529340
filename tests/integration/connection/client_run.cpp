// The in-process client for the real-peer tests.
#include "tests/integration/connection/client_run.h"

#include <QAbstractButton>

#include "client/connection/connection_dialogs.h"
#include "client/connection/connection_manager.h"
#include "client/settings/client_texts.h"
#include "client/terminal/char_screen.h"

namespace veslink::peers {

using vestra::registry::Hive;

// The registry lives in the test directory's "client-reg", so every run starts from its own
// settings.
ClientRun::ClientRun(const vestra::test::TempDir& dir)
    : reg(vestra::registry::Locations::single(dir.path() + "/client-reg")), dir_(dir) {
  // Settings are written before start(), because they only matter once the app reads the registry.
  setting("confirm_close", "false");
  setting("login_timeout", "10");  // the shortest the login accepts
  // Each connection dialog is recorded by name and takes the front answer, which is removed. An
  // empty list answers nullopt.
  set_connection_dialog_script([this](const std::string& dialog) -> std::optional<std::string> {
    dialogs_asked.push_back(dialog);
    if (dialog_answers.empty()) return std::nullopt;
    std::optional<std::string> answer = dialog_answers.front();
    dialog_answers.erase(dialog_answers.begin());
    return answer;
  });
}

// The app goes first, then both static hooks, which capture this. After that, no later dialog can
// call into a destroyed run.
ClientRun::~ClientRun() {
  app.reset();
  LoginDialog::set_open_hook(nullptr);
  set_connection_dialog_script(nullptr);
}

void ClientRun::setting(const std::string& name, const std::string& value) {
  reg.set_string(Hive::CurrentUser, kSettingsKey, name, value);
}

void ClientRun::start(std::vector<DialogAction> actions, std::vector<std::string> args) {
  actions_ = std::move(actions);
  // The first word is the program path the client sees as its own.
  std::vector<std::string> words{program_path.empty() ? dir_.file("veslink") : program_path};
  words.insert(words.end(), args.begin(), args.end());
  app = std::make_unique<ClientApp>(reg, words);
  // The update check always finds nothing and its second hook does nothing, so no update step
  // runs.
  app->set_update_hooks(
      {[](const std::string&) { return std::optional<std::time_t>(); }, [](const std::string&) {}});
  app->set_exit_handler([this](int code) { exit_codes.push_back(code); });
  // n is this opening's index, taken before the push. Openings past the action list press Exit,
  // except the AutoLogin form, which is left to run.
  LoginDialog::set_open_hook([this](LoginDialog& dialog) {
    const std::size_t n = forms.size();
    forms.push_back(dialog.form());
    if (n < actions_.size()) {
      actions_[n](dialog);
    } else if (dialog.form() != LoginDialog::Form::AutoLogin) {
      dialog.press_exit();
    }
  });
  // Initialisation comes after every hook is in place, so the first login opening is already
  // caught.
  app->init_instance();
}

bool ClientRun::connected() const {
  return app && app->connection() && app->connection()->connected();
}

std::vector<std::string> ClientRun::screen_rows() const {
  std::vector<std::string> out;
  if (!app || !app->session()) return out;
  CharPage& page = session().char_screen.current();
  for (int r = 0; r < page.rows(); ++r) {
    std::string row = page.row_text(r);
    // For a row of only blanks, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // row is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    out.push_back(row);
  }
  return out;
}

bool ClientRun::screen_shows(const std::string& text) const {
  for (const std::string& row : screen_rows())
    if (row.find(text) != std::string::npos) return true;
  return false;
}

// Looks the field up by its object name. The result is null when no child has that name.
QLineEdit* dialog_field(LoginDialog& dialog, const char* id) {
  return dialog.findChild<QLineEdit*>(id);
}

void fill_login(LoginDialog& dialog, const std::string& user, const std::string& password) {
  dialog_field(dialog, "61255")->setText(QString::fromStdString(user));
  dialog_field(dialog, "61254")->setText(QString::fromStdString(password));
}

bool control_enabled(LoginDialog& dialog, const char* id) {
  QWidget* w = dialog.findChild<QWidget*>(id);
  // A control that is missing counts as not enabled.
  return w && w->isEnabled();
}

}  // namespace veslink::peers
