// The launcher: command line -> host -> powered-on Machine -> program -> exit
// status. Whatever way the program ends (return, ProgramExit, DOS 4Ch, a host
// stopping the run), the run's finish() writes the end shots, the trace's
// exit and the audio before the status is returned.
#include "platform/host/launch/launcher.h"

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/exit_status.h"
#include "platform/host/formats/file_writer.h"
#include "platform/host/headless/headless_host.h"
#include "platform/host/launch/host_table.h"
#include "platform/host/launch/output_files.h"
#include "platform/host/launch/output_parts.h"
#include "platform/host/options/options.h"
#include "platform/host/run/emergency_end.h"
#include "platform/host/run/player.h"
#include "platform/host/run/run.h"
#include "platform/host/run/stop_signals.h"
#include "platform/services.h"

namespace pc::host {
namespace {

// Where nothing can show the program.
constexpr std::string_view kNothingToShowOn = "no display or terminal to show the program on";

bool asks_for_anything(const LaunchOptions& options) {
  return !options.keys.empty() || !output_files(options).empty();
}

// The host asked for, else the first of the table that can run here; nullptr
// (with the message printed) when the run cannot go on: the host asked for
// cannot run here, or nothing can show the program and nothing was asked of
// a headless run. `headless` tells whether the host is the headless one.
std::unique_ptr<Frontend> make_host(const LaunchOptions& options, const std::string& name,
                                    bool& headless) {
  std::string why;
  headless = false;
  if (!options.host.empty()) {
    const HostEntry& entry = *find_host(options.host);  // checked by run()
    headless = &entry == &headless_host();
    if (entry.availability(options, why) == Availability::kHere)
      if (auto host = entry.make(options, name, why)) return host;
    std::cerr << name << ": --host=" << options.host << ": " << why << '\n';
    return nullptr;
  }
  // Hosts there was something for but that could not use it, for the one line.
  std::string passed_over;
  for (const HostEntry& entry : host_table()) {
    if (!built(entry)) continue;
    why.clear();
    Availability availability = entry.availability(options, why);
    if (availability == Availability::kHere) {
      if (&entry == &headless_host()) break;
      if (auto host = entry.make(options, name, why)) {
        if (!passed_over.empty())
          std::cerr << name << ": " << passed_over << "; running in the " << entry.name << '\n';
        return host;
      }
      availability = Availability::kUnusable;
    }
    if (availability == Availability::kUnusable && !why.empty())
      passed_over += (passed_over.empty() ? "" : "; ") + std::string(entry.name) + " host: " + why;
  }
  if (!asks_for_anything(options)) {
    if (!passed_over.empty()) std::cerr << name << ": " << passed_over << '\n';
    std::cerr << name << ": " << kNothingToShowOn
              << "; use --host=headless with --keys and --shot, or run it in a terminal\n";
    return nullptr;
  }
  if (!passed_over.empty()) std::cerr << name << ": " << passed_over << "; running headless\n";
  headless = true;
  return make_headless_host(options.keys.empty()
                                ? std::string(kNothingToShowOn) + ", and " + why_no_keys(options) +
                                      ": the program waits for a key"
                                : "");
}

// The output files, before anything is shown: two outputs for one file are a
// mistake in the command line (2), a file that cannot be written is a file
// error (4), each said in a line of its own.
int check_outputs(const LaunchOptions& options, const std::string& name) {
  if (const std::string twice = duplicate_outputs(options); !twice.empty()) {
    std::cerr << name << ": " << twice << '\n'
              << "Try '" << name << " --help' for more information.\n";
    return kExitBadUsage;
  }
  int status = 0;
  for (const std::string& file : output_files(options)) {
    std::string error;
    if (!check_writable(file, error)) {
      std::cerr << name << ": " << error << '\n';
      status = kExitFileError;
    }
  }
  return status;
}

std::optional<int> run_once(const Program& program, Run& run, const std::string& name,
                            std::vector<ScriptKey>& restart_keys);

int run(const Program& program, const LaunchOptions& options) {
  const std::string name(program.name);
  // The parser took only names of the table; one of them may not be built.
  if (const HostEntry* asked = find_host(options.host);
      !options.host.empty() && (asked == nullptr || !built(*asked))) {
    std::cerr << name << ": the " << options.host << " host is not built into this program\n";
    return kExitBadUsage;
  }
  if (const int status = check_outputs(options, name); status != 0) return status;
  // Before any host opens, so that SDL leaves these signals to us.
  StopSignals stop_signals(name);
  bool headless = false;
  std::unique_ptr<Frontend> host = make_host(options, name, headless);
  if (!host) return kExitNoHost;
  // A seek back of the host's player (RunRestart) runs the program again
  // from power-on with the keys it gives, in the same host.
  std::vector<ScriptKey> keys = options.keys;
  for (bool first = true;; first = false) {
    Run run(std::move(host), std::move(keys), name);
    if (first) add_outputs(run, options, headless);
    std::optional<int> status = run_once(program, run, name, keys);
    if (status) return *status;
    host = run.release_frontend();
  }
}

// One run of the program on a fresh Machine: its status, or nullopt when the
// host asks for a fresh run with `restart_keys`.
std::optional<int> run_once(const Program& program, Run& run, const std::string& name,
                            std::vector<ScriptKey>& restart_keys) {
  Services services;
  ServicesScope scope(services);
  Machine& machine = services.machine;
  machine.host = &run;

  int code = 0;
  bool started = false;
  bool stopped = false;
  try {
    if (program.reset) program.reset();
    services.power_on(name);
    run.start(machine);
    started = true;
    set_emergency_end([&](int end_code, const std::string& why) {
      std::cerr << name << ": " << why << '\n';
      return run.write_files(machine, end_code, true);
    });
    program.entry();
  } catch (RunRestart& restart) {
    set_emergency_end({});
    machine.host = nullptr;
    restart_keys = std::move(restart.keys);
    return std::nullopt;
  } catch (const ProgramEnd& end) {
    code = end.code;
  } catch (const RunStopped& stop) {
    if (!stop.why.empty()) std::cerr << name << ": " << stop.why << '\n';
    code = stop.code;
    stopped = true;
  } catch (const std::exception& e) {
    std::cerr << name << ": internal error: " << e.what() << '\n';
    code = kExitInternal;
  } catch (...) {
    std::cerr << name << ": internal error: an unknown exception\n";
    code = kExitInternal;
  }
  if (!started) {
    machine.host = nullptr;
    return code;
  }
  int status = kExitInternal;
  try {
    status = run.finish(services, code, stopped);
  } catch (const std::exception& e) {
    std::cerr << name << ": internal error while writing the run's files: " << e.what() << '\n';
  }
  set_emergency_end({});
  machine.host = nullptr;
  return status;
}

}  // namespace

int launch(const Program& program, int argc, char** argv) {
  const std::string name(program.name);
  LaunchOptions options;
  options.program_name = name;
  options.program_version = std::string(program.version);
  std::string error;
  if (!parse_options(argc > 0 ? argc - 1 : 0, argc > 0 ? argv + 1 : argv, host_names(), options,
                     error)) {
    std::cerr << name << ": " << error << '\n'
              << "Try '" << name << " --help' for more information.\n";
    return kExitBadUsage;
  }
  if (options.help) {
    std::cout << usage_text(name, host_names(), program.about, program.exit_statuses);
    return 0;
  }
  if (options.version) {
    std::cout << name << ' ' << program.version << '\n';
    return 0;
  }
  try {
    return run(program, options);
  } catch (const std::exception& e) {
    std::cerr << name << ": internal error: " << e.what() << '\n';
    return kExitInternal;
  }
}

}  // namespace pc::host
