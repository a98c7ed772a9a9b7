// The port map: which unit of the PC answers each I/O port. Every other port
// reads FFh and ignores writes. In a header, so that a port write with a
// constant port (as the programs make them) is decoded by the compiler.
#pragma once

#include <array>
#include <cstdint>

#include "platform/speaker.h"
#include "platform/vga_ports.h"

namespace pc {

enum class PortUnit : std::uint8_t { kNone, kAdapter, kInputStatus, kTimer };

struct PortRoute {
  std::uint16_t port;
  PortUnit unit;
};

inline constexpr PortRoute kPortMap[] = {
    {kTimerChannel0, PortUnit::kTimer},      {kTimerChannel1, PortUnit::kTimer},
    {kTimerChannel2, PortUnit::kTimer},      {kTimerControl, PortUnit::kTimer},
    {kSpeakerControl, PortUnit::kTimer},     {kMiscOutput, PortUnit::kAdapter},
    {kSequencerIndex, PortUnit::kAdapter},   {kSequencerData, PortUnit::kAdapter},
    {kDacReadIndex, PortUnit::kAdapter},     {kDacWriteIndex, PortUnit::kAdapter},
    {kDacData, PortUnit::kAdapter},          {kMiscOutputRead, PortUnit::kAdapter},
    {kGraphicsIndex, PortUnit::kAdapter},    {kGraphicsData, PortUnit::kAdapter},
    {kCrtcIndex, PortUnit::kAdapter},        {kCrtcData, PortUnit::kAdapter},
    {kInputStatus1, PortUnit::kInputStatus},
};

// The map as a table indexed by port (all of them below 400h), built at
// compile time; a port listed twice does not compile.
inline constexpr std::uint16_t kDecodedPorts = 0x400;
inline constexpr std::array<PortUnit, kDecodedPorts> kPortUnits = [] {
  std::array<PortUnit, kDecodedPorts> units{};
  for (const PortRoute& route : kPortMap) {
    if (route.port >= kDecodedPorts || units[route.port] != PortUnit::kNone)
      throw "a port outside the table or listed twice";
    units[route.port] = route.unit;
  }
  return units;
}();

constexpr PortUnit unit_of(std::uint16_t port) {
  return port < kDecodedPorts ? kPortUnits[port] : PortUnit::kNone;
}

}  // namespace pc
