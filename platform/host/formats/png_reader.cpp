// PNG file -> libpng's simplified reader (any bit depth, palette or grey,
// converted to 8-bit sRGB) -> packed 32-bit pixels.
#include "platform/host/formats/png_reader.h"

#include <png.h>

#include <cstddef>

namespace pc::host {
namespace {

// Far beyond the largest shot or icon: a file claiming more is refused
// before its pixels are allocated.
constexpr png_uint_32 kMaxPixels = 1u << 26;

// The file's pixels in `format` (PNG_FORMAT_RGBA or PNG_FORMAT_RGB), one
// byte a channel.
bool read_bytes(const std::string& path, png_uint_32 format, int& width, int& height,
                std::vector<png_byte>& bytes, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = "cannot read " + path + ": " + image.message;
    return false;
  }
  if (image.width == 0 || image.height == 0 || image.width > kMaxPixels / image.height) {
    png_image_free(&image);
    error = "cannot read " + path + ": a picture of " + std::to_string(image.width) + "x" +
            std::to_string(image.height) + " pixels is too large";
    return false;
  }
  image.format = format;
  bytes.assign(PNG_IMAGE_SIZE(image), 0);
  // Without alpha in `format`, transparent parts go onto black.
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    error = "cannot read " + path + ": " + image.message;
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

}  // namespace

bool read_png(const std::string& path, ArgbImage& image, std::string& error) {
  std::vector<png_byte> rgba;
  image = {};
  if (!read_bytes(path, PNG_FORMAT_RGBA, image.width, image.height, rgba, error)) return false;
  image.pixels.resize(rgba.size() / 4);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const png_byte* p = &rgba[i * 4];
    image.pixels[i] =
        std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  }
  return true;
}

bool read_png(const std::string& path, Picture& picture, std::string& error) {
  std::vector<png_byte> rgb;
  picture = {};
  if (!read_bytes(path, PNG_FORMAT_RGB, picture.width, picture.height, rgb, error)) return false;
  picture.pixels.resize(rgb.size() / 3);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const png_byte* p = &rgb[i * 3];
    picture.pixels[i] = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  }
  return true;
}

}  // namespace pc::host
