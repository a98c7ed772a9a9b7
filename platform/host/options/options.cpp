// The launcher's command line and the key script language.
//
// In:  argv (without argv[0]); the text of --keys.
// Out: LaunchOptions, or a message that names the first bad option or word.
// Everything is checked here, before the program starts, so that a typing
// error costs nothing but a message and exit status 2.
#include "platform/host/options/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/keys.h"

namespace pc::host {
namespace {

// A repeat count or a script beyond these is a typing error, not a wish.
constexpr std::uint32_t kMaxRepeat = 10000;
constexpr std::size_t kMaxScriptKeys = 100000;
constexpr std::uint64_t kMaxMs = 0xFFFFFFFFu;  // about 49 days of emulated time
constexpr std::uint64_t kMaxRecordFps = 240;

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A decimal number of 0..max; false on anything else (sign, space, overflow).
bool parse_count(std::string_view s, std::uint64_t max, std::uint64_t& out) {
  if (!all_digits(s)) return false;
  std::uint64_t v = 0;
  // All digits: from_chars takes them all, or fails on overflow.
  if (std::from_chars(s.data(), s.data() + s.size(), v).ec != std::errc() || v > max) return false;
  out = v;
  return true;
}

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

bool parse_key_word(std::string_view word, ScriptKey& key) {
  key.word = std::string(word);
  if (word == "ctrl-break") {
    key.ctrl_break = true;
    return true;
  }
  const std::optional<KeyPress> press = key_for_name(word);
  if (!press) return false;
  key.key = *press;
  return true;
}

bool parse_shot(std::string_view text, Shot& shot, std::string& error) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    error = "bad --shot " + quoted(text) + ": expected WHEN:FILE (WHEN in ms or 'end')";
    return false;
  }
  const std::string_view when = text.substr(0, colon);
  const std::string_view file = text.substr(colon + 1);
  if (when == "end") {
    shot.at_us.reset();
  } else {
    std::uint64_t ms = 0;
    if (!parse_count(when, kMaxMs, ms)) {
      error = "bad --shot time " + quoted(when) +
              ": expected milliseconds (a whole number from 0) or 'end'";
      return false;
    }
    shot.at_us = ms * 1000;
  }
  if (!shot_form(file)) {
    error = "bad --shot file " + quoted(file) +
            ": the name must end in .png, .txt, .cells, .bin or .xb";
    return false;
  }
  shot.file = std::string(file);
  return true;
}

// A decimal number within [kMinSpeed, kMaxSpeed]: slower than a hundredth
// shows nothing moving at all, faster than a thousandfold is more than the
// pace of any host can follow.
bool parse_speed(std::string_view text, double& speed) {
  if (text.empty()) return false;
  const std::string s(text);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v) || v < kMinSpeed || v > kMaxSpeed)
    return false;
  speed = v;
  return true;
}

// The entries of two exit status lists in the order of their numbers. An
// entry is a line "  N    text" and the lines indented deeper that continue it.
std::string exit_status_list(std::string_view own, std::string_view launcher) {
  std::vector<std::pair<long, std::string>> entries;
  for (std::string_view list : {own, launcher}) {
    while (!list.empty()) {
      const std::size_t eol = list.find('\n');
      const std::string_view line =
          list.substr(0, eol == std::string_view::npos ? list.size() : eol + 1);
      list.remove_prefix(line.size());
      if (line.starts_with("   ") && !entries.empty())
        entries.back().second += line;
      else
        entries.emplace_back(std::strtol(std::string(line).c_str(), nullptr, 10), line);
    }
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text;
  for (const auto& entry : entries) text += entry.second;
  return text;
}

// WxH, each side a whole number; the limits are check_record_size()'s.
bool parse_record_size(std::string_view text, RecordSize& size, std::string& error) {
  const std::size_t x = text.find('x');
  std::uint64_t w = 0, h = 0;
  if (x == std::string_view::npos || !parse_count(text.substr(0, x), 100000, w) ||
      !parse_count(text.substr(x + 1), 100000, h)) {
    error = "bad --record-size " + quoted(text) + ": expected WxH, e.g. 1440x1080";
    return false;
  }
  size = RecordSize{static_cast<int>(w), static_cast<int>(h)};
  if (const auto why = check_record_size(size)) {
    error = "bad --record-size " + quoted(text) + ": " + *why;
    return false;
  }
  return true;
}

}  // namespace

