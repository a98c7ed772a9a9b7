// The key script: what --keys takes, a key script file, and the keys that a
// --trace file shows typed, all as one list of ScriptKeys; and the words for a
// key and a moment, written back so that they parse to the same.
//
// Words, separated by spaces:
//   a key       enter esc up down left right home end pgup pgdn ins del space
//               tab backspace f1-f12, one printable character, or 0xSSCC: the
//               key by its BIOS code (scan code SS, character CC, in hex)
//   ctrl-break  Ctrl-Break (not a buffered key)
//   WORD*N      the key N times
//   +MS         the next key arrives MS ms after the previous one (or the start)
//   @MS         the next key arrives at the emulated moment MS ms
//   look:N      after +MS or @MS: the key arrives at that moment when the
//               program looks for a key the Nth time there and finds none
//               (a trace's "look"), not when the moment begins
//   stop        after +MS or @MS, and last: the run stops at that moment
//   .ITEM.ITEM  a packed word: keys at their moments, as a page's link holds
//               them (ITEM: [DELAY]CODE[,COUNT], DELAY in base 36 us after
//               the previous key; see key_script.cpp)
// MS: milliseconds of emulated time with up to three decimals. A key with no
// +MS or @MS arrives when the program next looks for a key and finds none.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/host/keys/key_stroke.h"

namespace pc::host {

// One word of a key script: a key, Ctrl-Break, or the run's stop, and when it
// comes: at the emulated moment `at_us`, else `delay_us` after the previous
// key's arrival (or the start), else (neither) when the program next looks
// for a key and finds none waiting.
struct ScriptKey : KeyStroke {
  std::optional<Micros> at_us;
  std::optional<Micros> delay_us;
  bool stop = false;  // not a key: the run stops at its moment
  // With a moment: typed at the program's `look`th look for a key in that
  // moment (Machine::key_look), or once the moment has passed; 0: when the
  // moment begins.
  int look = 0;
  // A key of a trace: the buffer took it in the traced run, so on replay it
  // waits for room rather than being dropped (a key that waited for the
  // program there comes with the keys of its moment here).
  bool waits_for_room = false;
  std::string word;  // the key's word as written, without its moment
};

// Parses the words of `script` and appends their keys to `out`, after the
// keys already there (an earlier --keys). On a bad word returns false, with
// `out` as it was and `error` a message that names the word.
bool parse_key_script(std::string_view script, std::vector<ScriptKey>& out, std::string& error);

// The text of a --trace file: each "key-typed" event becomes a key at its
// moment and look (the 0000h key that Ctrl-Break leaves becomes ctrl-break), and an
// exit other than the programs' own (0, 255) a stop at its moment: where a
// signal, a closed window or the want of keys stopped the run. The other events are read and passed
// over. False on a line that is not a trace event or a key earlier than the one before, or
// (`program` given) a trace that names another program, `error` naming its line.
bool keys_from_trace(std::string_view text, std::vector<ScriptKey>& out, std::string& error,
                     std::string_view program = {});

// --keys=@FILE: the file named by a --keys value, or nullopt when the value
// is a script. A value that starts with '@' names a file unless its first
// word is a number (a moment, or a bad one for the script to name); a file
// whose name is a number is @./NAME.
std::optional<std::string_view> key_file_of(std::string_view value);

// Reads FILE: a trace when it begins with {" (as --trace writes it; no key
// script word begins so), else a key script, either after a byte-order mark; a
// trace of another program than `program` (when given) is refused. False with
// `error` naming the file and what is wrong; in a page, which reads no files, always false.
bool read_key_file(const std::string& file, std::vector<ScriptKey>& out, std::string& error,
                   std::string_view program = {});

// The word for a key: its name, its character, ctrl-break, or 0xSSCC.
std::string key_word(const KeyStroke& stroke);
// "@46000.25": the word that puts the next key at `at_us`.
std::string moment_word(Micros at_us);
// "look:2": the word that puts the next key at the program's `look`th look
// for a key in its moment.
std::string look_word(int look);

}  // namespace pc::host
