// Picture (0xRRGGBB pixels) -> libpng, one RGB row at a time, into an
// OutputFile (whole, or the earlier file kept).
#include "platform/host/formats/png_writer.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "platform/host/formats/output_file.h"
#include "platform/host/formats/rgb_bytes.h"

namespace pc::host {
namespace {

struct PngError {
  std::string message;
};

void on_png_error(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngError*>(png_get_error_ptr(png));
  error->message = message;
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// libpng's own writer says only "Write Error": this one gives the system's
// reason ("No space left on device"). libpng hands over small pieces (a
// chunk's length, its CRC): they are gathered and written in large ones.
struct PngSink {
  OutputFile* file = nullptr;
  PngError* error = nullptr;
  std::array<std::uint8_t, 1 << 14> buffer{};
  std::size_t used = 0;
};

void flush_sink(png_structp png, PngSink& sink) {
  if (sink.used > 0 && !sink.file->write(sink.buffer.data(), sink.used)) {
    sink.error->message = std::strerror(sink.file->failed_errno());
    png_longjmp(png, 1);
  }
  sink.used = 0;
}

void on_png_write(png_structp png, png_bytep data, png_size_t size) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  while (size > 0) {
    const std::size_t n = std::min(size, sink->buffer.size() - sink->used);
    std::memcpy(sink->buffer.data() + sink->used, data, n);
    sink->used += n;
    data += n;
    size -= n;
    if (sink->used == sink->buffer.size()) flush_sink(png, *sink);
  }
}

void on_png_flush(png_structp png) { flush_sink(png, *static_cast<PngSink*>(png_get_io_ptr(png))); }

// Kept apart from write_png so that no object with a destructor lives across
// the setjmp.
bool write_rows(PngSink& sink, const Picture& picture, const std::vector<png_bytep>& rows,
                PngError& error) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
  if (!png) {
    error.message = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    if (error.message.empty()) error.message = "out of memory";
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, on_png_write, on_png_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  flush_sink(png, sink);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png(const std::string& path, const Picture& picture, std::string& error) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
    error = "cannot write " + path + ": the picture is empty or malformed";
    return false;
  }
  const std::size_t stride = static_cast<std::size_t>(picture.width) * 3;
  std::vector<std::uint8_t> rgb;
  pack_rgb(picture.pixels, rgb);
  std::vector<png_bytep> rows(picture.height);
  for (int y = 0; y < picture.height; ++y) rows[y] = rgb.data() + y * stride;

  OutputFile file;
  if (!file.open(path, error)) return false;
  PngError png_error;
  PngSink sink;
  sink.file = &file;
  sink.error = &png_error;
  if (!write_rows(sink, picture, rows, png_error)) {
    error = "cannot write " + path + ": " + png_error.message;
    return false;  // the file discarded
  }
  return file.commit(error);
}

}  // namespace pc::host
