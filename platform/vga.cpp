// The VGA's port decode: which register file a port reaches. The register
// files themselves (vga_*.h) keep their own index and write rules.
#include "platform/vga.h"

namespace pc {

void Vga::out(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case 0x3C2:
      misc_output = value;
      break;
    case 0x3C4:
      sequencer.index = value;
      break;
    case 0x3C5:
      sequencer.write_data(value);
      break;
    case 0x3C7:
      dac.set_read_index(value);
      break;
    case 0x3C8:
      dac.set_write_index(value);
      break;
    case 0x3C9:
      dac.write_data(value);
      break;
    case 0x3CE:
      graphics.index = value;
      break;
    case 0x3CF:
      graphics.write_data(value);
      break;
    case 0x3D4:
      crtc.index = value;
      break;
    case 0x3D5:
      crtc.write_data(value);
      break;
    default:
      break;  // not decoded by this adapter
  }
}

std::uint8_t Vga::in(std::uint16_t port) {
  switch (port) {
    case 0x3C4:
      return sequencer.index;
    case 0x3C5:
      return sequencer.read_data();
    case 0x3C8:
      return dac.write_index;
    case 0x3C9:
      return dac.read_data();
    case 0x3CC:
      return misc_output;
    case 0x3CE:
      return graphics.index;
    case 0x3CF:
      return graphics.read_data();
    case 0x3D4:
      return crtc.index;
    case 0x3D5:
      return crtc.read_data();
    default:
      return 0xFF;  // floating bus
  }
}

}  // namespace pc
