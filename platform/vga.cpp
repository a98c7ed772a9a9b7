// The VGA's port reads: which register file a port reaches (the writes are
// inline in vga.h). The register files themselves (vga_*.h) keep their own
// index and write rules.
#include "platform/vga.h"

#include "platform/vga_ports.h"

namespace pc {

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
