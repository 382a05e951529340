// The real message boxes of the programs with windows.
#pragma once

namespace vestra::messages {

// From now on every box is a modal QMessageBox with the request's caption,
// text, icon and buttons. Call once, after the QApplication exists.
void install_qt_message_boxes();

}  // namespace vestra::messages
