#include "platform/host/formats/exact_ms.h"

#include <charconv>
#include <cstdio>

namespace pc::host {
namespace {

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

void append_exact_ms(std::string& out, Micros us) {
  out += std::to_string(us / 1000);
  const unsigned frac = static_cast<unsigned>(us % 1000);
  if (frac == 0) return;
  char digits[4];
  std::snprintf(digits, sizeof digits, "%03u", frac);
  std::string_view d(digits, 3);
  while (d.back() == '0') d.remove_suffix(1);
  out += '.';
  out += d;
}

std::string exact_ms_text(Micros us) {
  std::string out;
  append_exact_ms(out, us);
  return out;
}

bool parse_exact_ms(std::string_view text, Micros& us) {
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction =
      dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if (!all_digits(whole) || (dot != std::string_view::npos && !all_digits(fraction)) ||
      fraction.size() > 3)
    return false;
  Micros ms = 0;
  // All digits: from_chars takes them all, or fails on overflow.
  if (std::from_chars(whole.data(), whole.data() + whole.size(), ms).ec != std::errc() ||
      ms > kMaxExactMs)
    return false;
  Micros part = 0;
  for (std::size_t i = 0; i < 3; ++i)
    part = part * 10 + (i < fraction.size() ? static_cast<Micros>(fraction[i] - '0') : 0);
  us = ms * 1000 + part;
  return true;
}

}  // namespace pc::host
