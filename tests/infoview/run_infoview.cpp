/*
 * Starts the built program headless with the key script as a --keys option and one numbered .cells
 * file per requested moment, then loads those files back into Screens that the result keys by
 * moment.
 */
#include "tests/infoview/run_infoview.h"

#include <algorithm>

#ifndef INFOVIEW_BINARY
#error "INFOVIEW_BINARY must name the infoview program"
#endif

namespace infoview::test {

std::string Screen::text(int column, int row, int length) const {
  std::string out;
  for (int i = 0; i < length; ++i) out += static_cast<char>(ch(column + i, row));
  return out;
}

std::string ScratchDir() { return program_test::scratch_dir(INFOVIEW_BINARY); }

RunResult RunInfoview(const std::string& keys, const std::vector<std::string>& shots,
                      const std::vector<std::string>& extra_options) {
  std::vector<std::string> options = {"--keys=" + keys};
  options.insert(options.end(), extra_options.begin(), extra_options.end());
  std::vector<program_test::Shot> files;
  for (std::size_t i = 0; i < shots.size(); ++i)
    files.push_back({shots[i], "shot" + std::to_string(i) + ".cells"});

  RunResult run{program_test::run_headless(INFOVIEW_BINARY, options, files), {}};
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const std::vector<std::uint8_t> bytes = run.file(files[i].file);
    Screen screen;
    // A file shorter than 4000 bytes yields no entry in shots, so a lookup can tell a failed shot
    // from a blank screen.
    if (bytes.size() < screen.bytes.size()) continue;
    std::copy_n(bytes.begin(), screen.bytes.size(), screen.bytes.begin());
    run.shots[shots[i]] = screen;
  }
  return run;
}

}  // namespace infoview::test
