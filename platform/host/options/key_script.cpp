// Key script words, key script files and traces -> ScriptKeys.
//
// In:  the text of --keys, or the file that --keys=@FILE names.
// Out: the keys with their moments, or a message that names the first bad
// word or line. Everything is checked before the program starts, so that a
// typing error costs nothing but a message and exit status 2; a moment before
// the previous key's is such an error wherever the script makes it certain.
#include "platform/host/options/key_script.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/exit_status.h"
#include "platform/host/formats/exact_ms.h"
#include "platform/host/formats/quoted.h"
#include "platform/host/formats/trace_reader.h"
#include "platform/keys.h"

namespace pc::host {
namespace {

// A repeat count or a script beyond these is a typing error, not a wish.
constexpr std::uint32_t kMaxRepeat = 10000;
constexpr std::size_t kMaxScriptKeys = 100000;
// A look beyond this within one moment is no program's.
constexpr std::int64_t kMaxLook = 1'000'000'000;
constexpr std::string_view kLookPrefix = "look:";
// A key file beyond this is not one (a trace of days holds far less).
constexpr std::size_t kMaxKeyFileBytes = 64u << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr std::string_view kKeyWords =
    "keys: enter esc up down left right home end pgup pgdn ins del space tab backspace f1-f12 "
    "ctrl-break, one printable character, or 0xSSCC (scan code and character in hex)";

// The events a trace holds; a line of any other is no line of a trace.
// "moment": where the page's saved trace of a run stood (the moment of its link).
constexpr std::string_view kTraceEvents[] = {"program",  "key-typed", "key-read", "tone-on",
                                             "tone-off", "mode",      "exit",     "moment"};

std::string trace_event_list() {
  std::string list;
  for (const std::string_view ev : kTraceEvents) (list += list.empty() ? "" : ", ") += ev;
  return list;
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A decimal number as people write one: a sign, digits with a point, an
// exponent ("5000", "-5", "5.1234", "1e9", ".5").
bool looks_like_number(std::string_view s) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - from;
  };
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  std::size_t mantissa = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    if (digits() == 0) return false;
  }
  return i == s.size();
}

// 0xSSCC: four hex digits, the scan code high.
std::optional<KeyPress> parse_code_word(std::string_view word) {
  if (word.size() != 6 || word[0] != '0' || (word[1] != 'x' && word[1] != 'X')) return std::nullopt;
  unsigned code = 0;
  const auto [end, ec] = std::from_chars(word.data() + 2, word.data() + 6, code, 16);
  if (ec != std::errc() || end != word.data() + 6) return std::nullopt;
  return KeyPress{static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8)};
}

// A key word (no repeat, no moment) -> the key; false with `error` when it is
// none.
bool parse_key_word(std::string_view word, ScriptKey& key, std::string& error) {
  key.word = std::string(word);
  if (word == "ctrl-break") {
    key.ctrl_break = true;
    return true;
  }
  if (word == "stop") {
    key.stop = true;
    return true;
  }
  if (const std::optional<KeyPress> press = key_for_name(word)) {
    key.key = *press;
    return true;
  }
  if (const std::optional<KeyPress> press = parse_code_word(word)) {
    if (*press == KeyPress{0, 0}) {
      error = quoted(word) + " is the code that Ctrl-Break leaves in the buffer: write ctrl-break";
      return false;
    }
    key.key = *press;
    return true;
  }
  error = "unknown key " + quoted(word) + " in the key script (" + std::string(kKeyWords) + ")";
  return false;
}

// The earliest moment at which the last of `keys` can arrive: its own
// moment, the sum of delays since one, or (for keys that wait for the
// program) the moment of the key before it.
Micros earliest_arrival(const std::vector<ScriptKey>& keys) {
  Micros at = 0;
  for (const ScriptKey& k : keys) {
    if (k.at_us)
      at = *k.at_us;
    else if (k.delay_us)
      at += *k.delay_us;
  }
  return at;
}