std::optional<ShotForm> shot_form(std::string_view file) {
  if (file.ends_with(".png")) return ShotForm::kPng;
  if (file.ends_with(".txt")) return ShotForm::kText;
  if (file.ends_with(".cells")) return ShotForm::kCells;
  if (file.ends_with(".bin")) return ShotForm::kBinaryText;
  if (file.ends_with(".xb")) return ShotForm::kXBin;
  return std::nullopt;
}

bool parse_key_script(std::string_view script, std::vector<ScriptKey>& out, std::string& error) {
  std::vector<ScriptKey> keys;
  std::optional<std::uint32_t> delay;
  std::string delay_word;
  std::size_t pos = 0;
  while (true) {
    while (pos < script.size() && (script[pos] == ' ' || script[pos] == '\t' ||
                                   script[pos] == '\n' || script[pos] == '\r'))
      ++pos;
    if (pos >= script.size()) break;
    std::size_t end = pos;
    while (end < script.size() && script[end] != ' ' && script[end] != '\t' &&
           script[end] != '\n' && script[end] != '\r')
      ++end;
    const std::string_view word = script.substr(pos, end - pos);
    pos = end;

    // +MS: the delay of the next key. A lone "+" is the plus key, and "+*N"
    // types it N times.
    if (word.size() > 1 && word[0] == '+' && word[1] != '*') {
      std::uint64_t ms = 0;
      if (!parse_count(word.substr(1), kMaxMs, ms)) {
        error = "bad delay " + quoted(word) +
                " in the key script: expected +MS, MS a whole number of milliseconds";
        return false;
      }
      if (delay) {
        error = "delay " + quoted(word) + " follows the delay " + quoted(delay_word) +
                " with no key between them";
        return false;
      }
      delay = static_cast<std::uint32_t>(ms);
      delay_word = std::string(word);
      continue;
    }

    // WORD*N: the key N times. A word without a count after its last '*' is a
    // key name on its own (so "*" is the star key).
    std::string_view name = word;
    std::uint64_t repeat = 1;
    const std::size_t star = word.rfind('*');
    if (star != std::string_view::npos && star > 0 && star + 1 < word.size() &&
        all_digits(word.substr(star + 1))) {
      name = word.substr(0, star);
      if (!parse_count(word.substr(star + 1), kMaxRepeat, repeat) || repeat == 0) {
        error =
            "bad repeat count in " + quoted(word) + ": expected 1 to " + std::to_string(kMaxRepeat);
        return false;
      }
    }
    ScriptKey key;
    if (!parse_key_word(name, key)) {
      error = "unknown key " + quoted(name) +
              " in the key script (keys: enter esc up down left right home end pgup pgdn ins "
              "del space tab backspace f1-f12 ctrl-break, or one printable character)";
      return false;
    }
    if (keys.size() + repeat > kMaxScriptKeys) {
      error = "the key script is too long at " + quoted(word) + ": at most " +
              std::to_string(kMaxScriptKeys) + " keys";
      return false;
    }
    // The delay belongs to the first of the repeated keys; the others follow
    // as the program looks for them.
    for (std::uint64_t i = 0; i < repeat; ++i) {
      keys.push_back(key);
      if (i == 0) keys.back().delay_ms = delay;
    }
    delay.reset();
  }
  if (delay) {
    error = "delay " + quoted(delay_word) + " at the end of the key script has no key after it";
    return false;
  }
  out.insert(out.end(), keys.begin(), keys.end());
  return true;
}

