// The BIOS keyboard buffer: (character, scan code) pairs in typing order.
// Like the PC's 16-slot ring with one slot kept free, it holds 15 keys; a key
// typed into a full buffer is dropped (the PC beeps; we only drop it).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace pc {

struct KeyPress {
  std::uint8_t ch = 0;    // character code, 0 for an extended key
  std::uint8_t scan = 0;  // scan code
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

class Keyboard {
 public:
  static constexpr std::size_t kCapacity = 15;

  // False when the buffer was full and the key was dropped.
  bool push(KeyPress key) {
    if (count_ == kCapacity) return false;
    slots_[(head_ + count_) % slots_.size()] = key;
    ++count_;
    return true;
  }
  std::optional<KeyPress> pop() {
    if (count_ == 0) return std::nullopt;
    const KeyPress key = slots_[head_];
    head_ = (head_ + 1) % slots_.size();
    --count_;
    return key;
  }
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  void clear() { head_ = count_ = 0; }

 private:
  std::array<KeyPress, kCapacity + 1> slots_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace pc
