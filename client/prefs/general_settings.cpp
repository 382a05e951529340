// The General dialog's values.
#include "client/prefs/general_settings.h"

#include <algorithm>

namespace veslink {

namespace {
// The digits of a field as a number; a number too long for an int counts as
// very large (it is then held to the limits), never wraps around.
long long field_number(const std::string& text) {
  long long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    n = std::min(n * 10 + (c - '0'), 1000000000LL);
  }
  return n;
}
}  // namespace

GeneralForm general_form(const ClientSettings& s) {
  return {s.confirm_close, s.mail_notify, s.navigation_control, std::to_string(s.login_timeout),
          std::to_string(s.calc_prec)};
}

bool apply_general_form(const GeneralForm& form, ClientSettings& s) {
  const bool mail_changed = form.mail_notify != s.mail_notify;
  s.confirm_close = form.confirm_close;
  s.mail_notify = form.mail_notify;
  s.navigation_control = form.navigation_control;
  s.login_timeout = static_cast<int>(std::clamp(field_number(form.login_timeout), 10LL, 120LL));
  const long long precision = field_number(form.precision);
  if (!form.precision.empty() && precision <= 99) s.calc_prec = static_cast<int>(precision);
  return mail_changed;
}

}  // namespace veslink
