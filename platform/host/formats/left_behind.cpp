// A fixed table of paths, each slot claimed and released through an atomic
// state, so that a handler running on any thread reads only slots that are
// whole: lstat, unlink, strcmp and the atomics are all it calls.
#include "platform/host/formats/left_behind.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

namespace pc::host {
namespace {

// More than a run ever has open at once: the recordings, a shot or the WAV
// being written, a window's numbered names.
constexpr std::size_t kSlots = 32;

enum State : int { kFree, kFilling, kNoted };

struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
  char file[PATH_MAX];  // the name the temporary was to take; empty for none
  bool earlier_kept;
  dev_t dev;
  ino_t ino;
};

std::array<Slot, kSlots> g_slots;

int note(const std::string& path, const std::string& file, bool earlier_kept, dev_t dev,
         ino_t ino) {
  if (path.empty() || path.size() >= PATH_MAX || file.size() >= PATH_MAX) return -1;
  for (std::size_t i = 0; i < kSlots; ++i) {
    Slot& slot = g_slots[i];
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    std::memcpy(slot.file, file.c_str(), file.size() + 1);
    slot.earlier_kept = earlier_kept;
    slot.dev = dev;
    slot.ino = ino;
    slot.state.store(kNoted);
    return static_cast<int>(i);
  }
  return -1;
}

// A name of the slots before `end` that were removed already.
bool reported_before(std::size_t end, const char* file) {
  for (std::size_t i = 0; i < end; ++i)
    if (g_slots[i].state.load() == kNoted && std::strcmp(g_slots[i].file, file) == 0) return true;
  return false;
}

}  // namespace

int note_left_behind(const std::string& path, dev_t dev, ino_t ino) {
  return note(path, {}, false, dev, ino);
}

int note_left_behind(const std::string& path, const std::string& file, bool earlier_kept) {
  return note(path, file, earlier_kept, 0, 0);
}

void forget_left_behind(int slot) {
  if (slot >= 0 && static_cast<std::size_t>(slot) < kSlots) g_slots[slot].state.store(kFree);
}

void remove_left_behind(void (*removed)(const char* file, bool earlier_kept)) {
  for (std::size_t i = 0; i < kSlots; ++i) {
    Slot& slot = g_slots[i];
    if (slot.state.load() != kNoted) continue;
    if (slot.ino != 0) {
      struct stat st {};
      if (::lstat(slot.path, &st) != 0 || st.st_dev != slot.dev || st.st_ino != slot.ino) continue;
    }
    ::unlink(slot.path);
    // A recording copied into a second temporary has two for one name.
    if (removed && slot.file[0] != '\0' && !reported_before(i, slot.file))
      removed(slot.file, slot.earlier_kept);
  }
}

}  // namespace pc::host
