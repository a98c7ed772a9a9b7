#include "platform/host/web/page_shots.h"

#include <utility>

#include "platform/host/formats/shot_form.h"
#include "platform/host/web/browser.h"
#include "platform/machine.h"

namespace pc::host {
namespace {

// Asked for by the page while the program sleeps; the module is made afresh
// for every run.
std::vector<std::string> g_asked;

constexpr Micros kMs = 1000;

}  // namespace

void PageShots::ask(std::string name) { g_asked.push_back(std::move(name)); }

Micros PageShots::next_event_us(Micros now_us) const {
  if (g_asked.empty()) return kNever;
  // Asked for between steps: the step at `now_us` is past.
  if (!at_us_) at_us_ = now_us / kMs * kMs + kMs;
  return *at_us_;
}

void PageShots::on_time(Machine& machine) {
  if (g_asked.empty()) return;
  if (!at_us_) at_us_ = (machine.now_us() + kMs - 1) / kMs * kMs;
  if (machine.now_us() >= *at_us_) take_now(machine);
}

void PageShots::take_now(const Machine& machine) {
  at_us_.reset();
  for (const std::string& name : std::exchange(g_asked, {})) {
    // The 256-colour mode has no text page: the page's buttons say so, and
    // one pressed as the mode changed gets the reason.
    const std::optional<ShotForm> form = shot_form(name);
    if (machine.vga.graphics_mode() && form && *form != ShotForm::kPng) {
      web_note("No text file now: the screen is in the 256-colour mode, with no text page.");
      continue;
    }
    web_moment(static_cast<double>(machine.now_us()));
    std::string error;
    if (!write_shot(name, machine, program_, error)) web_note(error.c_str());
  }
}

}  // namespace pc::host
