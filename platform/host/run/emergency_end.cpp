#include "platform/host/run/emergency_end.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <utility>

#include "platform/host/formats/left_behind.h"

namespace pc::host {
namespace {

EmergencyEnd& registered() {
  static EmergencyEnd end;
  return end;
}

}  // namespace

void set_emergency_end(EmergencyEnd end) { registered() = std::move(end); }

void end_run_now(int code, const std::string& why) {
  int status = code;
  // Once only: a second call from the files' writing (it should not touch the
  // display, but a library might) leaves at once.
  EmergencyEnd end = std::exchange(registered(), EmergencyEnd());
  try {
    if (end) status = end(code, why);
  } catch (...) {
  }
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  // No destructor runs: what is not whole by now (a recording of the
  // window's own, a name taken for it) is removed here.
  remove_left_behind();
  ::_exit(status);
}

}  // namespace pc::host
