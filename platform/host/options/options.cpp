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
#include <type_traits>
#include <utility>

#include "platform/host/formats/file_endings.h"
#include "platform/host/formats/quoted.h"
#include "platform/host/formats/shot_form.h"

namespace pc::host {
namespace {

// Also keeps parse_shot()'s conversion to microseconds far inside 64 bits: the largest product is
// 4294967295 * 1000 = 4294967295000.
constexpr std::uint64_t kMaxMs = 0xFFFFFFFFu;  // about 49 days of emulated time
constexpr std::uint64_t kMaxRecordFps = 240;

// An empty string is refused too, so that "--shot=:a.png" or "--record-size=x1080" does not pass
// as a zero.
bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A decimal number of 0..max; false on anything else (sign, space, overflow).
bool parse_count(std::string_view s, std::uint64_t max, std::uint64_t& out) {
  // This test has to come first: from_chars stops at the first character that is no digit and
  // still reports success, so "12x" would count as 12.
  if (!all_digits(s)) return false;
  std::uint64_t v = 0;
  // All digits: from_chars takes them all, or fails on overflow.
  if (std::from_chars(s.data(), s.data() + s.size(), v).ec != std::errc() || v > max) return false;
  // Written only on success; after a failure the caller's variable still holds what it held
  // before.
  out = v;
  return true;
}

// "a|b|c" or "a, b, c": the names --host= takes, as its form and its message
// give them.
std::string joined(std::span<const std::string_view> names, std::string_view between) {
  // The separator goes in front of each name once there is text, so none trails: "auto" and "16"
  // with "|" give "auto|16", and an empty list gives an empty string.
  std::string text;
  for (std::string_view name : names) {
    if (!text.empty()) text += between;
    text += name;
  }
  return text;
}

// Whether an output's file name has one of the output's endings.
bool check_ending(const OptionRow& output, std::string_view file, std::string& error) {
  // A row without endings, such as --trace, takes any name; the test for that comes first because
  // there is no list to compare with.
  if (output.endings.empty() || ending_of(file, output.endings)) return true;
  error = "bad " + std::string(output.name) + " file " + quoted(file, kPathQuoteLimit) +
          ": the name must end in " + endings_text(output.endings);
  return false;
}

bool parse_shot(const OptionRow& output, std::string_view text, Shot& shot, std::string& error) {
  // The first colon splits the value, so the file name may hold further ones: "1500:a:b.png" is
  // the time 1500 and the file "a:b.png".
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    error = "bad --shot " + quoted(text) + ": expected WHEN:FILE (WHEN in ms or 'end')";
    return false;
  }
  const std::string_view when = text.substr(0, colon);
  const std::string_view file = text.substr(colon + 1);
  // The word is compared before any number is parsed; an empty at_us is how the rest of the
  // program tells the shot at the end from one at a moment, 0 included.
  if (when == "end") {
    shot.at_us.reset();
  } else {
    std::uint64_t ms = 0;
    if (!parse_count(when, kMaxMs, ms)) {
      error = "bad --shot time " + quoted(when) +
              ": expected milliseconds (a whole number from 0) or 'end'";
      return false;
    }
    // The command line counts in milliseconds, Shot in microseconds: "1500" is stored as 1500000.
    shot.at_us = ms * 1000;
  }
  // The time has been checked by now, so a value with both parts wrong is reported for its time.
  if (!check_ending(output, file, error)) return false;
  shot.file = std::string(file);
  return true;
}

// A decimal number within [kMinSpeed, kMaxSpeed]: slower than a hundredth
// shows nothing moving at all, faster than a thousandfold is more than the
// pace of any host can follow.
bool parse_speed(std::string_view text, double& speed) {
  if (text.empty()) return false;
  // strtod needs a terminating zero, which a string_view does not promise, hence the copy. It also
  // reads exponents, so "1e2" is a speed of 100.
  const std::string s(text);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // The end pointer must have reached the end of the copy, or "2x" would pass as 2. isfinite() is
  // needed for "nan", for which both range comparisons are false. The limits themselves are
  // accepted.
  if (end != s.c_str() + s.size() || !std::isfinite(v) || v < kMinSpeed || v > kMaxSpeed)
    return false;
  speed = v;
  return true;
}

// `line` (its start) and then `words`, wrapped at spaces to lines of at most
// `width` characters, each further line from column `indent`, onto `text`.
void append_wrapped(std::string& text, std::string line, std::string_view words, std::size_t indent,
                    std::size_t width) {
  // True while the current line has no word yet. It holds back both the break and the space, so a
  // word longer than the width is put on a line as it is instead of causing an empty line first.
  bool first_word = true;
  while (!words.empty()) {
    // Without a further space, find() gives npos: substr(0, npos) is then the whole rest, and
    // `words` becomes empty, which ends the loop after this word.
    const std::size_t space = words.find(' ');
    const std::string_view word = words.substr(0, space);
    words = space == std::string_view::npos ? std::string_view() : words.substr(space + 1);
    // The 1 is the space before the word. At a width of 68, a line of 60 characters still takes a
    // word of 7 (60 + 1 + 7 = 68), while one of 8 starts the next line.
    if (!first_word && line.size() + 1 + word.size() > width) {
      text += line + '\n';
      line.assign(indent, ' ');
      first_word = true;
    }
    if (!first_word) line += ' ';
    line += word;
    first_word = false;
  }
  // The line under way has not been written yet. This also ends `line` properly when `words` was
  // empty from the start.
  text += line + '\n';
}

// The exit status list: the entries of both lists in the order of their
// numbers, each "  N    meaning", the meaning in a column kStatusIndent in and
// wrapped at words to lines of at most kStatusLineWidth characters.
constexpr std::size_t kStatusIndent = 7, kStatusLineWidth = 68;
std::string exit_status_list(std::span<const ExitStatus> own,
                             std::span<const ExitStatus> launcher) {
  std::vector<ExitStatus> entries(own.begin(), own.end());
  entries.insert(entries.end(), launcher.begin(), launcher.end());
  // Being stable, the sort keeps the program's own entry ahead of the launcher's where both have
  // the same number.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ExitStatus& a, const ExitStatus& b) { return a.code < b.code; });
  std::string text;
  for (const ExitStatus& entry : entries) {
    std::string line = "  " + std::to_string(entry.code);
    // Pads to the meaning's column but leaves at least two spaces: "  2" (3 characters) grows to
    // 7, and a four-digit number (6 characters) to 8, which moves only its first line to the
    // right.
    line.resize(std::max(kStatusIndent, line.size() + 2), ' ');
    append_wrapped(text, line, entry.meaning, kStatusIndent, kStatusLineWidth);
  }
  return text;
}

// WxH, each side a whole number; the limits are check_record_size()'s.
bool parse_record_size(std::string_view text, RecordSize& size, std::string& error) {
  // The first 'x' splits the sides; a second one ends up in the height, where parse_count()
  // refuses it, so "1x2x3" is an error. The test for npos must stay ahead of the substr() calls,
  // since x + 1 would wrap to 0.
  const std::size_t x = text.find('x');
  std::uint64_t w = 0, h = 0;
  if (x == std::string_view::npos || !parse_count(text.substr(0, x), 100000, w) ||
      !parse_count(text.substr(x + 1), 100000, h)) {
    error = "bad --record-size " + quoted(text) + ": expected WxH, e.g. 1440x1080";
    return false;
  }
  // The bound of 100000 on both sides makes these casts lossless. A side of 0 gets this far, as
  // parse_count() accepts it, and is left to check_record_size().
  size = RecordSize{static_cast<int>(w), static_cast<int>(h)};
  if (const auto why = check_record_size(size)) {
    error = "bad --record-size " + quoted(text) + ": " + *why;
    return false;
  }
  return true;
}

// The setters of the option table.

// The outputs that name one file, kept in the member `File`.
template <std::string LaunchOptions::*File>
bool take_file(const OptionRow& self, std::string_view value, LaunchOptions& options,
               std::string& error) {
  // Checked before the member is set. Giving the option again replaces the earlier name, so a run
  // has at most one file of each such kind.
  if (!check_ending(self, value, error)) return false;
  options.*File = std::string(value);
  return true;
}
template <std::string LaunchOptions::*File>
void file_of(const LaunchOptions& options, std::vector<std::string>& out) {
  // An empty member means that the option was not given. The parser keeps this unambiguous by
  // refusing "--audio=" and its like, whose rows do not set empty_value.
  if (!(options.*File).empty()) out.push_back(options.*File);
}

bool take_shot(const OptionRow& self, std::string_view value, LaunchOptions& options,
               std::string& error) {
  Shot shot;
  if (!parse_shot(self, value, shot, error)) return false;
  // Appended, not replaced: this is what makes --shot repeatable, and shot_files() lists the files
  // in the order they were given, with a name given twice listed twice.
  options.shots.push_back(shot);
  return true;
}
void shot_files(const LaunchOptions& options, std::vector<std::string>& out) {
  for (const Shot& shot : options.shots) out.push_back(shot.file);
}

// A word of the row's choices (the parser checked it), as the enum in the
// same order.
template <auto Member>
bool take_choice(const OptionRow& self, std::string_view value, LaunchOptions& options,
                 std::string&) {
  using Enum = std::remove_cvref_t<decltype(options.*Member)>;
  // The position in `choices` is the enum's value: "256" is at index 2 of kColourWords, hence
  // k256. A word that is not in the list would give a value past the last enumerator, so
  // parse_options() must check it before calling this.
  const auto word = std::find(self.choices.begin(), self.choices.end(), value);
  options.*Member = static_cast<Enum>(word - self.choices.begin());
  return true;
}

// Can only switch a flag on. The value is ignored because the parser refuses one for such a row,
// even the empty one of "--help=".
template <bool LaunchOptions::*Flag>
bool take_flag(const OptionRow&, std::string_view, LaunchOptions& options, std::string&) {
  options.*Flag = true;
  return true;
}

bool take_host(const OptionRow&, std::string_view value, LaunchOptions& options, std::string&) {
  // Needs no check of its own: the row's choices are the host names, and the parser has compared
  // the value with them. Of several --host options the last one counts.
  options.host = std::string(value);
  return true;
}

bool take_keys(const OptionRow&, std::string_view value, LaunchOptions& options,
               std::string& error) {
  // Both --keys rows share this setter, and the parser reaches it through the first of them, so it
  // is the value that decides here between a file and a script.
  if (const std::optional<std::string_view> file = key_file_of(value)) {
    // An earlier --keys may already have left keys in the list, so whether this file held some
    // shows only in the growth of the list, not in its being empty.
    const std::size_t before = options.keys.size();
    if (!read_key_file(std::string(*file), options.keys, error, options.program_name)) return false;
    // A file without keys is no error here; its name is kept for why_no_keys(), should the run
    // come to wait for a key.
    if (options.keys.size() == before) options.keyless_file = std::string(*file);
    return true;
  }
  return parse_key_script(value, options.keys, error);
}

bool take_record_size(const OptionRow&, std::string_view value, LaunchOptions& options,
                      std::string& error) {
  RecordSize size;
  // Parsed into a local first, so record_size stays absent, meaning the format's default, unless
  // the whole value is good.
  if (!parse_record_size(value, size, error)) return false;
  options.record_size = size;
  return true;
}

bool take_record_fps(const OptionRow&, std::string_view value, LaunchOptions& options,
                     std::string& error) {
  std::uint64_t fps = 0;
  // parse_count() starts its range at 0, so zero frames a second has to be excluded separately:
  // "0" and "241" both end in the message, "1" and "240" are accepted.
  if (!parse_count(value, kMaxRecordFps, fps) || fps == 0) {
    error = "bad --record-fps " + quoted(value) + ": expected frames a second, 1 to " +
            std::to_string(kMaxRecordFps);
    return false;
  }
  options.record_fps = static_cast<int>(fps);
  return true;
}

bool take_speed(const OptionRow&, std::string_view value, LaunchOptions& options,
                std::string& error) {
  if (parse_speed(value, options.speed)) return true;
  // The range is written out in this text, not taken from kMinSpeed and kMaxSpeed; whoever changes
  // those must change it here and in the help of --speed.
  error = "bad speed " + quoted(value) + ": expected a number from 0.01 to 1000";
  return false;
}

constexpr std::string_view kAudioEndings[] = {".wav"};
constexpr std::string_view kColourWords[] = {"auto", "24bit", "256", "16"};
// take_choice() casts a word's index to the enum, so the lists must match. Here 4 words meet k16,
// which is 3, plus 1. This catches a word added without its enumerator, but not two words swapped,
// and a new last enumerator has to be named here in place of k16.
static_assert(std::size(kColourWords) == static_cast<std::size_t>(TerminalColours::k16) + 1);
constexpr std::string_view kPictureWords[] = {"auto", "blocks", "chafa", "sixel", "kitty"};
// The same check for the picture styles: 5 words against kKitty, which is 4, plus 1.
static_assert(std::size(kPictureWords) == static_cast<std::size_t>(TerminalPicture::kKitty) + 1);

// The options in --help's order. The --host row's choices are the host
// table's, given to option_table().
constexpr OptionRow kOptions[] = {
    {.name = "--host",
     .what = "host",
     .take = take_host,
     .help = "where to show it; default: a window where a display can be reached, else the "
             "terminal where standard output is one that can address the cursor, else headless "
             "(a host passed over says why in one line)"},
    {.name = "--keys",
     .value = "SCRIPT",
     .take = take_keys,
     .help = "keys to type (see Key script below), with any host",
     .empty_value = true},
    {.name = "--keys",
     .value = "@FILE",
     .take = take_keys,
     .help = "the key script in FILE, or the keys that a --trace file shows typed, typed again "
             "at their moments (see Key script below)",
     .empty_value = true},
    {.name = "--shot",
     .value = "WHEN:FILE",
     .take = take_shot,
     .help = "write the screen at emulated time WHEN (ms) or at 'end' (as the program left it); "
             "repeatable; FILE's ending picks the form: .png the picture (720x400 text, 320x200 "
             "graphics), .txt the 25 text rows in UTF-8, .cells the 4000 bytes of the text page "
             "(character, attribute); .bin the text page as binary text and .xb as XBin with "
             "the palette of that moment and the ROM font, both with a SAUCE record, for the "
             "art scene's viewers (all but .png hold the text page: in the 256-colour mode they "
             "fail, status 4)",
     .output = OutputKind::kShot,
     .endings = kShotEndings,
     .files = shot_files},
    {.name = "--audio",
     .value = "FILE.wav",
     .take = take_file<&LaunchOptions::audio_file>,
     .help = "write the speaker over the whole run (48 kHz, 16-bit mono), with any host",
     .output = OutputKind::kAudio,
     .endings = kAudioEndings,
     .files = file_of<&LaunchOptions::audio_file>},
    {.name = "--trace",
     .value = "FILE",
     .take = take_file<&LaunchOptions::trace_file>,
     .help = "one JSON object a line: {\"t\": ms, \"ev\": ...} for keys typed and read, tones, "
             "mode sets and the exit",
     .output = OutputKind::kTrace,
     .files = file_of<&LaunchOptions::trace_file>},
    {.name = "--record",
     .value = "FILE",
     .take = take_file<&LaunchOptions::record_file>,
     .help = "record the run as FILE: .gif (640x480, 12 frames a second), .mp4 (H.264 and AAC) "
             "or .webm (VP9 and Opus), both 1440x1080; headless as fast as it encodes, else "
             "alongside the run",
     .output = OutputKind::kRecording,
     .endings = kRecordEndings,
     .files = file_of<&LaunchOptions::record_file>},
    {.name = "--record-size",
     .value = "WxH",
     .take = take_record_size,
     .help = "the recording's picture size (even sides; the picture stays 4:3, with black bars "
             "when the size is not)"},
    {.name = "--record-fps",
     .value = "N",
     .take = take_record_fps,
     .help = "N frames a second, each the picture shown at its moment (default: every refresh, "
             "70.086 a second; a GIF 12)"},
    {.name = "--speed",
     .value = "N",
     .take = take_speed,
     .help = "emulated time runs N times faster (window, terminal), N from 0.01 to 1000"},
    {.name = "--fullscreen",
     .take = take_flag<&LaunchOptions::fullscreen>,
     .help = "start the window fullscreen"},
    {.name = "--colors",
     .choices = kColourWords,
     .what = "colour depth",
     .take = take_choice<&LaunchOptions::colours>,
     .help = "the terminal's colours; auto: what the terminal says it shows (COLORTERM, TERM), "
             "or none where NO_COLOR is set and not empty: the terminal's own colours, a light "
             "background in reverse video"},
    {.name = "--picture",
     .choices = kPictureWords,
     .what = "picture style",
     .take = take_choice<&LaunchOptions::picture>,
     .help = "how the terminal draws the pictures; auto (default): the 256-colour picture in "
             "the terminal's own pixels where it says it shows sixels or kitty graphics (in "
             "tmux, where it passes them through), else in half blocks; blocks: half blocks; "
             "chafa: chafa's finer symbols where built; sixel, kitty: the text mode too as "
             "pixels, in the ROM font"},
    {.name = "--help", .take = take_flag<&LaunchOptions::help>, .help = "show this text"},
    {.name = "--version", .take = take_flag<&LaunchOptions::version>, .help = "show the version"},
};

// The form of a row's value: its own, or its choices as "a|b|c".
std::string form_of(const OptionRow& row) {
  // An empty result is also a signal: parse_options() takes it to mean that the option accepts no
  // value.
  return row.choices.empty() ? std::string(row.value) : joined(row.choices, "|");
}

// An option as --help and the messages write it: "--shot=WHEN:FILE".
std::string with_form(const OptionRow& row) {
  // Only a row with a form gets the '=', so a flag is written as its bare name, "--help".
  const std::string form = form_of(row);
  return std::string(row.name) + (form.empty() ? "" : "=" + form);
}

// --help's options: each "  --name=FORM" and its paragraph from column
// kHelpColumn (or three spaces after a longer name), wrapped at words to
// lines of at most kHelpLineWidth characters.
constexpr std::size_t kHelpColumn = 23, kHelpLineWidth = 79;
std::string option_list(std::span<const OptionRow> rows) {
  std::string text;
  for (const OptionRow& row : rows) {
    std::string line = "  " + with_form(row);
    // "  --shot=WHEN:FILE" has 18 characters and gets 5 spaces to reach column 23; 20 characters
    // are the most that fit with three spaces. The --colors row, 28 characters with its choices,
    // starts its text at column 31, and its further lines return to column 23.
    line += line.size() + 3 <= kHelpColumn ? std::string(kHelpColumn - line.size(), ' ')
                                           : std::string(3, ' ');
    append_wrapped(text, line, row.help, kHelpColumn, kHelpLineWidth);
  }
  return text;
}

}  // namespace

