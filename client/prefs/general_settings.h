// The General dialog's rules: what its five controls show, and what OK
// makes of them (the login time-out held to 10..120 seconds, a precision
// outside 0..99 ignored).
#pragma once

#include <string>

#include "client/settings/client_settings.h"

namespace veslink {

struct GeneralForm {
  bool confirm_close = false;
  bool mail_notify = false;
  bool navigation_control = false;
  std::string login_timeout;  // the fields' digits as typed
  std::string precision;
};

GeneralForm general_form(const ClientSettings& settings);
// Takes the form into the settings; true when the mail notification changed.
bool apply_general_form(const GeneralForm& form, ClientSettings& settings);

// The message after the mail notification was switched.
inline constexpr const char* kMailChangeNotice =
    "Exit VESLINK for mail notifcation change to take effect";

}  // namespace veslink
