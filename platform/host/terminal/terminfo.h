// Whether a terminal can address the cursor, which the terminal host needs
// for everything it draws. Asked of the terminal's terminfo entry, read from
// the compiled database directly (term(5)): no terminal library for one
// capability.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc::host {

// The rule for TERM: unset, empty or "dumb" cannot; a terminal whose entry
// is found has cursor addressing when the entry has "cup"; a terminal
// without an entry here is taken to have it (nearly every terminal today
// understands the ANSI sequences, entry or not).
bool has_cursor_addressing(const char* term);

// The compiled entry of `term` in the terminfo folders, searched as ncurses
// does ($TERMINFO, ~/.terminfo, $TERMINFO_DIRS, the system's folders);
// nullopt when there is none.
std::optional<std::string> read_terminfo_entry(std::string_view term);

// Whether a compiled entry (legacy or 32-bit numbers) has the string
// capability "cup"; nullopt when the bytes are not such an entry.
std::optional<bool> entry_has_cursor_address(std::string_view entry);

}  // namespace pc::host
