// The VGA adapter: the register files and video memory behind the ports and
// windows the programs use.
//
//   3C2h       Miscellaneous Output (write)      3CCh  its read-back
//   3C4h/3C5h  Sequencer                         3CEh/3CFh  Graphics Controller
//   3D4h/3D5h  CRTC                              3DAh  Input Status 1 (Machine)
//   3C7h/3C8h/3C9h  DAC read index, write index, data
//
// A000h:0000 is the planar window: four 64 KB planes side by side. A write goes
// to every plane enabled in Map Mask, a read comes from Read Map Select (with
// chain-4, as BIOS mode 13h sets it, address bits 0-1 pick the plane instead).
// B800h:0000 is the colour text window, kept as its own 64 KB so that 16-bit
// offsets wrap inside it. Byte accesses are inline: hot loops cost plain stores;
// a drawing loop that makes many under one register state takes a PlanarView
// (planar_view.h), which looks the planes up once.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/vga_crtc.h"
#include "platform/vga_dac.h"
#include "platform/vga_graphics.h"
#include "platform/vga_ports.h"
#include "platform/vga_sequencer.h"

namespace pc {

inline constexpr std::uint16_t kPlanarSegment = 0xA000;
inline constexpr std::uint16_t kTextSegment = 0xB800;

class Vga {
 public:
  using Plane = std::array<std::uint8_t, 0x10000>;

  std::uint8_t misc_output = 0;
  Sequencer sequencer;
  GraphicsController graphics;
  Crtc crtc;
  Dac dac;
  std::array<Plane, 4> planes{};
  Plane text{};  // character, attribute, character, attribute, ...

  // Port I/O for 3C0h-3CFh and 3D4h/3D5h (3DAh is the Machine's: it needs the
  // clock). Writes are inline: with a constant port they cost a store or two.
  void out(std::uint16_t port, std::uint8_t value);
  std::uint8_t in(std::uint16_t port);

  // The start address in force for scan-out: latched at each vertical retrace.
  void latch_start_address() { latched_start_ = crtc.start_address(); }
  std::uint16_t latched_start_address() const { return latched_start_; }

  // Planar accesses: a write reaches the planes enabled in Map Mask (with
  // chain-4, only the plane that address bits 0-1 pick), a read comes from
  // Read Map Select (with chain-4, from the plane bits 0-1 pick). The common
  // cases, one plane written and unchained reads, are one indexed access.
  void write_planar(std::uint16_t offset, std::uint8_t value) {
    if (access_.write != nullptr) [[likely]] {
      access_.write[offset] = value;
      return;
    }
    const unsigned mask = sequencer.map_mask();
    if (sequencer.chain4()) {
      const unsigned plane = offset & 3u;
      if (mask & (1u << plane)) planes[plane][offset & 0xFFFCu] = value;
      return;
    }
    if (mask & 1) planes[0][offset] = value;
    if (mask & 2) planes[1][offset] = value;
    if (mask & 4) planes[2][offset] = value;
    if (mask & 8) planes[3][offset] = value;
  }
  std::uint8_t read_planar(std::uint16_t offset) const {
    if (access_.read != nullptr) [[likely]]
      return access_.read[offset];
    if (sequencer.chain4()) return planes[offset & 3u][offset & 0xFFFCu];
    return planes[graphics.read_map_select()][offset];
  }
  // The one plane that planar writes reach and the one plane that planar
  // reads come from, as write_planar and read_planar take them, for a loop
  // that makes many accesses under one register state (PlanarView): only
  // while the Graphics Controller leaves the bytes as they are (plain_writes,
  // plain_reads), and null where there is no such plane (Map Mask with none
  // or several, chain-4). Right until the next port write.
  std::uint8_t* direct_write_plane() { return access_.direct_write; }
  const std::uint8_t* direct_read_plane() const { return access_.direct_read; }
  // Works out the planes of the accesses above again: after any change of
  // Map Mask, Memory Mode or the Graphics Controller that did not come
  // through out().
  void update_planar_access() {
    const bool chained = sequencer.chain4();
    for (unsigned mask = 0; mask < 16; ++mask) {
      const bool one_plane = mask != 0 && (mask & (mask - 1)) == 0;
      std::uint8_t* plane = one_plane && !chained ? planes[std::countr_zero(mask)].data() : nullptr;
      access_.write_plane[mask] = plane;
      access_.direct_write_plane[mask] = graphics.plain_writes() ? plane : nullptr;
    }
    update_write_plane();
    access_.read = chained ? nullptr : planes[graphics.read_map_select()].data();
    access_.direct_read = graphics.plain_reads() ? access_.read : nullptr;
  }
  // `count` blank cells (a space in `attr`) from text cell `first` on: one
  // cell stored, then copies of what is done, doubling (a few block copies,
  // not a store a byte, however the build checks its stores).
  void clear_text(unsigned first, unsigned count, std::uint8_t attr) {
    if (count == 0) return;
    std::uint8_t* const at = text.data() + 2 * std::size_t{first};
    const std::size_t total = 2 * std::size_t{count};
    at[0] = ' ';
    at[1] = attr;
    for (std::size_t done = 2; done < total; done *= 2)
      std::memcpy(at + done, at, std::min(done, total - done));
  }
  void write_text(std::uint16_t offset, std::uint8_t value) { text[offset] = value; }
  std::uint8_t read_text(std::uint16_t offset) const { return text[offset]; }