// Reads at most kMaxKeyFileBytes of `file`; false with `error` naming it.
bool read_whole_file(const std::string& file, std::string& text, std::string& error) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file.c_str(), "rb"),
                                                          std::fclose);
  if (!f) {
    error = "cannot read the key file " + file + ": " + std::strerror(errno);
    return false;
  }
  text.clear();
  char buf[65536];
  for (;;) {
    const std::size_t got = std::fread(buf, 1, sizeof buf, f.get());
    text.append(buf, got);
    if (text.size() > kMaxKeyFileBytes) {
      error = "the key file " + file + " is too long: at most " +
              std::to_string(kMaxKeyFileBytes >> 20) + " MiB";
      return false;
    }
    if (got < sizeof buf) break;
  }
  if (std::ferror(f.get())) {
    error = "cannot read the key file " + file + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// N of look:N, 1 to kMaxLook; nullopt when it is none.
std::optional<int> parse_look(std::string_view digits) {
  std::int64_t n = 0;
  if (!all_digits(digits) || digits.size() > 10 ||
      std::from_chars(digits.data(), digits.data() + digits.size(), n).ec != std::errc() || n < 1 ||
      n > kMaxLook)
    return std::nullopt;
  return static_cast<int>(n);
}

// ---- Packed words: the keys of a link ----
//
// ".ITEM.ITEM...": each ITEM is [DELAY] CODE [=LOOK] [,COUNT], DELAY the microseconds
// after the previous key's moment in base 36 (0-9 a-z; none: the same
// moment), CODE the key, LOOK (=N) the program's look for a key at which it
// comes (look:N), COUNT (2 or more) the item repeated, each DELAY after the
// one before. "=WORD" is a word of the key script on its own, passed
// through as written. Only letters, digits and "._,-=" are used, so a link
// holds it as it is and a shell takes it unquoted.

// The codes of the keys a person types most.
constexpr std::pair<std::string_view, std::string_view> kPackedCodes[] = {
    {"U", "up"},         {"D", "down"},  {"L", "left"},  {"R", "right"},     {"E", "enter"},
    {"X", "esc"},        {"S", "space"}, {"T", "tab"},   {"B", "backspace"}, {"H", "home"},
    {"N", "end"},        {"P", "pgup"},  {"Q", "pgdn"},  {"I", "ins"},       {"K", "del"},
    {"C", "ctrl-break"}, {"F1", "f1"},   {"F2", "f2"},   {"F3", "f3"},       {"F4", "f4"},
    {"F5", "f5"},        {"F6", "f6"},   {"F7", "f7"},   {"F8", "f8"},       {"F9", "f9"},
    {"F10", "f10"},      {"F11", "f11"}, {"F12", "f12"},
};

bool append_key_script(std::string_view script, std::vector<ScriptKey>& keys, std::string& error);

bool is_packed_word(std::string_view word) {
  return word.size() > 1 && word[0] == '.' && word[1] != '*';
}

int base36_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

bool hex_digits(std::string_view s, unsigned& value) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 16);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// An item's CODE -> its key; false when it is none.
bool packed_key(std::string_view code, ScriptKey& key) {
  std::string name;
  for (const auto& [c, word] : kPackedCodes)
    if (code == c) name = word;
  unsigned value = 0;
  if (!name.empty()) {
  } else if (code.size() == 2 && code[0] == '_' &&
             std::isalnum(static_cast<unsigned char>(code[1]))) {
    name = code.substr(1);
  } else if (code.size() == 3 && code[0] == '-' && hex_digits(code.substr(1), value) &&
             value > 0x20 && value < 0x7F) {
    name = std::string(1, static_cast<char>(value));
  } else if (code.size() == 5 && code[0] == '-' && hex_digits(code.substr(1), value) &&
             value != 0) {
    key.key =
        KeyPress{static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
    key.word = key_word(key);
    return true;
  } else {
    return false;
  }
  std::string ignored;
  return parse_key_word(name, key, ignored) && !key.stop;
}

// Appends the keys of a packed word, each at its moment from `earliest` on.
bool append_packed_word(std::string_view word, std::vector<ScriptKey>& keys, Micros& earliest,
                        std::string& error) {
  constexpr Micros kLastMoment = (kMaxExactMs + 1) * 1000 - 1;
  std::string_view rest = word.substr(1);
  for (bool last = false; !last;) {
    const std::size_t dot = rest.find('.');
    const std::string_view item = rest.substr(0, dot);
    last = dot == std::string_view::npos;
    if (!last) rest = rest.substr(dot + 1);
    const auto bad = [&](const std::string& why) {
      error =
          "bad item " + quoted(item) + " in the packed word " +
          quoted(word.size() > 60 ? std::string(word.substr(0, 60)) + "..." : std::string(word)) +
          ": " + why;
      return false;
    };
    if (item.empty()) return bad("an empty item (two dots)");
    if (item[0] == '=') {
      if (!append_key_script(item.substr(1), keys, error)) return false;
      earliest = earliest_arrival(keys);
      continue;
    }
    std::size_t pos = 0;
    Micros delay = 0;
    for (; pos < item.size() && base36_digit(item[pos]) >= 0; ++pos) {
      delay = delay * 36 + static_cast<Micros>(base36_digit(item[pos]));
      if (delay > kLastMoment) return bad("a delay past the last moment (49 days)");
    }
    std::string_view code = item.substr(pos);
    std::uint64_t count = 1;
    if (const std::size_t comma = code.find(','); comma != std::string_view::npos) {
      const std::string_view digits = code.substr(comma + 1);
      code = code.substr(0, comma);
      if (!all_digits(digits) ||
          std::from_chars(digits.data(), digits.data() + digits.size(), count).ec != std::errc() ||
          count < 2 || count > kMaxRepeat)
        return bad("expected ,N after the key, N from 2 to " + std::to_string(kMaxRepeat));
    }
    // =N: the key comes at the program's Nth look for a key in its moment.
    int look = 0;
    if (const std::size_t eq = code.find('='); eq != std::string_view::npos) {
      const std::optional<int> n = parse_look(code.substr(eq + 1));
      if (!n) return bad("expected =N after the key, N from 1 to " + std::to_string(kMaxLook));
      look = *n;
      code = code.substr(0, eq);
    }
    ScriptKey key;
    if (!packed_key(code, key))
      return bad(
          "expected a key's code (U D L R E X S T B H N P Q I K C F1-F12, _c for a letter "
          "or digit c, -HH for a character by its code, -SSCC for a key by its BIOS code)");
    if (keys.size() + count > kMaxScriptKeys)
      return bad("the key script is too long: at most " + std::to_string(kMaxScriptKeys) + " keys");
    for (std::uint64_t i = 0; i < count; ++i) {
      if (earliest + delay > kLastMoment) return bad("a moment past the last one (49 days)");
      earliest += delay;
      keys.push_back(key);
      keys.back().at_us = earliest;
      keys.back().look = look;
    }
  }
  return true;
}

// parse_key_script's words, appended to `keys` (left half-made on an error).
bool append_key_script(std::string_view script, std::vector<ScriptKey>& keys, std::string& error) {
  // The moment the last key can arrive at, kept as keys are added.
  Micros earliest = earliest_arrival(keys);
  // The moment word (+MS or @MS) waiting for its key, as written.
  std::optional<Micros> delay, at;
  std::string timing_word;
  int look = 0;  // N of a look:N after the moment word
  std::size_t pos = 0;
  while (true) {
    while (pos < script.size() && is_space(script[pos])) ++pos;
    if (pos >= script.size()) break;
    std::size_t end = pos;
    while (end < script.size() && !is_space(script[end])) ++end;
    const std::string_view word = script.substr(pos, end - pos);
    pos = end;

    if (!keys.empty() && keys.back().stop) {
      error = "the key script goes on after its stop, at " + quoted(word);
      return false;
    }

    // +MS and @MS: the timing of the next key. A lone "+" or "@" is that
    // character's key, and "+*N" types it N times.
    if (word.size() > 1 && (word[0] == '+' || word[0] == '@') && word[1] != '*') {
      const bool absolute = word[0] == '@';
      Micros us = 0;
      if (!parse_exact_ms(word.substr(1), us)) {
        error = std::string(absolute ? "bad moment " : "bad delay ") + quoted(word) +
                " in the key script: " +
                (exact_ms_too_large(word.substr(1))
                     ? exact_ms_limit_text()
                     : std::string("expected ") + (absolute ? "@MS" : "+MS") +
                           ", MS milliseconds with at most three decimals");
        return false;
      }
      if (delay || at) {
        error = quoted(word) + " follows " + quoted(timing_word) + " with no key between them";
        return false;
      }
      if (absolute) {
        if (us < earliest) {
          error = "the moment " + quoted(word) + " is earlier than the previous key's (" +
                  exact_ms_text(earliest) + " ms)";
          return false;
        }
        at = us;
      } else {
        delay = us;
      }
      timing_word = std::string(word);
      continue;
    }

    // look:N: the moment's key comes at the program's Nth look for a key there.
    if (word.starts_with(kLookPrefix)) {
      const std::optional<int> n = parse_look(word.substr(kLookPrefix.size()));
      if (!n) {
        error = "bad look " + quoted(word) + " in the key script: expected look:N, N from 1 to " +
                std::to_string(kMaxLook);
        return false;
      }
      if (!delay && !at) {
        error = quoted(word) + " has no moment before it: write @MS look:N KEY";
        return false;
      }
      if (look != 0) {
        error = quoted(word) + " follows " + quoted(look_word(look)) + " with no key between them";
        return false;
      }
      look = *n;
      continue;
    }

    // WORD*N: the key N times. A word without a count after its last '*' is a
    // key name on its own (so "*" is the star key).
    if (is_packed_word(word)) {
      if (delay || at) {
        error = quoted(word) + " follows " + quoted(timing_word) +
                ": a packed word holds the moments of its keys";
        return false;
      }
      if (!append_packed_word(word, keys, earliest, error)) return false;
      continue;
    }

    std::string_view name = word;
    std::uint64_t repeat = 1;
    const std::size_t star = word.rfind('*');
    if (star != std::string_view::npos && star > 0 && star + 1 < word.size() &&
        all_digits(word.substr(star + 1))) {
      name = word.substr(0, star);
      const std::string_view count = word.substr(star + 1);
      if (std::from_chars(count.data(), count.data() + count.size(), repeat).ec != std::errc() ||
          repeat == 0 || repeat > kMaxRepeat) {
        error =
            "bad repeat count in " + quoted(word) + ": expected 1 to " + std::to_string(kMaxRepeat);
        return false;
      }
    }
    ScriptKey key;
    if (!parse_key_word(name, key, error)) return false;
    if (key.stop && look != 0) {
      error = quoted(word) + " comes at its moment, not at a look: write +MS stop or @MS stop";
      return false;
    }
    if (key.stop && (repeat != 1 || (!delay && !at))) {
      error = quoted(word) +
              (repeat != 1 ? " repeats the stop" : " has no moment: write +MS stop or @MS stop");
      return false;
    }
    if (keys.size() + repeat > kMaxScriptKeys) {
      error = "the key script is too long at " + quoted(word) + ": at most " +
              std::to_string(kMaxScriptKeys) + " keys";
      return false;
    }
    // The timing belongs to the first of the repeated keys; the others follow
    // as the program looks for them.
    for (std::uint64_t i = 0; i < repeat; ++i) {
      keys.push_back(key);
      if (i == 0) {
        keys.back().delay_us = delay;
        keys.back().at_us = at;
        keys.back().look = look;
      }
    }
    if (at)
      earliest = *at;
    else if (delay)
      earliest += *delay;
    delay.reset();
    at.reset();
    look = 0;
  }
  if (delay || at) {
    error = quoted(timing_word) + " at the end of the key script has no key after it";
    return false;
  }
  return true;
}

}  // namespace

