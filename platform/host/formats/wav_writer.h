// 16-bit PCM mono samples as a RIFF WAVE file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc::host {

// False (with `error` saying why) when the file cannot be written.
bool write_wav(const std::string& path, const std::vector<std::int16_t>& samples, int sample_rate,
               std::string& error);

}  // namespace pc::host
