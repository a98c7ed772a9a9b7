// infoview's program variables as they stand when the program is loaded
// (InitVariables), so that each test starts the program's units afresh in
// one process.
#pragma once

#include "infoview/infoview.h"

namespace infoview::test {

inline void reset_infoview_to_load() { InitVariables(); }

}  // namespace infoview::test