bool parse_key_script(std::string_view script, std::vector<ScriptKey>& out, std::string& error) {
  const std::size_t before = out.size();
  if (append_key_script(script, out, error)) return true;
  out.erase(out.begin() + static_cast<std::ptrdiff_t>(before), out.end());
  return false;
}

bool keys_from_trace(std::string_view text, std::vector<ScriptKey>& out, std::string& error,
                     std::string_view program) {
  std::vector<ScriptKey> keys = out;
  Micros earliest = earliest_arrival(keys);
  bool exited = false;
  bool first_event = true;
  std::size_t line_number = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    const auto at_line = [&] { return "line " + std::to_string(line_number) + ": "; };
    if (std::all_of(line.begin(), line.end(), is_space)) continue;

    TraceEvent event;
    std::string why;
    if (!parse_trace_line(line, event, why)) {
      error = at_line() + "not a trace event (" + why + ")";
      return false;
    }
    if (exited) {
      error = at_line() + "an event after the exit";
      return false;
    }
    const bool first = std::exchange(first_event, false);
    if (event.ev == "program") {
      // The program that made the trace: its keys mean nothing to another.
      const std::optional<std::string> name = event.text("name");
      if (!name || !first) {
        error = at_line() + (name ? "the program named after the run's first events"
                                  : "a program event without its name");
        return false;
      }
      if (!program.empty() && *name != program) {
        error = at_line() + "a trace of " + quoted(*name) + ", not of " + std::string(program);
        return false;
      }
      continue;
    }
    if (event.ev == "exit") {
      exited = true;
      const std::optional<std::int64_t> code = event.field("code");
      if (!code) {
        error = at_line() + "an exit without its code";
        return false;
      }
      // The programs' own ends (0, and 255 after Ctrl-Break) come again by
      // themselves, and a later --keys may go on from there. Any other exit
      // stopped the run from outside (a signal, a closed window, no more
      // keys): the replay stops at its moment too.
      if (*code == 0 || *code == kExitCtrlBreak) continue;
    } else if (std::find(std::begin(kTraceEvents), std::end(kTraceEvents), event.ev) ==
               std::end(kTraceEvents)) {
      error =
          at_line() + "unknown event " + quoted(event.ev) + " (events: " + trace_event_list() + ")";
      return false;
    } else if (event.ev != "key-typed") {
      continue;
    }
    if (event.t_us < earliest) {
      error = at_line() + "the moment " + exact_ms_text(event.t_us) +
              " ms is earlier than the previous key's (" + exact_ms_text(earliest) + " ms)";
      return false;
    }
    if (!keys.empty() && keys.back().stop) {
      error = at_line() + "a key after the key script's stop";
      return false;
    }
    ScriptKey key;
    key.at_us = event.t_us;
    key.waits_for_room = true;
    if (event.ev == "exit") {
      key.stop = true;
      key.word = "stop";
    } else {
      const std::optional<std::int64_t> ch = event.field("ch"), scan = event.field("scan");
      if (!ch || !scan || *ch < 0 || *ch > 0xFF || *scan < 0 || *scan > 0xFF) {
        error = at_line() + "a typed key without its ch and scan (0 to 255)";
        return false;
      }
      const KeyPress press{static_cast<std::uint8_t>(*ch), static_cast<std::uint8_t>(*scan)};
      // The BIOS's Ctrl-Break stores 0000h, and no key types that.
      key.ctrl_break = press == KeyPress{0, 0};
      if (!key.ctrl_break) key.key = press;
      key.word = key_word(key);
      if (const std::optional<std::int64_t> look = event.field("look")) {
        if (*look < 1 || *look > kMaxLook) {
          error = at_line() + "a look that is not 1 to " + std::to_string(kMaxLook);
          return false;
        }
        key.look = static_cast<int>(*look);
      }
    }
    if (keys.size() >= kMaxScriptKeys) {
      error = at_line() + "too many keys: at most " + std::to_string(kMaxScriptKeys);
      return false;
    }
    keys.push_back(std::move(key));
    earliest = event.t_us;
  }
  out = std::move(keys);
  return true;
}

