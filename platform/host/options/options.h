// The launcher's command line, shared by every host: one table of options
// (option_table) from which both the parser and --help are made. The parser
// sits below the launcher, so the launcher hands it the names of the host
// table (launch/host_table.h) for --host and its messages.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/exit_status.h"
#include "platform/host/formats/record_format.h"
#include "platform/host/options/key_script.h"

namespace pc::host {

// --speed's range, the same for every host.
inline constexpr double kMinSpeed = 0.01;
inline constexpr double kMaxSpeed = 1000;

// In the order of --colors's words (auto, 24bit, 256, 16).
enum class TerminalColours { kAuto, kTrue, k256, k16 };
// How the terminal draws the pictures: auto (the terminal's own pixels for
// the 256-colour picture where it shows them, else half blocks), half blocks
// of its own (cheap), chafa's symbol matching (finer, some 30 ms of CPU a
// frame), or sixels or kitty graphics for both modes; in the order of
// --picture's words.
enum class TerminalPicture { kAuto, kBlocks, kChafa, kSixel, kKitty };

struct Shot {
  std::optional<Micros> at_us;  // nullopt: 'end'
  std::string file;             // one of kShotEndings (formats/shot_form.h)
};

struct LaunchOptions {
  std::string host;  // empty: the first of the host table that can run here
  std::vector<ScriptKey> keys;
  std::string keyless_file;  // the last --keys=@FILE that held no keys
  std::vector<Shot> shots;
  std::string audio_file;
  std::string trace_file;
  std::string record_file;                // --record: one of kRecordEndings
  std::optional<RecordSize> record_size;  // --record-size; the format's default when absent
  std::optional<int> record_fps;          // --record-fps; the format's default when absent
  double speed = 1.0;
  bool fullscreen = false;
  TerminalColours colours = TerminalColours::kAuto;
  TerminalPicture picture = TerminalPicture::kAuto;
  bool help = false;
  bool version = false;
  // The program that runs, as the launcher knows it (set before the options
  // are parsed): named in the SAUCE record of .bin and .xb shots and in the
  // trace, and a trace of another program is not replayed.
  std::string program_name;
  std::string program_version;
};

// The kinds of output file a run writes, in the order the run finishes
// them: the 'end' shots, the trace's exit, the audio, the recording (the
// longest to finish).
enum class OutputKind { kShot, kTrace, kAudio, kRecording };

// A row of the option table: all that the parser (parse_options) and --help
// (usage_text) know of an option. An option whose value has two forms has a
// row for each (--keys=SCRIPT, --keys=@FILE); the parser takes the first.
struct OptionRow {
  std::string_view name;  // "--speed"
  // The form of its value ("N", "WHEN:FILE"); empty: it takes none, unless
  // it takes one of `choices`.
  std::string_view value = {};
  // The words its value may be, its form then "a|b|c", in the order of the
  // enum its setter sets; `what` names them in "unknown WHAT 'x'".
  std::span<const std::string_view> choices = {};
  std::string_view what = {};
  // Takes the value (one of `choices` where it has them) into `options`;
  // false, with `error` naming the bad part, when it is not one.
  bool (*take)(const OptionRow& self, std::string_view value, LaunchOptions& options,
               std::string& error) = nullptr;
  std::string_view help = {};  // one paragraph, laid out by usage_text
  bool empty_value = false;    // whether "--name=" is a value (--keys=: no keys)
  // An output: its kind, its file's endings (empty: any name), and the files
  // that `options` ask of it, appended in the order given.
  std::optional<OutputKind> output = {};
  std::span<const std::string_view> endings = {};
  void (*files)(const LaunchOptions& options, std::vector<std::string>& out) = nullptr;
};

// The option table, --help's order; `hosts` are the names --host= takes
// (the host table's, which sits above the parser).
std::vector<OptionRow> option_table(std::span<const std::string_view> hosts);

// The rows of the outputs, in the order of their kinds: the parser, the check
// of the output files (launch/output_files.h) and the wiring of the run's
// parts (launch/output_parts.h, which makes each kind's part) read it.
std::span<const OptionRow* const> output_table();

// Parses argv (without argv[0]); `hosts` are the names --host= takes. On a
// bad option returns false and sets `error` to a message that names it.
bool parse_options(int argc, const char* const* argv, std::span<const std::string_view> hosts,
                   LaunchOptions& out, std::string& error);

// Why a run has no keys, for the message of a headless run that waits for
// one: "no keys were given (--keys)", or the key file that held none.
std::string why_no_keys(const LaunchOptions& options);

// The --help text. `hosts` are the names --host= takes, `about` the program's
// own opening paragraph (what it is, how it ends) and `own_exit_statuses` its
// own entries of the exit status list (by default, 0: the program ended),
// listed with the launcher's (kLauncherExitStatuses) in the order of their
// numbers.
std::string usage_text(std::string_view program, std::span<const std::string_view> hosts,
                       std::string_view about = {},
                       std::span<const ExitStatus> own_exit_statuses = {});

}  // namespace pc::host
