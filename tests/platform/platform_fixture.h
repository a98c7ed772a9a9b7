// A powered-on PC (Services and its Machine) made current for one test, with
// helpers to read the text screen, and the exit code of a call that ends the
// program.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/services.h"

namespace pc::test {

// The code of the ProgramEnd that `fn` throws; a test failure (and -1) when
// it returns instead.
template <typename Fn>
int exit_code_of(Fn&& fn) {
  try {
    fn();
  } catch (const ProgramEnd& end) {
    return end.code;
  }
  ADD_FAILURE() << "no ProgramEnd thrown";
  return -1;
}

class PoweredOn : public ::testing::Test {
 protected:
  PoweredOn() { svc.power_on("infoview"); }

  // The characters of screen row `row` (from 0), `length` of them from `col`.
  std::string row_text(int row, int col = 0, int length = 80) const {
    std::string s;
    for (int x = col; x < col + length; ++x) s += static_cast<char>(m.vga.text[2 * (row * 80 + x)]);
    return s;
  }
  std::uint8_t attr_at(int row, int col) const { return m.vga.text[2 * (row * 80 + col) + 1]; }
  std::uint8_t char_at(int row, int col) const { return m.vga.text[2 * (row * 80 + col)]; }
  int hardware_cursor() const { return m.vga.crtc.cursor_location(); }

  Services svc;
  Machine& m = svc.machine;
  ServicesScope scope{svc};
};

}  // namespace pc::test
