// A drawing loop's view of a video window under one register state, as a DOS
// program sets Map Mask and Read Map Select once and then runs its loop over
// ES:DI. The view asks the adapter once, when it is made, for the planes its
// accesses reach; each peekb or pokeb is then one indexed load or store, with
// no look-up of the Machine or the registers per byte. Where the state has no
// such plane (several planes or none in Map Mask, chain-4, a Graphics
// Controller that would change the bytes, another segment) each access is the
// byte access of pc.h. Either way the result is the same, byte for byte.
//
// A view is right until the next port write: make it after the registers are
// set, and a new one after any change. Offsets are 16-bit and wrap, as in pc.h.
#pragma once

#include <cassert>
#include <cstdint>

#include "platform/pc.h"

namespace pc {

class PlanarView {
 public:
  explicit PlanarView(std::uint16_t segment) : segment_(segment) {
    if (segment != kPlanarSegment) return;
    Vga& vga = machine().vga;
    if (vga.direct_write_plane() != nullptr && vga.direct_read_plane() != nullptr) {
      write_ = vga.direct_write_plane();
      read_ = vga.direct_read_plane();
      direct_ = true;
    }
  }

  std::uint8_t peekb(std::uint16_t offset) const {
    if (direct_) [[likely]] {
      assert(current());
      return read_[offset];
    }
    return byte_peekb(segment_, offset);
  }
  void pokeb(std::uint16_t offset, std::uint8_t value) const {
    if (direct_) [[likely]] {
      assert(current());
      write_[offset] = value;
      return;
    }
    byte_pokeb(segment_, offset, value);
  }

 private:
  // The byte accesses, kept out of the loops so that the loops stay small
  // and the compiler can take the test of the view out of them.
  [[gnu::noinline]] static std::uint8_t byte_peekb(std::uint16_t segment, std::uint16_t offset) {
    return pc::peekb(segment, offset);
  }
  [[gnu::noinline]] static void byte_pokeb(std::uint16_t segment, std::uint16_t offset,
                                           std::uint8_t value) {
    pc::pokeb(segment, offset, value);
  }

  // The planes held are still those of the byte accesses: no register change
  // since the view was made that moves them.
  bool current() const {
    Vga& vga = machine().vga;
    return write_ == vga.direct_write_plane() && read_ == vga.direct_read_plane();
  }

  std::uint16_t segment_;
  // Where the registers give both a plain write plane and a plain read plane:
  // those planes, and each access goes straight to them; else each access
  // goes byte by byte.
  std::uint8_t* write_ = nullptr;
  const std::uint8_t* read_ = nullptr;
  bool direct_ = false;
};

}  // namespace pc
