// The launcher: command line -> host -> powered-on Machine -> program -> exit
// status. Whatever way the program ends (return, ProgramExit, DOS 4Ch, a host
// stopping the run), the host's finish() writes the end shots, the trace's
// exit and the audio before the status is returned.
#include "platform/host/launcher.h"

#include <unistd.h>

#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "platform/host/headless_host.h"
#include "platform/host/options.h"
#include "platform/host/terminal/terminal_host.h"
#include "platform/host/window/window_host.h"
#include "platform/machine.h"

namespace pc::host {
namespace {

constexpr int kExitBadUsage = 2;
constexpr int kExitFileError = 4;
constexpr int kExitInternal = 70;

const char* host_name(HostKind kind) {
  switch (kind) {
    case HostKind::kWindow:
      return "window";
    case HostKind::kTerminal:
      return "terminal";
    default:
      return "headless";
  }
}

std::unique_ptr<HostBase> make_host(const LaunchOptions& options, std::string_view name) {
  HostKind kind = options.host;
  if (kind == HostKind::kDefault) {
    if (window_available())
      kind = HostKind::kWindow;
    else if (isatty(STDOUT_FILENO))
      kind = HostKind::kTerminal;
    else
      kind = HostKind::kHeadless;
  }
  std::unique_ptr<HostBase> host;
  if (kind == HostKind::kWindow)
    host = make_window_host(options, name);
  else if (kind == HostKind::kTerminal)
    host = make_terminal_host(options, name);
  if (!host) {
    if (kind != HostKind::kHeadless)
      std::cerr << name << ": the " << host_name(kind)
                << " host is not available here; running headless\n";
    host = make_headless_host(options);
  }
  return host;
}

int run(const Program& program, const LaunchOptions& options) {
  const std::string name(program.name);
  std::unique_ptr<HostBase> host = make_host(options, name);
  Machine machine;
  MachineScope scope(machine);
  machine.host = host.get();

  int code = 0;
  bool started = false;
  try {
    machine.power_on(name);
    host->start(machine);
    started = true;
    program.entry();
  } catch (const ProgramEnd& end) {
    code = end.code;
  } catch (const RunStopped& stop) {
    if (!stop.why.empty()) std::cerr << name << ": " << stop.why << '\n';
    code = stop.code;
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
  bool files_ok = false;
  try {
    files_ok = host->finish(machine, code);
  } catch (const std::exception& e) {
    std::cerr << name << ": internal error while writing the run's files: " << e.what() << '\n';
    return kExitInternal;
  }
  machine.host = nullptr;
  return files_ok ? code : kExitFileError;
}

}  // namespace

int launch(const Program& program, int argc, char** argv) {
  const std::string name(program.name);
  LaunchOptions options;
  std::string error;
  if (!parse_options(argc > 0 ? argc - 1 : 0, argc > 0 ? argv + 1 : argv, options, error)) {
    std::cerr << name << ": " << error << '\n'
              << "Try '" << name << " --help' for more information.\n";
    return kExitBadUsage;
  }
  if (options.help) {
    std::cout << usage_text(name);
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
