// SAUCE: the 128-byte record that the art scene appends to its files to say
// what a picture is and how to show it, after an end-of-file byte (1Ah) so
// that DOS's TYPE and the viewers stop before it.
//
// In:  the credits (title, author, group, date) and the technical fields that
//      the file's format fills in (data and file type, TInfo, flags, font).
// Out: the record, little-endian, text fields in code page 437 padded with
//      spaces, the font name padded with zeros; no comment block.
//
//   offset  size  field            offset  size  field
//        0     5  "SAUCE"              94     1  DataType
//        5     2  version "00"         95     1  FileType
//        7    35  Title                96     8  TInfo1-TInfo4, 2 bytes each
//       42    20  Author              104     1  Comments (0)
//       62    20  Group               105     1  TFlags
//       82     8  Date CCYYMMDD       106    22  TInfoS
//       90     4  FileSize
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace pc::host {

inline constexpr std::size_t kSauceSize = 128;
inline constexpr std::uint8_t kSauceEof = 0x1A;

inline constexpr std::uint8_t kSauceBinaryText = 5;  // DataType of a .BIN
inline constexpr std::uint8_t kSauceXBin = 6;        // DataType of an .XB

// TFlags of text pictures: bit 0 non-blink (iCE colours), bits 1-2 the letter
// spacing, bits 3-4 the aspect ratio.
inline constexpr std::uint8_t kSauceNonBlink = 0x01;
inline constexpr std::uint8_t kSauceNineDotFont = 0x02 << 1;   // LS = 10b
inline constexpr std::uint8_t kSauceLegacyAspect = 0x01 << 3;  // AR = 01b: 4:3, tall pixels

// Who made a picture and when; code page 437, longer texts are cut to their
// fields (35, 20, 20 characters), the date is "CCYYMMDD".
struct SauceCredits {
  std::string title;
  std::string author;
  std::string group;
  std::string date;
};

struct SauceRecord {
  SauceCredits credits;
  std::uint32_t file_size = 0;  // the bytes before the end-of-file byte
  std::uint8_t data_type = 0;
  std::uint8_t file_type = 0;
  std::array<std::uint16_t, 4> tinfo{};
  std::uint8_t flags = 0;
  std::string font_name;  // TInfoS, at most 21 characters
};

std::array<std::uint8_t, kSauceSize> sauce_bytes(const SauceRecord& record);

// Appends the end-of-file byte and the record to a file's bytes.
void append_sauce(std::vector<std::uint8_t>& file, const SauceRecord& record);

// "CCYYMMDD" of a moment, in UTC.
std::string sauce_date(std::time_t t);

// The date a run's files carry: today's in local time, or the day that
// SOURCE_DATE_EPOCH names (seconds since 1970, UTC), so that a repeated run
// can give the same bytes.
std::string sauce_date_of_run();

}  // namespace pc::host