std::vector<OptionRow> option_table(std::span<const std::string_view> hosts) {
  // A copy, because kOptions is constant and the --host row's choices are known only at run time.
  std::vector<OptionRow> rows(std::begin(kOptions), std::end(kOptions));
  // The --host row is recognised by its setter, not by its name. The row keeps only a span of the
  // caller's names, so those must outlive the returned table.
  for (OptionRow& row : rows)
    if (row.take == take_host) row.choices = hosts;
  return rows;
}

std::span<const OptionRow* const> output_table() {
  // Built on the first call and kept for the whole run. The pointers lead into kOptions, which
  // lives as long as the program; pointers into a table from option_table() would dangle once that
  // vector was gone.
  static const std::vector<const OptionRow*> outputs = [] {
    std::vector<const OptionRow*> rows;
    for (const OptionRow& row : kOptions)
      if (row.output) rows.push_back(&row);
    // The order wanted is OutputKind's, not that of --help, which lists --audio before --trace
    // while the enum has the trace first. Rows of the same kind would stay in the table's order.
    std::stable_sort(rows.begin(), rows.end(), [](const OptionRow* a, const OptionRow* b) {
      return *a->output < *b->output;
    });
    return rows;
  }();
  return outputs;
}

bool parse_options(int argc, const char* const* argv, std::span<const std::string_view> hosts,
                   LaunchOptions& out, std::string& error) {
  const std::vector<OptionRow> rows = option_table(hosts);
  // Options are gathered in a local, so a failure leaves `out` as it was. On success the local
  // replaces `out` entirely, which is why the program's name and version, set by the caller, are
  // carried over before the loop; take_keys() needs the name while parsing.
  LaunchOptions o;
  o.program_name = out.program_name;  // a trace of another program is refused
  o.program_version = out.program_version;
  for (int i = 0; i < argc; ++i) {
    // A null entry is read as an empty argument, which matches no row and is reported as
    // unexpected.
    const std::string_view arg = argv[i] ? argv[i] : "";
    // Only the first '=' separates, so a value may contain more: "--trace=a=b" has the value
    // "a=b". Without one, `name` is the whole argument. `has_value` keeps "--keys=" apart from
    // "--keys", which the empty `value` alone could not.
    const std::size_t eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    const bool has_value = eq != std::string_view::npos;
    const std::string_view value = has_value ? arg.substr(eq + 1) : std::string_view();

    // Names must match in full; abbreviations are not recognised. For --keys this finds the first
    // of two rows, which is enough because both have the same setter and the same empty_value.
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const OptionRow& r) { return r.name == name; });
    if (row == rows.end()) {
      error = arg.starts_with("-")
                  ? "unknown option " + quoted(arg)
                  : "unexpected argument " + quoted(arg) + " (the program takes only options)";
      return false;
    }
    // The checks from here on are what the setters rely on: a flag gets no value, other options
    // get one that is not empty unless the row allows it, and a row with choices gets one of its
    // words.
    if (form_of(*row).empty()) {
      if (has_value) {
        error = "option " + std::string(name) + " takes no value (in " + quoted(arg) + ")";
        return false;
      }
    } else if (!has_value || (value.empty() && !row->empty_value)) {
      // Every form of the option: "--keys=SCRIPT or --keys=@FILE".
      std::string forms;
      for (const OptionRow& r : rows)
        if (r.name == name) forms += (forms.empty() ? "" : " or ") + with_form(r);
      error = "option " + std::string(name) + " needs a value: " + forms;
      return false;
    } else if (!row->choices.empty() &&
               std::find(row->choices.begin(), row->choices.end(), value) == row->choices.end()) {
      error =
          "unknown " + std::string(row->what) + " " + quoted(value) + " (" + with_form(*row) + ")";
      return false;
    }
    // Setters run in the order of the arguments, so the last of a repeated single-valued option
    // wins. --help and --version do not stop the loop: a bad option after them still makes the
    // parse fail.
    if (!row->take(*row, value, o, error)) return false;
  }
  out = std::move(o);
  return true;
}