  bool graphics_mode() const { return graphics.graphics(); }

 private:
  std::uint16_t latched_start_ = 0;
  // The plane that planar writes reach when Map Mask enables exactly one and
  // chain-4 is off, and the plane unchained reads come from; null otherwise.
  // The same again where the Graphics Controller also leaves the bytes as
  // they are, for direct_write_plane and direct_read_plane. The write planes
  // are kept for every Map Mask, so that a change of Map Mask alone (once a
  // column in the programs' drawing loops) costs two look-ups. Only a cache
  // of the registers: a copy of the Vga starts without it.
  struct PlanarAccess {
    std::uint8_t* write = nullptr;
    const std::uint8_t* read = nullptr;
    std::uint8_t* direct_write = nullptr;
    const std::uint8_t* direct_read = nullptr;
    std::array<std::uint8_t*, 16> write_plane{};         // by Map Mask
    std::array<std::uint8_t*, 16> direct_write_plane{};  // by Map Mask
    PlanarAccess() = default;
    PlanarAccess(const PlanarAccess&) {}
    PlanarAccess& operator=(const PlanarAccess&) {
      write = direct_write = nullptr;
      read = direct_read = nullptr;
      write_plane.fill(nullptr);
      direct_write_plane.fill(nullptr);
      return *this;
    }
  };
  PlanarAccess access_;

  // The write planes alone, after a change of Map Mask.
  void update_write_plane() {
    access_.write = access_.write_plane[sequencer.map_mask()];
    access_.direct_write = access_.direct_write_plane[sequencer.map_mask()];
  }
};

inline void Vga::out(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case kMiscOutput:
      misc_output = value;
      break;
    case kSequencerIndex:
      sequencer.index = value;
      break;
    case kSequencerData:
      sequencer.write_data(value);
      if (sequencer.index == 0x02)
        update_write_plane();
      else if (sequencer.index == 0x04)
        update_planar_access();
      break;
    case kDacReadIndex:
      dac.set_read_index(value);
      break;
    case kDacWriteIndex:
      dac.set_write_index(value);
      break;
    case kDacData:
      dac.write_data(value);
      break;
    case kGraphicsIndex:
      graphics.index = value;
      break;
    case kGraphicsData:
      graphics.write_data(value);
      update_planar_access();  // Read Map Select, or how writes and reads treat the bytes
      break;
    case kCrtcIndex:
      crtc.index = value;
      break;
    case kCrtcData:
      crtc.write_data(value);
      break;
    default:
      break;  // not decoded by this adapter
  }
}

}  // namespace pc
