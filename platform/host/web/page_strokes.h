// The keys the page sends (web_take_stroke): taken as they come, typed at
// on_time as every host types them (run.h), or dropped where they are not
// the run's.
#pragma once

#include <deque>

namespace pc {
class Machine;
}

namespace pc::host {

class PageStrokes {
 public:
  void take();
  bool empty() const { return strokes_.empty(); }
  void type_into(Machine& machine);
  void drop();

 private:
  std::deque<int> strokes_;
};

}  // namespace pc::host
