// VGA DAC (3C7h read index, 3C8h write index, 3C9h data): 256 entries of three
// 6-bit components. An index write selects an entry and its red component;
// every third data access moves on to the next entry (wrapping after 255).
// Values keep their low 6 bits and read back as written.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

struct Dac {
  std::array<std::array<std::uint8_t, 3>, 256> entries{};
  std::uint8_t write_index = 0;
  std::uint8_t write_component = 0;
  std::uint8_t read_index = 0;
  std::uint8_t read_component = 0;

  void set_write_index(std::uint8_t i) {
    write_index = i;
    write_component = 0;
  }
  void set_read_index(std::uint8_t i) {
    read_index = i;
    read_component = 0;
  }
  void write_data(std::uint8_t v) {
    entries[write_index][write_component] = v & 0x3F;
    if (++write_component == 3) {
      write_component = 0;
      ++write_index;
    }
  }
  std::uint8_t read_data() {
    const std::uint8_t v = entries[read_index][read_component];
    if (++read_component == 3) {
      read_component = 0;
      ++read_index;
    }
    return v;
  }
};

// A 6-bit DAC value as the 8-bit intensity a host shows.
constexpr std::uint8_t dac_to_8bit(std::uint8_t v6) {
  return static_cast<std::uint8_t>((v6 & 0x3F) << 2 | (v6 & 0x3F) >> 4);
}

}  // namespace pc
