// The connection's status texts on the character page that serves as the
// message window ("Connecting to ...", "Connection closed.").
#pragma once

#include <string_view>

namespace veslink {

class CharPage;

// Writes at the cursor. On the page a line feed clears from the cursor to
// the end of the line, so a CR LF line end would wipe the line it ends (the
// session lines "[SSL cipher=...]\r\n" and the like were never seen): LF
// alone ends the line and keeps it.
void write_status_text(CharPage& page, std::string_view text);

// A closed connection: the page holds "Connection closed." and the cursor
// waits at the start of the next line.
void write_closed_notice(CharPage& page);

}  // namespace veslink
