// Dispatch of message boxes to the installed responder or the real box.
#include "platform/messages/message_box.h"

#include <cstdio>
#include <utility>

namespace vestra::messages {

namespace {
// Function-local statics give each setting one instance, built on first use, whatever order other
// files initialise in.
Responder& current_responder() {
  static Responder responder;
  return responder;
}

Responder& box_display() {
  static Responder display;
  return display;
}

std::function<void(const Request&)>& box_observer() {
  static std::function<void(const Request&)> observer;
  return observer;
}
}  // namespace

// The observer sees every request first; an installed responder wins over the display, and with
// neither the text goes to standard error and the preselected answer, or else the dismiss answer,
// comes back without waiting.
Answer show_message(const Request& request) {
  if (const auto& observe = box_observer()) observe(request);
  if (const Responder& r = current_responder()) return r(request);
  if (const Responder& d = box_display()) return d(request);
  std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
  return request.preselected.value_or(dismiss_answer(request.buttons));
}

void show_notice(const std::string& caption, const std::string& text, Icon icon, QWidget* owner) {
  Request r;
  r.owner = owner;
  r.caption = caption;
  r.text = text;
  r.icon = icon;
  show_message(r);
}

// std::exchange returns the previous responder so a test can put it back afterwards.
Responder set_responder(Responder responder) {
  return std::exchange(current_responder(), std::move(responder));
}

void set_box_display(Responder display) {
  box_display() = std::move(display);
}

void set_box_observer(std::function<void(const Request&)> observer) {
  box_observer() = std::move(observer);
}

// Cancel wherever it is offered, otherwise No for YesNo, Abort for AbortRetryIgnore and Ok for a
// lone Ok; the last return covers values outside the enum.
Answer dismiss_answer(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok:
      return Answer::Ok;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel:
      return Answer::Cancel;
    case Buttons::YesNo:
      return Answer::No;
    case Buttons::AbortRetryIgnore:
      return Answer::Abort;
  }
  return Answer::Cancel;
}

}  // namespace vestra::messages
