// While one of these lives, the process takes no transparent huge pages for
// the memory it maps. libx264 asks for them (madvise) for each large buffer
// of the frames it holds, which makes every such buffer whole 2 MB pages,
// touched or not: about 16 MB more for a recording of 1440x1080 on five
// threads, and no speed that shows in its timings.
//
// In:  the time a video recorder's encoder is open.
// Out: the process's setting (prctl PR_SET_THP_DISABLE) off meanwhile, then
//      as it was. Holders at once share one setting; the last to go puts it
//      back. Where the system has no such setting, nothing.
#pragma once

namespace pc::host {

class HugePagesOff {
 public:
  HugePagesOff();
  ~HugePagesOff();
  HugePagesOff(const HugePagesOff&) = delete;
  HugePagesOff& operator=(const HugePagesOff&) = delete;
};

}  // namespace pc::host
