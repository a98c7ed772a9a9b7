// The VGA's I/O ports as the programs address them (see vga.h). A 16-bit OUT
// to an index port writes the index (low byte) and then the register (high
// byte) through the data port above it.
#pragma once

#include <cstdint>

namespace pc {

inline constexpr std::uint16_t kMiscOutput = 0x3C2;      // Miscellaneous Output (write)
inline constexpr std::uint16_t kMiscOutputRead = 0x3CC;  // its read-back
inline constexpr std::uint16_t kSequencerIndex = 0x3C4;
inline constexpr std::uint16_t kSequencerData = 0x3C5;
inline constexpr std::uint16_t kDacReadIndex = 0x3C7;
inline constexpr std::uint16_t kDacWriteIndex = 0x3C8;
inline constexpr std::uint16_t kDacData = 0x3C9;
inline constexpr std::uint16_t kGraphicsIndex = 0x3CE;  // Graphics Controller
inline constexpr std::uint16_t kGraphicsData = 0x3CF;
inline constexpr std::uint16_t kCrtcIndex = 0x3D4;
inline constexpr std::uint16_t kCrtcData = 0x3D5;
inline constexpr std::uint16_t kInputStatus1 = 0x3DA;

// Bit 3 of Input Status 1: set during the vertical retrace.
inline constexpr std::uint8_t kVerticalRetrace = 0x08;

}  // namespace pc