std::optional<std::string_view> key_file_of(std::string_view value) {
  if (!value.starts_with('@')) return std::nullopt;
  const std::string_view rest = value.substr(1);
  const std::string_view first =
      rest.substr(0, std::find_if(rest.begin(), rest.end(), is_space) - rest.begin());
  // A number there is a moment, good or bad ("@-5", "@1e9", "@5.1234"), for
  // the script's message to name.
  if (looks_like_number(first)) return std::nullopt;
  // "@*3" is three '@' keys, and "@" alone the key.
  if (rest.empty() || rest.starts_with('*') || is_space(rest[0])) return std::nullopt;
  return rest;
}

bool read_key_file(const std::string& file, std::vector<ScriptKey>& out, std::string& error,
                   std::string_view program) {
#ifdef __EMSCRIPTEN__
  // A page reads no files of the user's: only a trace it was handed ("Open a
  // trace") is in its memory, and a key file named in its address is not.
  if (access(file.c_str(), R_OK) != 0) {
    error = "a page reads no key files, and keys=@" + shortened(file) +
            " names one: put the keys themselves in the address";
    return false;
  }
#endif
  std::string text;
  if (!read_whole_file(file, text, error)) return false;
  // An editor's byte-order mark is no part of the script.
  if (std::string_view(text).starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
  std::string why;
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  const bool trace = first != std::string::npos && text.compare(first, 2, "{\"") == 0;
  const bool ok =
      trace ? keys_from_trace(text, out, why, program) : parse_key_script(text, out, why);
  if (!ok) error = "in the key file " + file + ": " + why;
  return ok;
}

std::string key_word(const KeyStroke& stroke) {
  if (stroke.ctrl_break) return "ctrl-break";
  if (const std::optional<std::string_view> name = name_of_key(stroke.key))
    return std::string(*name);
  char word[7];
  std::snprintf(word, sizeof word, "0x%02X%02X", stroke.key.scan, stroke.key.ch);
  return word;
}

std::string moment_word(Micros at_us) { return "@" + exact_ms_text(at_us); }

std::string look_word(int look) { return std::string(kLookPrefix) + std::to_string(look); }

}  // namespace pc::host
