// User input quoted in a message: the command line's values, key words and
// file names, as the messages of the parser and of the output check show
// them. However long the input, the quote stays short: its start and its end
// with an ellipsis between, so that a word of 100,000 characters costs a line,
// not 100 KB on standard error. Control characters show as \xNN, so that an
// escape sequence in the input is named, not sent to the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pc::host {

// The longest quote of a word or value, in characters (code points) between
// the quotes, and the longest of a file name, which is read by its end too.
inline constexpr std::size_t kQuoteLimit = 60;
inline constexpr std::size_t kPathQuoteLimit = 240;

// `text` shortened to at most `limit` characters: whole when it fits, else
// its first characters, "...", and its last ones.
std::string shortened(std::string_view text, std::size_t limit = kQuoteLimit);

// 'text', shortened as above.
std::string quoted(std::string_view text, std::size_t limit = kQuoteLimit);

}  // namespace pc::host
