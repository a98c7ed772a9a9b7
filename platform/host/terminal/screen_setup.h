// How the terminal host draws, set up at the start: the colour depth from
// --colors and the environment, the way pictures are drawn from --picture and
// the terminal's answers (terminal_probe.h), and what the pixels need; and
// the terminal given back at the end.
#pragma once

#include <string>
#include <string_view>

#include "platform/host/options/options.h"
#include "platform/host/terminal/terminal_screen.h"
#include "platform/host/terminal/tty_output.h"
#include "platform/host/terminal/tty_session.h"

namespace pc::host {

// Asks the terminal where --picture needs it; keys typed meanwhile go to
// `early_keys`, and the choice, when there is one to tell, to std::cerr.
ScreenSetup set_up_screen(const LaunchOptions& options, const TtySession& session,
                          std::string_view program_name, MakePictureRenderer make_chafa,
                          std::string& early_keys);

// The screen erased and the alternate screen left, the last text screen
// written on the normal screen, the terminal's modes as they were.
void give_back_screen(const Machine& machine, TerminalScreen& screen, TtySession& session,
                      TtyOutput& output);

}  // namespace pc::host
