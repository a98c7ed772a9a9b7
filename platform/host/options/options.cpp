// The launcher's command line (the key script's words: key_script.cpp).
//
// In:  argv (without argv[0]).
// Out: LaunchOptions, or a message that names the first bad option or word.
// Everything is checked here, before the program starts, so that a typing
// error costs nothing but a message and exit status 2.
#include "platform/host/options/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/host/formats/file_endings.h"
#include "platform/host/formats/quoted.h"
#include "platform/host/formats/shot_form.h"

namespace pc::host {
namespace {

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

// "a|b|c" or "a, b, c": the names --host= takes, as its form and its message
// give them.
std::string joined(std::span<const std::string_view> names, std::string_view between) {
  std::string text;
  for (std::string_view name : names) {
    if (!text.empty()) text += between;
    text += name;
  }
  return text;
}

// Whether an output's file name has one of the output's endings.
bool check_ending(const OutputOption& output, std::string_view file, std::string& error) {
  if (output.endings.empty() || ending_of(file, output.endings)) return true;
  error = "bad " + std::string(output.option) + " file " + quoted(file, kPathQuoteLimit) +
          ": the name must end in " + endings_text(output.endings);
  return false;
}

bool parse_shot(const OutputOption& output, std::string_view text, Shot& shot, std::string& error) {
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
  if (!check_ending(output, file, error)) return false;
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

// The exit status list: the entries of both lists in the order of their
// numbers, each "  N    meaning", the meaning in a column kStatusIndent in and
// wrapped at words to lines of at most kStatusLineWidth characters.
constexpr std::size_t kStatusIndent = 7, kStatusLineWidth = 68;
std::string exit_status_list(std::span<const ExitStatus> own,
                             std::span<const ExitStatus> launcher) {
  std::vector<ExitStatus> entries(own.begin(), own.end());
  entries.insert(entries.end(), launcher.begin(), launcher.end());
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ExitStatus& a, const ExitStatus& b) { return a.code < b.code; });
  std::string text;
  for (const ExitStatus& entry : entries) {
    std::string line = "  " + std::to_string(entry.code);
    line.resize(std::max(kStatusIndent, line.size() + 2), ' ');
    bool first_word = true;
    std::string_view rest = entry.meaning;
    while (!rest.empty()) {
      const std::size_t space = rest.find(' ');
      const std::string_view word = rest.substr(0, space);
      rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
      if (!first_word && line.size() + 1 + word.size() > kStatusLineWidth) {
        text += line + '\n';
        line.assign(kStatusIndent, ' ');
        first_word = true;
      }
      if (!first_word) line += ' ';
      line += word;
      first_word = false;
    }
    text += line + '\n';
  }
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

// The rows of the outputs that name one file, kept in the member `File`.
template <std::string LaunchOptions::*File>
bool take_file(const OutputOption& self, std::string_view value, LaunchOptions& options,
               std::string& error) {
  if (!check_ending(self, value, error)) return false;
  options.*File = std::string(value);
  return true;
}
template <std::string LaunchOptions::*File>
void file_of(const LaunchOptions& options, std::vector<std::string>& out) {
  if (!(options.*File).empty()) out.push_back(options.*File);
}

bool take_shot(const OutputOption& self, std::string_view value, LaunchOptions& options,
               std::string& error) {
  Shot shot;
  if (!parse_shot(self, value, shot, error)) return false;
  options.shots.push_back(shot);
  return true;
}
void shot_files(const LaunchOptions& options, std::vector<std::string>& out) {
  for (const Shot& shot : options.shots) out.push_back(shot.file);
}

constexpr std::span<const std::string_view> kAnyName{};
constexpr std::string_view kAudioEndings[] = {".wav"};

constexpr OutputOption kOutputTable[] = {
    {OutputKind::kShot, "--shot", "WHEN:FILE", kShotEndings, take_shot, shot_files},
    {OutputKind::kTrace, "--trace", "FILE", kAnyName, take_file<&LaunchOptions::trace_file>,
     file_of<&LaunchOptions::trace_file>},
    {OutputKind::kAudio, "--audio", "FILE.wav", kAudioEndings,
     take_file<&LaunchOptions::audio_file>, file_of<&LaunchOptions::audio_file>},
    {OutputKind::kRecording, "--record", "FILE", kRecordEndings,
     take_file<&LaunchOptions::record_file>, file_of<&LaunchOptions::record_file>},
};

}  // namespace

std::span<const OutputOption> output_table() { return kOutputTable; }

bool parse_options(int argc, const char* const* argv, std::span<const std::string_view> hosts,
                   LaunchOptions& out, std::string& error) {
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

    const auto output = std::find_if(kOutputTable, std::end(kOutputTable),
                                     [&](const OutputOption& row) { return row.option == name; });
    if (output != std::end(kOutputTable)) {
      if (!needs_value(std::string(output->option) + "=" + std::string(output->value)))
        return false;
      if (!output->take(*output, value, o, error)) return false;
    } else if (name == "--host") {
      if (!needs_value("--host=" + joined(hosts, "|"))) return false;
      if (std::find(hosts.begin(), hosts.end(), value) == hosts.end()) {
        error = "unknown host " + quoted(value) + " (hosts: " + joined(hosts, ", ") + ")";
        return false;
      }
      o.host = std::string(value);
    } else if (name == "--keys") {
      if (!has_value) {
        error = "option --keys needs a value: --keys=SCRIPT or --keys=@FILE";
        return false;
      }
      if (const std::optional<std::string_view> file = key_file_of(value)) {
        if (!read_key_file(std::string(*file), o.keys, error)) return false;
      } else if (!parse_key_script(value, o.keys, error)) {
        return false;
      }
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
      if (!needs_value("--picture=auto|blocks|chafa|sixel|kitty")) return false;
      if (value == "auto")
        o.picture = TerminalPicture::kAuto;
      else if (value == "blocks")
        o.picture = TerminalPicture::kBlocks;
      else if (value == "chafa")
        o.picture = TerminalPicture::kChafa;
      else if (value == "sixel")
        o.picture = TerminalPicture::kSixel;
      else if (value == "kitty")
        o.picture = TerminalPicture::kKitty;
      else {
        error =
            "unknown picture style " + quoted(value) + " (--picture=auto|blocks|chafa|sixel|kitty)";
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

std::string usage_text(std::string_view program, std::span<const std::string_view> hosts,
                       std::string_view about, std::span<const ExitStatus> own_exit_statuses) {
  static constexpr ExitStatus kProgramEnded[] = {{0, "the program ended"}};
  const std::string p(program);
  std::string text = "Usage: " + p + " [OPTIONS]\n\n";
  text +=
      about.empty() ? "Runs " + p + " on an emulated PC with a VGA card.\n" : std::string(about);
  text +=
      "\n"
      "Options:\n"
      "  --host=" +
      joined(hosts, "|") +
      "   where to show it; default: a window where a\n"
      "                       display can be reached, else the terminal where standard\n"
      "                       output is one that can address the cursor, else\n"
      "                       headless (a host passed over says why in one line)\n"
      "  --keys=SCRIPT        keys to type (see Key script below), with any host\n"
      "  --keys=@FILE         the key script in FILE, or the keys that a --trace file\n"
      "                       shows typed, typed again at their moments (see Key\n"
      "                       script below)\n"
      "  --shot=WHEN:FILE     write the screen at emulated time WHEN (ms) or at 'end'\n"
      "                       (as the program left it); repeatable; FILE's ending picks\n"
      "                       the form: .png the picture (720x400 text, 320x200\n"
      "                       graphics), .txt the 25 text rows in UTF-8, .cells the\n"
      "                       4000 bytes of the text page (character, attribute);\n"
      "                       .bin the text page as binary text and .xb as XBin with\n"
      "                       the palette of that moment and the ROM font, both with\n"
      "                       a SAUCE record, for the art scene's viewers (all but\n"
      "                       .png hold the text page: in the 256-colour mode they\n"
      "                       fail, status 4)\n"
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
      "                       terminal says it shows (COLORTERM, TERM), or none where\n"
      "                       NO_COLOR is set and not empty: the terminal's own\n"
      "                       colours, a light background in reverse video\n"
      "  --picture=auto|blocks|chafa|sixel|kitty   how the terminal draws the\n"
      "                       pictures; auto (default): the 256-colour picture in\n"
      "                       the terminal's own pixels where it says it shows sixels\n"
      "                       or kitty graphics (in tmux, where it passes them\n"
      "                       through), else in half blocks; blocks: half blocks;\n"
      "                       chafa: chafa's finer symbols where built; sixel, kitty:\n"
      "                       the text mode too as pixels, in the ROM font\n"
      "  --help               show this text\n"
      "  --version            show the version\n"
      "\n"
      "Output files are checked before the program starts (a file is made only when\n"
      "it is written, and replaces an earlier one only once whole; the trace is\n"
      "written a line at a time); SIGINT, SIGTERM and SIGHUP end the run with them\n"
      "written.\n"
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
      "pgup pgdn ins del space tab backspace f1-f12, ctrl-break, one printable\n"
      "character, or 0xSSCC: the key's BIOS code, scan code SS and character CC in\n"
      "hex (0x1E01 is Ctrl+A). WORD*N types it N times. +MS makes the next key\n"
      "arrive MS ms of emulated time after the previous one (or the start), @MS at\n"
      "the moment MS ms after the start, whether or not the program reads then (MS\n"
      "with up to three decimals); a key with no +MS or @MS arrives when the\n"
      "program next looks for a key and finds none waiting. +MS stop or @MS stop,\n"
      "last, stops the run at that moment (status 3). A word that starts with a\n"
      "dot is packed, as the web page's links hold keys: .sc62wR.yhigE is\n"
      "@47597 right @49206 enter (each key's delay in microseconds in base 36, and\n"
      "its code; see the README).\n"
      "\n"
      "A trace given as --keys=@FILE types its keys again at their moments\n"
      "(Ctrl-Break as Ctrl-Break), so that the run is the same frame for frame; a\n"
      "replayed run that was stopped (its window closed, a signal, no more keys)\n"
      "stops at the same moment. A FILE named like a moment is written @./NAME.\n"
      "\n"
      "Example: --keys='+46000 right enter down*3 esc'\n"
      "Example: --host=headless --keys=@run.jsonl --record=run.mp4 (a video of the\n"
      "run that --trace=run.jsonl wrote)\n"
      "\n"
      "Exit status:\n" +
      exit_status_list(own_exit_statuses.empty() ? std::span<const ExitStatus>(kProgramEnded)
                                                 : own_exit_statuses,
                       kLauncherExitStatuses);
  return text;
}

}  // namespace pc::host
