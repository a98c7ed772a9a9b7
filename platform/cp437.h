// Code page 437 as Unicode, for text shots and terminals.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pc {

// The glyph the ROM font shows for a code: 0 maps to a space, 01h-1Fh to the
// PC's pictures (smileys, arrows...), 7Fh to the house, 80h-FFh to the
// accented letters, box drawing, blocks and symbols.
char32_t cp437_to_unicode(std::uint8_t code);
void append_utf8(std::string& out, char32_t c);

// The code whose glyph is c (20h for a space, which 00h shows too); nullopt
// when no code shows it.
std::optional<std::uint8_t> unicode_to_cp437(char32_t c);

}  // namespace pc
