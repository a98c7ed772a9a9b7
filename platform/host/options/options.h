// The launcher's command line, shared by every host.
//
//   --host=NAME (a name of the host table)  --keys=SCRIPT|@FILE  --shot=WHEN:FILE (repeatable)
//   --audio=FILE.wav  --trace=FILE  --record=FILE  --record-size=WxH  --record-fps=N  --speed=N
//   --fullscreen  --colors=auto|24bit|256|16  --picture=auto|blocks|chafa|sixel|kitty
//   --help  --version
//
// The parser sits below the launcher, so the launcher hands it the names of
// the host table (launch/host_table.h) for --host and its messages.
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

enum class TerminalColours { kAuto, kTrue, k256, k16 };
// How the terminal draws the pictures: auto (the terminal's own pixels for
// the 256-colour picture where it shows them, else half blocks), half blocks
// of its own (cheap), chafa's symbol matching (finer, some 30 ms of CPU a
// frame), or sixels or kitty graphics for both modes.
enum class TerminalPicture { kAuto, kBlocks, kChafa, kSixel, kKitty };

struct Shot {
  std::optional<Micros> at_us;  // nullopt: 'end'
  std::string file;             // one of kShotEndings (formats/shot_form.h)
};

struct LaunchOptions {
  std::string host;  // empty: the first of the host table that can run here
  std::vector<ScriptKey> keys;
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

// The kinds of output file a run writes. The output table holds one row of
// each, in the order the run finishes them: the 'end' shots, the trace's
// exit, the audio, the recording (the longest to finish).
enum class OutputKind { kShot, kTrace, kAudio, kRecording };

// A row of the output table: the option that asks for the output, the files
// it names and their endings. The parser, the check of the output files
// (launch/output_files.h) and the wiring of the run's parts
// (launch/output_parts.h, which makes each kind's part) read it.
struct OutputOption {
  OutputKind kind;
  std::string_view option;                    // "--shot"
  std::string_view value;                     // the form of its value: "WHEN:FILE"
  std::span<const std::string_view> endings;  // its file's endings; empty: any name
  // Takes the option's value into `options`; false, with `error` naming the
  // bad part, when it is not one.
  bool (*take)(const OutputOption& self, std::string_view value, LaunchOptions& options,
               std::string& error);
  // Appends the files that `options` ask of this kind, in the order given.
  void (*files)(const LaunchOptions& options, std::vector<std::string>& out);
};

std::span<const OutputOption> output_table();

// Parses argv (without argv[0]); `hosts` are the names --host= takes. On a
// bad option returns false and sets `error` to a message that names it.
bool parse_options(int argc, const char* const* argv, std::span<const std::string_view> hosts,
                   LaunchOptions& out, std::string& error);

// The --help text. `hosts` are the names --host= takes, `about` the program's
// own opening paragraph (what it is, how it ends) and `own_exit_statuses` its
// own entries of the exit status list (by default, 0: the program ended),
// listed with the launcher's (kLauncherExitStatuses) in the order of their
// numbers.
std::string usage_text(std::string_view program, std::span<const std::string_view> hosts,
                       std::string_view about = {},
                       std::span<const ExitStatus> own_exit_statuses = {});

}  // namespace pc::host
