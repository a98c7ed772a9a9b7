// The VGA's port decode: which register file a port reaches. The register
// files themselves (vga_*.h) keep their own index and write rules.
#include "platform/vga.h"

#include <bit>

#include "platform/vga_ports.h"

namespace pc {

void Vga::out(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case kMiscOutput:
      misc_output = value;
      break;
    case kSequencerIndex:
      sequencer.index = value;
      break;
    case kSequencerData:
      sequencer.write_data(value);
      if (sequencer.index == 0x02 || sequencer.index == 0x04) update_planar_access();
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
      if (graphics.index == 0x04) update_planar_access();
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

void Vga::update_planar_access() {
  const unsigned mask = sequencer.map_mask();
  const bool one_plane = mask != 0 && (mask & (mask - 1)) == 0;
  const bool chained = sequencer.chain4();
  access_.write = one_plane && !chained ? planes[std::countr_zero(mask)].data() : nullptr;
  access_.read = chained ? nullptr : planes[graphics.read_map_select()].data();
}

std::uint8_t Vga::in(std::uint16_t port) {
  switch (port) {
    case kSequencerIndex:
      return sequencer.index;
    case kSequencerData:
      return sequencer.read_data();
    case kDacWriteIndex:
      return dac.write_index;
    case kDacData:
      return dac.read_data();
    case kMiscOutputRead:
      return misc_output;
    case kGraphicsIndex:
      return graphics.index;
    case kGraphicsData:
      return graphics.read_data();
    case kCrtcIndex:
      return crtc.index;
    case kCrtcData:
      return crtc.read_data();
    default:
      return 0xFF;  // floating bus
  }
}

}  // namespace pc