bool parse_options(int argc, const char* const* argv, LaunchOptions& out, std::string& error) {
  LaunchOptions o;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i] ? argv[i] : "";
    const std::size_t eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    const bool has_value = eq != std::string_view::npos;
    const std::string_view value = has_value ? arg.substr(eq + 1) : std::string_view();

    const auto needs_value = [&](std::string_view form) {
      if (has_value && !value.empty()) return true;
      error = "option " + std::string(name) + " needs a value: " + std::string(form);
      return false;
    };
    const auto takes_no_value = [&]() {
      if (!has_value) return true;
      error = "option " + std::string(name) + " takes no value (in " + quoted(arg) + ")";
      return false;
    };

    if (name == "--host") {
      if (!needs_value("--host=window|terminal|headless")) return false;
      if (std::find(std::begin(kKnownHosts), std::end(kKnownHosts), value) ==
          std::end(kKnownHosts)) {
        error = "unknown host " + quoted(value) + " (hosts: window, terminal, headless)";
        return false;
      }
      o.host = std::string(value);
    } else if (name == "--keys") {
      if (!has_value) {
        error = "option --keys needs a value: --keys=SCRIPT";
        return false;
      }
      if (!parse_key_script(value, o.keys, error)) return false;
    } else if (name == "--shot") {
      if (!needs_value("--shot=WHEN:FILE")) return false;
      Shot shot;
      if (!parse_shot(value, shot, error)) return false;
      o.shots.push_back(shot);
    } else if (name == "--audio") {
      if (!needs_value("--audio=FILE.wav")) return false;
      if (!value.ends_with(".wav")) {
        error = "bad --audio file " + quoted(value) + ": the name must end in .wav";
        return false;
      }
      o.audio_file = std::string(value);
    } else if (name == "--trace") {
      if (!needs_value("--trace=FILE")) return false;
      o.trace_file = std::string(value);
    } else if (name == "--record") {
      if (!needs_value("--record=FILE")) return false;
      if (!record_format(value)) {
        error = "bad --record file " + quoted(value) + ": the name must end in .gif, .mp4 or .webm";
        return false;
      }
      o.record_file = std::string(value);
    } else if (name == "--record-size") {
      if (!needs_value("--record-size=WxH")) return false;
      RecordSize size;
      if (!parse_record_size(value, size, error)) return false;
      o.record_size = size;
    } else if (name == "--record-fps") {
      if (!needs_value("--record-fps=N")) return false;
      std::uint64_t fps = 0;
      if (!parse_count(value, kMaxRecordFps, fps) || fps == 0) {
        error = "bad --record-fps " + quoted(value) + ": expected frames a second, 1 to " +
                std::to_string(kMaxRecordFps);
        return false;
      }
      o.record_fps = static_cast<int>(fps);
    } else if (name == "--speed") {
      if (!needs_value("--speed=N")) return false;
      if (!parse_speed(value, o.speed)) {
        error = "bad speed " + quoted(value) + ": expected a number from 0.01 to 1000";
        return false;
      }
    } else if (name == "--fullscreen") {
      if (!takes_no_value()) return false;
      o.fullscreen = true;
    } else if (name == "--colors") {
      if (!needs_value("--colors=auto|24bit|256|16")) return false;
      if (value == "auto")
        o.colours = TerminalColours::kAuto;
      else if (value == "24bit")
        o.colours = TerminalColours::kTrue;
      else if (value == "256")
        o.colours = TerminalColours::k256;
      else if (value == "16")
        o.colours = TerminalColours::k16;
      else {
        error = "unknown colour depth " + quoted(value) + " (--colors=auto|24bit|256|16)";
        return false;
      }
    } else if (name == "--picture") {
      if (!needs_value("--picture=blocks|chafa")) return false;
      if (value == "blocks")
        o.picture = TerminalPicture::kBlocks;
      else if (value == "chafa")
        o.picture = TerminalPicture::kChafa;
      else {
        error = "unknown picture style " + quoted(value) + " (--picture=blocks|chafa)";
        return false;
      }
    } else if (name == "--help") {
      if (!takes_no_value()) return false;
      o.help = true;
    } else if (name == "--version") {
      if (!takes_no_value()) return false;
      o.version = true;
    } else if (arg.starts_with("-")) {
      error = "unknown option " + quoted(arg);
      return false;
    } else {
      error = "unexpected argument " + quoted(arg) + " (the program takes only options)";
      return false;
    }
  }
  out = std::move(o);
  return true;
}

