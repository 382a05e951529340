// The connection's status texts on the message page.
#include "client/terminal/status_text.h"

#include <string>

#include "client/terminal/char_page.h"

namespace veslink {

void write_status_text(CharPage& page, std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  // A CR is dropped only when an LF follows it: "ok\r\n" becomes "ok\n", while a lone CR, or a CR
  // as the last character, is kept.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) shown += text[i];
  page.put_string(shown);
}

void write_closed_notice(CharPage& page) {
  page.clear_page();
  page.put_string("Connection closed.");
  page.move_cursor(1, 0);
}

}  // namespace veslink
