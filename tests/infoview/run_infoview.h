// Runs the built infoview binary headless on a key script, as a user would
// from the command line, and reads back its exit status, its trace and its
// .cells shots.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/common/program_run.h"

namespace infoview::test {

// The visible text page, 2000 cells of character and attribute.
struct Screen {
  std::array<std::uint8_t, 4000> bytes{};

  std::uint8_t ch(int column, int row) const { return bytes[Offset(column, row)]; }
  std::uint8_t attr(int column, int row) const { return bytes[Offset(column, row) + 1]; }
  std::string text(int column, int row, int length) const;
  std::string row_text(int row) const { return text(1, row, 80); }
  static std::size_t Offset(int column, int row) {
    return static_cast<std::size_t>(2 * (80 * (row - 1) + (column - 1)));
  }
  friend bool operator==(const Screen&, const Screen&) = default;
};

using program_test::TraceEvent;

// Exit status, trace and events() as program_test gives them, and the shots.
struct RunResult : program_test::Run {
  std::map<std::string, Screen> shots;  // by WHEN: "end", "11000", ...
};

// `shots` are WHEN values ("end" or emulated ms); each is taken as .cells.
RunResult RunInfoview(const std::string& keys, const std::vector<std::string>& shots = {"end"},
                      const std::vector<std::string>& extra_options = {});

// Where the running test writes its files: a folder of its own in the build tree.
std::string ScratchDir();

}  // namespace infoview::test