std::string usage_text(std::string_view program, std::string_view about,
                       std::string_view own_exit_statuses) {
  const std::string p(program);
  std::string text = "Usage: " + p + " [OPTIONS]\n\n";
  text +=
      about.empty() ? "Runs " + p + " on an emulated PC with a VGA card.\n" : std::string(about);
  text +=
      "\n"
      "Options:\n"
      "  --host=window|terminal|headless   where to show it; default: a window where a\n"
      "                       display can be reached, else the terminal where standard\n"
      "                       output is one that can address the cursor, else\n"
      "                       headless (a host passed over says why in one line)\n"
      "  --keys=SCRIPT        keys to type (see Key script below), with any host\n"
      "  --shot=WHEN:FILE     write the screen at emulated time WHEN (ms) or at 'end'\n"
      "                       (as the program left it); repeatable; FILE's ending picks\n"
      "                       the form: .png the picture (720x400 text, 320x200\n"
      "                       graphics), .txt the 25 text rows in UTF-8, .cells the\n"
      "                       4000 bytes of the text page (character, attribute);\n"
      "                       .bin the text page as binary text and .xb as XBin with\n"
      "                       the palette of that moment and the ROM font, both with\n"
      "                       a SAUCE record, for the art scene's viewers (text mode\n"
      "                       only: in the 256-colour mode they fail, status 4)\n"
      "  --audio=FILE.wav     write the speaker over the whole run (48 kHz, 16-bit\n"
      "                       mono), with any host\n"
      "  --trace=FILE         one JSON object a line: {\"t\": ms, \"ev\": ...} for keys\n"
      "                       typed and read, tones, mode sets and the exit\n"
      "  --record=FILE        record the run as FILE: .gif (640x480, 12 frames a\n"
      "                       second), .mp4 (H.264 and AAC) or .webm (VP9 and Opus),\n"
      "                       both 1440x1080; headless as fast as it encodes, else\n"
      "                       alongside the run\n"
      "  --record-size=WxH    the recording's picture size (even sides; the picture\n"
      "                       stays 4:3, with black bars when the size is not)\n"
      "  --record-fps=N       N frames a second, each the picture shown at its moment\n"
      "                       (default: every refresh, 70.086 a second; a GIF 12)\n"
      "  --speed=N            emulated time runs N times faster (window, terminal), N\n"
      "                       from 0.01 to 1000\n"
      "  --fullscreen         start the window fullscreen\n"
      "  --colors=auto|24bit|256|16   the terminal's colours; auto: what the\n"
      "                       terminal says it shows\n"
      "  --picture=blocks|chafa   how the terminal draws the 256-colour picture: half\n"
      "                       blocks (default), or chafa's finer symbols where built\n"
      "  --help               show this text\n"
      "  --version            show the version\n"
      "\n"
      "Output files are checked before the program starts (a file is made only when\n"
      "it is written); SIGINT, SIGTERM and SIGHUP end the run with them written.\n"
      "\n"
      "Keys:\n"
      "  F11, Alt+Enter       fullscreen on and off (window)\n"
      "  F12                  write a screenshot, " +
      p +
      "-0001.png and on, never\n"
      "                       overwriting, into the current folder (window)\n"
      "  Shift+F12            start or stop a recording, " +
      p +
      "-0001.mp4 and on, beside\n"
      "                       the screenshots (window; --record-size, --record-fps)\n"
      "  Ctrl+Pause           Ctrl-Break (window)\n"
      "  Ctrl-C               Ctrl-Break (terminal)\n"
      "  Ctrl-Z               stop the program, as job control does; fg goes on\n"
      "                       (terminal)\n"
      "Once the program has ended, the window shows its last screen until a key or\n"
      "a close; in the terminal, the last screen stays above the shell's prompt.\n"
      "\n"
      "Key script:\n"
      "Words separated by spaces. A key is enter esc up down left right home end\n"
      "pgup pgdn ins del space tab backspace f1-f12, ctrl-break, or one printable\n"
      "character. WORD*N types it N times. +MS makes the next key arrive MS ms of\n"
      "emulated time after the previous one (or the start), whether or not the\n"
      "program reads then; a key with no +MS arrives when the program next looks\n"
      "for a key and finds none waiting.\n"
      "Example: --keys='+46000 right enter down*3 esc'\n"
      "\n"
      "Exit status:\n" +
      exit_status_list(own_exit_statuses.empty() ? "  0    the program ended\n" : own_exit_statuses,
                       "  2    a bad option or key script word, or two outputs naming one\n"
                       "       file (nothing is run)\n"
                       "  3    a headless run waits for a key after its script is used up\n"
                       "  4    an output file cannot be written (before the run: nothing is\n"
                       "       run)\n"
                       "  5    the host asked for cannot run here (no display, no terminal\n"
                       "       with cursor addressing), or nothing can show the program and\n"
                       "       no keys or outputs were given (nothing is run)\n"
                       "  70   an internal error\n"
                       "  129  the run was ended by SIGHUP\n"
                       "  130  the window was closed (or destroyed, or its display lost), or\n"
                       "       the run ended by SIGINT, before the program ended\n"
                       "  143  the run was ended by SIGTERM\n");
  return text;
}

}  // namespace pc::host
