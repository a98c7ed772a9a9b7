#include "platform/host/formats/binary_text.h"

namespace pc::host {

std::vector<std::uint8_t> binary_text_file(std::span<const std::uint8_t> cells, int width,
                                           const SauceCredits& credits) {
  std::vector<std::uint8_t> out(cells.begin(), cells.end());
  SauceRecord sauce;
  sauce.credits = credits;
  sauce.file_size = static_cast<std::uint32_t>(cells.size());
  sauce.data_type = kSauceBinaryText;
  sauce.file_type = static_cast<std::uint8_t>(width / 2);
  // The width is the file type's, in pairs of columns. TInfo1 repeats it,
  // though the SAUCE layout leaves it 0 here: ansilove -S takes a binary
  // text's width from TInfo1 alone and draws 160 columns when it is 0.
  sauce.tinfo = {static_cast<std::uint16_t>(width), 0, 0, 0};
  sauce.flags = kSauceNineDotFont | kSauceLegacyAspect;
  sauce.font_name = "IBM VGA";
  append_sauce(out, sauce);
  return out;
}

}  // namespace pc::host