std::string why_no_keys(const LaunchOptions& options) {
  // Looks at keyless_file alone, not at `keys`. It stays set even if another --keys did supply
  // some, so the answer makes sense only for a run known to have none.
  if (!options.keyless_file.empty())
    return "the key file " + quoted(options.keyless_file, kPathQuoteLimit) + " holds no keys";
  return "no keys were given (--keys)";
}

std::string usage_text(std::string_view program, std::span<const std::string_view> hosts,
                       std::string_view about, std::span<const ExitStatus> own_exit_statuses) {
  // Stands in only when the program passes no entries of its own; a program that passes some must
  // include its own entry for 0 to have it listed. Static, so that the span made from it below
  // refers to lasting storage.
  static constexpr ExitStatus kProgramEnded[] = {{0, "the program ended"}};
  const std::string p(program);
  std::string text = "Usage: " + p + " [OPTIONS]\n\n";
  // `about` is inserted as it is, without wrapping, and should end in a newline as the default
  // sentence does: the "\n" that starts the options' heading then makes the blank line between
  // them.
  text +=
      about.empty() ? "Runs " + p + " on an emulated PC with a VGA card.\n" : std::string(about);
  text += "\nOptions:\n" + option_list(option_table(hosts));
  // Unlike the option list, this text is broken into lines by hand, so an edit must keep its own
  // line lengths and columns. The program's name is spliced in unwrapped, and a long one lengthens
  // its line.
  text +=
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
      "program next looks for a key and finds none waiting; @MS look:N KEY, when\n"
      "it looks for the Nth time at that moment. +MS stop or @MS stop, last, stops\n"
      "the run at that moment (status 3). A word that starts with a dot is packed,\n"
      "as the web page's links hold keys: .sc62wR.yhigE is @47597 right @49206\n"
      "enter (each key's delay in microseconds in base 36, its code, =N for its\n"
      "look; see the README).\n"
      "\n"
      "A trace given as --keys=@FILE types its keys again at their moments and\n"
      "looks (Ctrl-Break as Ctrl-Break), so that the run is the same frame for\n"
      "frame; a replayed run that was stopped (its window closed, a signal, no more\n"
      "keys) stops at the same moment. A trace names its program, and another\n"
      "program's is refused. A FILE named like a moment is written @./NAME.\n"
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
