// RIFF header (fmt chunk: PCM, 1 channel, 16 bits) then the data chunk,
// all little-endian whatever the host's byte order.
#include "platform/host/formats/wav_writer.h"

#include "platform/host/formats/file_writer.h"

namespace pc::host {
namespace {

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}
void put_tag(std::vector<std::uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool write_wav(const std::string& path, const std::vector<std::int16_t>& samples, int sample_rate,
               std::string& error) {
  // A RIFF size is 32-bit: about 12 hours of 48 kHz mono.
  if (samples.size() > (0xFFFFFFFFu - 36) / 2) {
    error = "cannot write " + path + ": the recording is too long for a WAV file";
    return false;
  }
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(44 + data_bytes);
  put_tag(bytes, "RIFF");
  put32(bytes, 36 + data_bytes);
  put_tag(bytes, "WAVE");
  put_tag(bytes, "fmt ");
  put32(bytes, 16);
  put16(bytes, 1);  // PCM
  put16(bytes, 1);  // mono
  put32(bytes, static_cast<std::uint32_t>(sample_rate));
  put32(bytes, static_cast<std::uint32_t>(sample_rate) * 2);  // bytes a second
  put16(bytes, 2);                                            // bytes a frame
  put16(bytes, 16);                                           // bits a sample
  put_tag(bytes, "data");
  put32(bytes, data_bytes);
  for (std::int16_t s : samples) put16(bytes, static_cast<std::uint16_t>(s));

  return write_file(path, bytes.data(), bytes.size(), error);
}

}  // namespace pc::host
