// A Machine for decoder tests: text memory filled with a marker, so that every
// byte a call writes (and every byte it must leave alone) can be seen.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/services.h"

namespace screens_test {

inline constexpr std::uint8_t kUntouched = 0xEE;
inline constexpr int kCells = 2000;

class TextPage {
 public:
  TextPage() : scope_(services_) { clear(); }
  void clear() { std::fill(machine_.vga.text.begin(), machine_.vga.text.end(), kUntouched); }
  std::uint8_t ch(int cell) const { return machine_.vga.text[static_cast<std::size_t>(2 * cell)]; }
  std::uint8_t attr(int cell) const {
    return machine_.vga.text[static_cast<std::size_t>(2 * cell + 1)];
  }
  bool touched(int cell) const { return ch(cell) != kUntouched || attr(cell) != kUntouched; }
  // True when nothing past the 2000 cells of the page was written.
  bool beyond_page_untouched() const {
    return std::all_of(machine_.vga.text.begin() + 2 * kCells, machine_.vga.text.end(),
                       [](std::uint8_t b) { return b == kUntouched; });
  }
  const pc::Vga& vga() const { return machine_.vga; }

 private:
  pc::Services services_;
  pc::Machine& machine_ = services_.machine;
  pc::ServicesScope scope_;
};

}  // namespace screens_test
