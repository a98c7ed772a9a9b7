/*
 * Builds the record in a zeroed 128-byte array, each field at its fixed offset, and appends it
 * behind the end-of-file byte. Text and numbers go through two small helpers that keep to the
 * field's width. Dates are made separately as text; the record takes whatever its credits hold.
 */
#include "platform/host/formats/sauce.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace pc::host {
namespace {

// Copies `text` into a field of `size` bytes, cut or filled with `fill`.
void put_text(std::uint8_t* field, std::size_t size, std::string_view text, std::uint8_t fill) {
  // Filling first leaves the padding in place after a short copy: a 3-character title keeps 32
  // spaces, a 40-character one loses its last 5.
  std::memset(field, fill, size);
  std::memcpy(field, text.data(), std::min(size, text.size()));
}

void put_le(std::uint8_t* field, std::uint32_t value, int bytes) {
  // Low byte first whatever the host's byte order: 0x1234 in 2 bytes gives 34h, 12h.
  for (int i = 0; i < bytes; ++i) field[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::string format_date(const std::tm& tm) {
  char text[16] = {};
  std::strftime(text, sizeof text, "%Y%m%d", &tm);
  return text;
}

}  // namespace

std::array<std::uint8_t, kSauceSize> sauce_bytes(const SauceRecord& record) {
  std::array<std::uint8_t, kSauceSize> out{};
  std::uint8_t* p = out.data();
  put_text(p + 0, 5, "SAUCE", ' ');
  put_text(p + 5, 2, "00", ' ');
  put_text(p + 7, 35, record.credits.title, ' ');
  put_text(p + 42, 20, record.credits.author, ' ');
  put_text(p + 62, 20, record.credits.group, ' ');
  put_text(p + 82, 8, record.credits.date, ' ');
  put_le(p + 90, record.file_size, 4);
  p[94] = record.data_type;
  p[95] = record.file_type;
  for (std::size_t i = 0; i < record.tinfo.size(); ++i) put_le(p + 96 + 2 * i, record.tinfo[i], 2);
  p[104] = 0;  // no comment block
  p[105] = record.flags;
  // A zero-terminated string: at most 21 characters and a zero.
  put_text(p + 106, 21, record.font_name, 0);
  // The name's field ends at 126, so this byte stays zero even after a name cut at 21 characters.
  p[127] = 0;
  return out;
}

void append_sauce(std::vector<std::uint8_t>& file, const SauceRecord& record) {
  // The size field comes from the record, not from `file`, so the caller sets it beforehand.
  const std::array<std::uint8_t, kSauceSize> bytes = sauce_bytes(record);
  file.push_back(kSauceEof);
  file.insert(file.end(), bytes.begin(), bytes.end());
}

std::string sauce_date(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  return format_date(tm);
}

std::string sauce_date_of_run() {
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    const std::string_view text = epoch;
    long long seconds = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole value must be a number: an empty, negative, overflowing or partly numeric one
    // ("12x") falls through to today's date.
    if (ec == std::errc() && end == text.data() + text.size() && seconds >= 0)
      return sauce_date(static_cast<std::time_t>(seconds));
  }
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return format_date(tm);
}

}  // namespace pc::host
