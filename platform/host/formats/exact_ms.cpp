/*
 * Turns microsecond counts into decimal millisecond text and back in integer arithmetic. The
 * parser checks the text's form before converting anything, so the size test can reuse both steps
 * to tell a bad form from too large a number.
 */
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

// Digits, then optionally a point and one to three digits: the form of a
// moment, whatever its size.
bool moment_form(std::string_view text, std::string_view& whole, std::string_view& fraction) {
  // Without a point, dot is npos and whole becomes the entire text; "5." is refused because an
  // empty fraction is not all digits.
  const std::size_t dot = text.find('.');
  whole = text.substr(0, dot);
  fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  return all_digits(whole) && (dot == std::string_view::npos || all_digits(fraction)) &&
         fraction.size() <= 3;
}

}  // namespace

void append_exact_ms(std::string& out, Micros us) {
  out += std::to_string(us / 1000);
  const unsigned frac = static_cast<unsigned>(us % 1000);
  if (frac == 0) return;
  char digits[4];
  // The padding keeps the place value: 12050 us leaves frac 50, written "050" and trimmed to
  // "12.05".
  std::snprintf(digits, sizeof digits, "%03u", frac);
  // frac is not 0 here, so a nonzero digit stops the trimming before d runs empty.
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
  std::string_view whole, fraction;
  if (!moment_form(text, whole, fraction)) return false;
  Micros ms = 0;
  // All digits: from_chars takes them all, or fails on overflow.
  if (std::from_chars(whole.data(), whole.data() + whole.size(), ms).ec != std::errc() ||
      ms > kMaxExactMs)
    return false;
  Micros part = 0;
  // Missing decimals count as zeros: "12.5" gives part 500, so us 12500.
  for (std::size_t i = 0; i < 3; ++i)
    part = part * 10 + (i < fraction.size() ? static_cast<Micros>(fraction[i] - '0') : 0);
  us = ms * 1000 + part;
  return true;
}

bool exact_ms_too_large(std::string_view text) {
  std::string_view whole, fraction;
  Micros us = 0;
  // Once the form holds, parsing can fail only on size.
  return moment_form(text, whole, fraction) && !parse_exact_ms(text, us);
}

std::string exact_ms_limit_text() { return "at most " + std::to_string(kMaxExactMs) + " ms"; }

}  // namespace pc::host
