// The keys the emulated keyboard took, told to the page as key script words,
// so that the page's "Copy link" can write the run so far as a key script
// that types each key again at its moment.
//
// In:  the Machine's trace events (it is the Machine's trace sink while the
//      run goes on, passing every event on to the sink it replaced).
// Out: for each "key-typed" event, its moment, its key script word
//      (key_word(), the command line's own) and its look handed to the page,
//      which writes "@MS WORD" as moment_word() does, "@MS look:N WORD" for a
//      key typed at a look; the 0000h key that Ctrl-Break leaves is
//      ctrl-break, as a trace's is read; and every event as the line a
//      --trace file holds, for the page's download of the run.
#pragma once

#include "platform/trace.h"

namespace pc {
class Machine;
}

namespace pc::host {

class TypedKeys final : public TraceSink {
 public:
  // Takes the machine's trace events from now on.
  void watch(Machine& machine);

  void record(Micros t_us, std::string_view ev, std::initializer_list<TraceField> fields) override;

 private:
  TraceSink* next_ = nullptr;
};

}  // namespace pc::host
