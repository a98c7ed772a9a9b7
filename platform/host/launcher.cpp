// The launcher: command line -> host -> powered-on Machine -> program -> exit
// status. Whatever way the program ends (return, ProgramExit, DOS 4Ch, a host
// stopping the run), the run's finish() writes the end shots, the trace's
// exit and the audio before the status is returned.
#include "platform/host/launcher.h"

#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "platform/host/headless_host.h"
#include "platform/host/host_table.h"
#include "platform/host/options.h"
#include "platform/host/outputs.h"
#include "platform/host/run.h"
#include "platform/machine.h"

namespace pc::host {
namespace {

constexpr int kExitBadUsage = 2;
constexpr int kExitInternal = 70;

// The host asked for, else the first of the table that can run here and
// opens; headless when none does.
std::unique_ptr<Frontend> make_host(const LaunchOptions& options, const std::string& name) {
  std::string error;
  // A host asked for by name is the only one tried: when it does not open, the run goes headless
  // rather than on to the table's other hosts.
  if (!options.host.empty()) {
    const HostEntry* entry = find_host(options.host);
    if (entry == nullptr) return nullptr;  // checked by run()
    if (auto host = entry->make(options, name, error)) return host;
    if (!error.empty()) std::cerr << name << ": " << error << '\n';
    std::cerr << name << ": the " << options.host
              << " host is not available here; running headless\n";
    return make_headless_host();
  }
  for (const HostEntry& entry : host_table()) {
    if (!entry.can_run_here(options)) continue;
    if (auto host = entry.make(options, name, error)) return host;
    if (!error.empty()) std::cerr << name << ": " << error << '\n';
    // Cleared so that one host's message is not printed again for the next.
    error.clear();
  }
  return make_headless_host();
}

int run(const Program& program, const LaunchOptions& options) {
  const std::string name(program.name);
  // Checked before anything opens, so an unknown name ends with a usage error instead of reaching
  // make_host.
  if (!options.host.empty() && find_host(options.host) == nullptr) {
    std::cerr << name << ": the " << options.host << " host is not built into this program\n";
    return kExitBadUsage;
  }
  // Declared before the Machine, so the Run is destroyed after it and the pointer in machine.host
  // does not outlive its target.
  Run run(make_host(options, name), options.keys, name);
  add_outputs(run, options);
  Machine machine;
  MachineScope scope(machine);
  machine.host = &run;

  int code = 0;
  // Set only once power_on and run.start have both returned; it decides below whether finish() is
  // called.
  bool started = false;
  try {
    machine.power_on(name);
    run.start(machine);
    started = true;
    // A plain return leaves `code` at 0; ending through ProgramEnd or RunStopped brings its own
    // code.
    program.entry();
  } catch (const ProgramEnd& end) {
    code = end.code;
  } catch (const RunStopped& stop) {
    if (!stop.why.empty()) std::cerr << name << ": " << stop.why << '\n';
    code = stop.code;
  } catch (const std::exception& e) {
    std::cerr << name << ": internal error: " << e.what() << '\n';
    // The failure is kept as a code instead of returning here, so a run that had started still
    // goes through finish().
    code = kExitInternal;
  } catch (...) {
    std::cerr << name << ": internal error: an unknown exception\n";
    code = kExitInternal;
  }
  // A run that did not start has nothing to finish: its code is returned as it is.
  if (!started) {
    machine.host = nullptr;
    return code;
  }
  // Stays the result if finish() throws; otherwise finish() chooses the status from `code`.
  int status = kExitInternal;
  try {
    status = run.finish(machine, code);
  } catch (const std::exception& e) {
    std::cerr << name << ": internal error while writing the run's files: " << e.what() << '\n';
  }
  machine.host = nullptr;
  return status;
}

}  // namespace

int launch(const Program& program, int argc, char** argv) {
  const std::string name(program.name);
  LaunchOptions options;
  std::string error;
  // Skips the program's name in argv[0]; with an argc of 0 the count passed is 0 and argv is not
  // advanced.
  if (!parse_options(argc > 0 ? argc - 1 : 0, argc > 0 ? argv + 1 : argv, options, error)) {
    std::cerr << name << ": " << error << '\n'
              << "Try '" << name << " --help' for more information.\n";
    return kExitBadUsage;
  }
  options.program_name = name;
  options.program_version = std::string(program.version);
  if (options.help) {
    std::cout << usage_text(name, program.about, program.exit_statuses);
    return 0;
  }
  if (options.version) {
    std::cout << name << ' ' << program.version << '\n';
    return 0;
  }
  try {
    // Catches what run() throws outside its own try blocks, such as from make_host or add_outputs.
    return run(program, options);
  } catch (const std::exception& e) {
    std::cerr << name << ": internal error: " << e.what() << '\n';
    return kExitInternal;
  }
}

}  // namespace pc::host
