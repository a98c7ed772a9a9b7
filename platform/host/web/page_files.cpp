// The run's files in the web build: there is no disk, so each file (a shot,
// the WAV) goes to the page by its name, which keeps it for the user or a
// test. A PNG goes as RGBA bytes and the page encodes it (the build has no
// libpng); its pixels are those of the headless host's PNG.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/formats/file_writer.h"
#include "platform/host/formats/png_writer.h"
#include "platform/host/web/browser.h"
#include "platform/host/web/rgba.h"

namespace pc::host {

bool write_file(const std::string& path, const void* data, std::size_t size, std::string&) {
  web_hand_file(path.c_str(), static_cast<const std::uint8_t*>(data), static_cast<int>(size));
  return true;
}

bool write_png(const std::string& path, const Picture& picture, std::string& error) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
    error = "cannot write " + path + ": the picture is empty or malformed";
    return false;
  }
  std::vector<std::uint32_t> rgba;
  to_rgba(picture.pixels, rgba);
  web_hand_png(path.c_str(), reinterpret_cast<const std::uint8_t*>(rgba.data()), picture.width,
               picture.height);
  return true;
}

}  // namespace pc::host
