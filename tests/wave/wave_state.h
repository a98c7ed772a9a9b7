// wave's program variables as they stand when the program is loaded
// (InitVariables), so that tests and benchmarks can start it, or a frame,
// afresh in one process.
#pragma once

#include "wave/wave.h"

namespace wave {

inline void reset_wave_to_load() { InitVariables(); }

}  // namespace wave
