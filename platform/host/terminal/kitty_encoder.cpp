#include "platform/host/terminal/kitty_encoder.h"

#include <zlib.h>

#include <algorithm>

#include "platform/host/terminal/term_colour.h"

namespace pc::host {
namespace {

constexpr std::size_t kChunk = 4096;  // base64 bytes a sequence, as the protocol asks

void append_base64(std::string& out, const std::uint8_t* data, std::size_t n) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    const std::uint32_t v = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
    out += kDigits[v >> 18];
    out += kDigits[v >> 12 & 63];
    out += kDigits[v >> 6 & 63];
    out += kDigits[v & 63];
  }
  if (i < n) {
    const std::uint32_t v = data[i] << 16 | (i + 1 < n ? data[i + 1] << 8 : 0);
    out += kDigits[v >> 18];
    out += kDigits[v >> 12 & 63];
    out += i + 1 < n ? kDigits[v >> 6 & 63] : '=';
    out += '=';
  }
}

}  // namespace

void KittyEncoder::encode(const Picture& picture, int id, int cols, int rows, std::string& out) {
  const std::size_t pixels = picture.pixels.size();
  rgb_.resize(3 * pixels);
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint32_t p = picture.pixels[i];
    rgb_[3 * i] = static_cast<std::uint8_t>(p >> 16);
    rgb_[3 * i + 1] = static_cast<std::uint8_t>(p >> 8);
    rgb_[3 * i + 2] = static_cast<std::uint8_t>(p);
  }
  uLongf size = compressBound(static_cast<uLong>(rgb_.size()));
  deflated_.resize(size);
  // The fastest level: a picture of the card is mostly long runs, which it
  // packs nearly as well as the best.
  if (compress2(deflated_.data(), &size, rgb_.data(), static_cast<uLong>(rgb_.size()), 1) != Z_OK)
    return;
  // Base64 in whole chunks: 3072 deflated bytes make 4096 digits.
  constexpr std::size_t kRaw = kChunk / 4 * 3;
  for (std::size_t at = 0; at < size; at += kRaw) {
    const bool last = at + kRaw >= size;
    out += "\x1b_G";
    if (at == 0) {
      // a=T: load and show; f=24: RGB; o=z: deflated; C=1: the cursor stays; q=2: no reply.
      out += "a=T,f=24,o=z,s=";
      append_number(out, picture.width);
      out += ",v=";
      append_number(out, picture.height);
      out += ",i=";
      append_number(out, id);
      out += ",c=";
      append_number(out, cols);
      out += ",r=";
      append_number(out, rows);
      out += ",C=1,";
    }
    out += last ? "q=2,m=0;" : "q=2,m=1;";
    append_base64(out, deflated_.data() + at, std::min<std::size_t>(kRaw, size - at));
    out += "\x1b\\";
  }
}

void KittyEncoder::erase(int id, std::string& out) {
  out += "\x1b_Ga=d,d=I,i=";
  append_number(out, id);
  out += ",q=2\x1b\\";
}

}  // namespace pc::host
