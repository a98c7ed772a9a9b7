// The launcher's command line, shared by every host.
//
//   --host=window|terminal|headless  --keys=SCRIPT  --shot=WHEN:FILE (repeatable)
//   --audio=FILE.wav  --trace=FILE  --record=FILE  --record-size=WxH  --record-fps=N  --speed=N
//   --fullscreen  --colors=auto|24bit|256|16  --picture=blocks|chafa  --help  --version
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/host/formats/record_format.h"
#include "platform/host/keys/key_stroke.h"

namespace pc::host {

// The hosts --host= names, whether this build has them or not.
inline constexpr std::string_view kKnownHosts[] = {"window", "terminal", "headless"};

// --speed's range, the same for every host.
inline constexpr double kMinSpeed = 0.01;
inline constexpr double kMaxSpeed = 1000;

enum class TerminalColours { kAuto, kTrue, k256, k16 };
// How the terminal draws the 256-colour picture: half blocks of its own
// (cheap), or chafa's symbol matching (finer, some 30 ms of CPU a frame).
enum class TerminalPicture { kBlocks, kChafa };

// One word of a key script: a key, or Ctrl-Break, arriving `delay_ms` after the
// previous key (or the start), or when the program next looks for a key and
// finds none waiting (no delay given).
struct ScriptKey : KeyStroke {
  std::optional<std::uint32_t> delay_ms;
  std::string word;  // as written in the script
};

struct Shot {
  std::optional<Micros> at_us;  // nullopt: 'end'
  std::string file;             // .png, .txt, .cells, .bin or .xb
};

// What a shot file holds, by the ending of its name: .png the picture, .txt
// the text, .cells the text page's bytes, .bin and .xb the text page as the
// art scene's binary text and XBin; nullopt for any other name.
enum class ShotForm { kPng, kText, kCells, kBinaryText, kXBin };
std::optional<ShotForm> shot_form(std::string_view file);

struct LaunchOptions {
  std::string host;  // empty: the first of the host table that can run here
  std::vector<ScriptKey> keys;
  std::vector<Shot> shots;
  std::string audio_file;
  std::string trace_file;
  std::string record_file;                // --record: .gif, .mp4 or .webm
  std::optional<RecordSize> record_size;  // --record-size; the format's default when absent
  std::optional<int> record_fps;          // --record-fps; the format's default when absent
  double speed = 1.0;
  bool fullscreen = false;
  TerminalColours colours = TerminalColours::kAuto;
  TerminalPicture picture = TerminalPicture::kBlocks;
  bool help = false;
  bool version = false;
  // The program that runs, as the launcher knows it: named in the SAUCE
  // record of .bin and .xb shots.
  std::string program_name;
  std::string program_version;
};

// Parses the words of a key script. On a bad word returns false and sets
// `error` to a message that names it.
bool parse_key_script(std::string_view script, std::vector<ScriptKey>& out, std::string& error);

// Parses argv (without argv[0]). On a bad option returns false and sets
// `error` to a message that names it.
bool parse_options(int argc, const char* const* argv, LaunchOptions& out, std::string& error);

// The --help text. `about` is the program's own opening paragraph (what it
// is, how it ends) and `own_exit_statuses` its own lines of the exit status
// list ("  0    ..."), around the options, keys and statuses of the launcher.
std::string usage_text(std::string_view program, std::string_view about = {},
                       std::string_view own_exit_statuses = {});

}  // namespace pc::host
