// BITMAP: the saturating additive blit.
#include "wave/bitmap.h"

#include "platform/pc.h"
#include "platform/planar_view.h"
#include "platform/vga_ports.h"
#include "wave/modex.h"

namespace wave {

std::uint8_t Plane = 0;
const std::uint8_t* Source = nullptr;
std::uint16_t Target = 0;
std::uint16_t TempRow = 0;

void add_bitmap(std::uint16_t X, std::uint16_t Y, std::uint16_t ScrnOffs, std::uint16_t Width,
                std::uint16_t Height, const std::uint8_t* Bitmap) {
  Target = static_cast<std::uint16_t>(ScrnOffs + Y * ModeXLogWidth + X / 4);
  Plane = 0;
  Source = Bitmap;
  while (Plane != 4) {  // PlaneLoop
    // Map Mask (02h): the plane's bit; Read Map Select (04h): the plane.
    pc::outpw(pc::kSequencerIndex, static_cast<std::uint16_t>((1 << Plane) << 8 | 0x02));
    pc::outpw(pc::kGraphicsIndex, static_cast<std::uint16_t>(Plane << 8 | 0x04));
    const pc::PlanarView video(VGASeg);
    const std::uint8_t* source = Source;
    std::uint16_t dest = Target;
    for (std::uint16_t row = Height; row != 0; --row) {  // RowLoop
      TempRow = dest;
      for (std::int16_t count = static_cast<std::int16_t>(Width - 1); count >= 0;
           count = static_cast<std::int16_t>(count - 4)) {  // ColLoop
        const std::uint8_t add = *source;
        source += 4;
        // The sum, or 255 where the add carried out of the byte.
        const unsigned sum = video.peekb(dest) + add;
        video.pokeb(dest, sum > 0xFF ? 0xFF : static_cast<std::uint8_t>(sum));
        ++dest;
      }
      dest = static_cast<std::uint16_t>(TempRow + ModeXLogWidth);
    }
    ++Source;
    ++Plane;
  }
}

}  // namespace wave
