#include "platform/host/web/link_replay.h"

#include <utility>

#include "platform/exit_status.h"
#include "platform/host/web/browser.h"
#include "platform/machine.h"

namespace pc::host {
namespace {

std::optional<Micros> g_asked_us;

}  // namespace

void LinkReplay::ask(Micros to_us) { g_asked_us = to_us; }

void LinkReplay::start() {
  to_us_ = g_asked_us;
  next_yield_ = WallClock::now() + kYield;
}

bool LinkReplay::replaying(const Machine&, Micros to_us) {
  if (!to_us_) return false;
  if (to_us <= *to_us_) return true;
  end();
  return false;
}

void LinkReplay::end() {
  if (!to_us_) return;
  const Micros to = *to_us_;
  to_us_.reset();
  just_ended_ = true;
  web_replay_progress(static_cast<double>(to), static_cast<double>(to));
}

void LinkReplay::after_stretch(const Machine& machine) {
  if (WallClock::now() < next_yield_) return;
  // The page's progress line, its picture (the next refresh's), a restart
  // asked or a tab hidden meanwhile.
  web_replay_progress(static_cast<double>(machine.now_us()), static_cast<double>(*to_us_));
  do {
    web_moment(static_cast<double>(machine.now_us()));
    web_sleep(web_page_hidden() ? -1 : 0);
    if (web_restart_asked()) throw RunStopped{kExitInterrupted, ""};
  } while (web_page_hidden());
  show_next_refresh_ = true;
  next_yield_ = WallClock::now() + kYield;
}

bool LinkReplay::draws(const Machine& machine) {
  // The last refresh before the moment, what the link's sender saw, is drawn
  // even in a hidden tab; the others only after a look at the page.
  if (next_refresh_start_us(machine.now_us()) > *to_us_) return true;
  if (web_page_hidden()) return false;
  return std::exchange(show_next_refresh_, false);
}

}  // namespace pc::host
