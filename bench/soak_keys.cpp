// soak_keys: a random key script for a soak run of infoview.
//
//   soak_keys --seed=N --keys=N [--max-bytes=N] [--end=none|quit|break]
//
// Prints one script (the words of --keys=) of about N keys on standard
// output: the menu's arrows, Enter into the viewers, scrolling with Up and
// Down (often as WORD*N), Esc out of the viewers and into the quit prompt, and
// stray keys (letters, digits, punctuation, function and editing keys), some of
// them timed with +MS so that they arrive during the animations. The script
// follows the menu's states so that it never quits by accident: in the quit
// state (after Esc on the menu) it types no Enter until Left has brought the
// highlight back. At most ten timed keys follow one another, so the 15-key
// buffer never drops one and the states stay in step with the program.
//   --end=none   the script just stops: the run ends with exit status 3
//   --end=quit   it ends with the quit (Esc, Enter): exit status 0
//   --end=break  it ends with Ctrl-Break: exit status 255
// The script has at most N keys and the ending's (at most three more), stays
// under --max-bytes (default 120000, below the size of one command-line
// argument) and says how many keys it has on standard error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::vector<std::string> kStrayKeys = [] {
  std::vector<std::string> keys = {"space", "tab", "backspace", "home", "end", "pgup", "pgdn",
                                   "ins",   "del", "f1",        "f2",   "f3",  "f4",   "f5",
                                   "f6",    "f7",  "f8",        "f9",   "f10", "f11",  "f12"};
  for (char c = '!'; c <= '~'; ++c) keys.emplace_back(1, c);
  return keys;
}();

struct Generator {
  std::mt19937_64 rng;
  std::string script;
  std::uint64_t keys = 0;
  int timed_run = 0;  // timed keys in a row so far
  bool in_viewer = false;
  int selection = 1;       // the menu's Selection; 7 and up: the quit state
  std::uint64_t room = 1;  // keys still wanted: repeats are cut to it

  explicit Generator(std::uint64_t seed) : rng(seed) {}

  int below(int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); }

  void word(std::string_view w, int repeat = 1) {
    if (static_cast<std::uint64_t>(repeat) > room) repeat = static_cast<int>(room);
    if (repeat < 1) repeat = 1;
    // Now and then a key arrives at a time of its own, whatever the program does.
    if (repeat == 1 && timed_run < 10 && below(8) == 0) {
      script += '+' + std::to_string(below(1500)) + ' ';
      ++timed_run;
    } else {
      timed_run = 0;
    }
    script += w;
    if (repeat > 1) script += '*' + std::to_string(repeat);
    script += ' ';
    keys += static_cast<std::uint64_t>(repeat);
  }

  void stray() {
    const std::string& k =
        kStrayKeys[static_cast<std::size_t>(below(static_cast<int>(kStrayKeys.size())))];
    // "+*N" would read as a delay word: the plus key is typed one at a time.
    word(k, k != "+" && below(4) == 0 ? 1 + below(5) : 1);
  }

  void step_viewer() {
    const int r = below(100);
    if (r < 35) {
      word("down", 1 + below(60));
    } else if (r < 60) {
      word("up", 1 + below(60));
    } else if (r < 85) {
      stray();
    } else if (r < 93) {
      word(below(2) ? "left" : "right");
    } else if (r < 96) {
      word("enter");
    } else {
      word("esc");  // back to a fresh menu
      in_viewer = false;
      selection = 1;
    }
  }

  void left() {
    word("left");
    if (selection == 1)
      selection = 3;  // through 0
    else if (selection == 5)
      selection = 1;  // through 4: back on the items
    else
      --selection;
  }

  void step_menu() {
    const int r = below(100);
    if (selection >= 1 && selection <= 3) {
      if (r < 30) {
        left();
      } else if (r < 60) {
        word("right");
        selection = selection == 3 ? 1 : selection + 1;
      } else if (r < 75) {
        word("enter");
        in_viewer = true;
      } else if (r < 82) {
        word("esc");
        selection = 7;
      } else if (r < 88) {
        word(below(2) ? "up" : "down");
      } else {
        stray();
      }
      return;
    }
    // The quit state: Enter would end the program.
    if (r < 45) {
      left();
    } else if (r < 60 && selection < 40) {
      word("right");
      ++selection;
    } else if (r < 70) {
      word("esc");
      selection = 7;
    } else if (r < 80) {
      word(below(2) ? "up" : "down");
    } else {
      stray();
    }
  }

  void quit() {
    if (in_viewer) word("esc");
    if (selection <= 3 || in_viewer) word("esc");
    script += "enter";
    ++keys;
  }
};

bool number_option(std::string_view arg, std::string_view name, std::uint64_t& value) {
  if (!arg.starts_with(name)) return false;
  value = std::strtoull(std::string(arg.substr(name.size())).c_str(), nullptr, 10);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 1, want = 1000, max_bytes = 120000;
  std::string end = "none";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (number_option(arg, "--seed=", seed) || number_option(arg, "--keys=", want) ||
        number_option(arg, "--max-bytes=", max_bytes))
      continue;
    if (arg.starts_with("--end=")) {
      end = std::string(arg.substr(6));
      if (end == "none" || end == "quit" || end == "break") continue;
    }
    std::fprintf(stderr,
                 "usage: soak_keys --seed=N --keys=N [--max-bytes=N] [--end=none|quit|break]\n");
    return 2;
  }

  Generator g(seed);
  const std::size_t room = max_bytes > 64 ? max_bytes - 64 : 0;  // for the ending
  while (g.keys < want && g.script.size() < room) {
    g.room = want - g.keys;
    if (g.in_viewer)
      g.step_viewer();
    else
      g.step_menu();
  }
  if (end == "quit") {
    g.quit();
  } else if (end == "break") {
    g.script += "ctrl-break";
    ++g.keys;
  }
  while (!g.script.empty() && g.script.back() == ' ') g.script.pop_back();
  std::fwrite(g.script.data(), 1, g.script.size(), stdout);
  std::fprintf(stderr, "%llu\n", static_cast<unsigned long long>(g.keys));
  return 0;
}
