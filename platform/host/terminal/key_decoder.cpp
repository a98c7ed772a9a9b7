// Terminal key decoding for the terminal host.
#include "platform/host/terminal/key_decoder.h"

#include <algorithm>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace pc::host {
namespace {

constexpr char kEsc = 0x1B;
// An unfinished string that reaches this many bytes is given up without waiting for the timeout.
constexpr std::size_t kLongestString = 4096;

DecodedKey pressed(KeyPress key) { return DecodedKey{{false, key}, false}; }

// A name with no key gives nothing, and the input is then dropped silently.
std::optional<DecodedKey> named(const char* name) {
  if (const auto key = key_for_name(name)) return pressed(*key);
  return std::nullopt;
}

std::optional<DecodedKey> function_key(int n) {
  const std::string name = "f" + std::to_string(n);
  return named(name.c_str());
}

// ESC [ params final: the xterm and VT forms.
std::optional<DecodedKey> csi_key(std::string_view params, char final) {
  // Modifiers are ignored for the cursor keys: ESC [ 1 ; 5 A is a plain up.
  switch (final) {
    case 'A':
      return named("up");
    case 'B':
      return named("down");
    case 'C':
      return named("right");
    case 'D':
      return named("left");
    case 'H':
      return named("home");
    case 'F':
      return named("end");
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      // F1-F4 with a modifier: ESC [ 1 ; m P. Other numbers are reports.
      if (!params.empty() && params.substr(0, 2) != "1;") return std::nullopt;
      return function_key(final - 'P' + 1);
    case 'Z':
      return pressed(kBackTab);  // Shift-Tab
    case '~':
      break;
    default:
      return std::nullopt;
  }
  // Only the number before the first semicolon picks the key, so ESC [ 3 ; 5 ~ is still del. Empty
  // parameters give 0, which matches no key.
  const int n = std::atoi(std::string(params.substr(0, params.find(';'))).c_str());
  switch (n) {
    case 1:
    case 7:
      return named("home");
    case 2:
      return named("ins");
    case 3:
      return named("del");
    case 4:
    case 8:
      return named("end");
    case 5:
      return named("pgup");
    case 6:
      return named("pgdn");
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return function_key(n - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      // The numbering skips 16 and 22, hence the growing offsets: 15 is f5, 17 is f6, 21 is f10
      // and 23 is f11.
      return function_key(n - 11);
    case 23:
    case 24:
      return function_key(n - 12);
    default:
      return std::nullopt;
  }
}

// ESC O final: cursor keys in application mode, F1-F4, keypad Enter.
std::optional<DecodedKey> ss3_key(char final) {
  switch (final) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'H':
    case 'F':
      return csi_key("", final);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return function_key(final - 'P' + 1);
    case 'M':
      return named("enter");
    default:
      return std::nullopt;
  }
}

// The order matters: enter, tab, backspace and the two codes reported by flags lie within the
// Ctrl-letter range and must be tested before it, or 0x0D would come out as Ctrl-M.
std::optional<DecodedKey> byte_key(unsigned char b) {
  if (b == 0x03) return DecodedKey{{true, {}}, false};
  if (b == 0x1A) return DecodedKey{{}, false, true};
  if (b == '\r') return named("enter");
  if (b == '\n') return pressed(KeyPress{0x0A, 0x1C});  // Ctrl-Enter
  if (b == 0x7F || b == 0x08) return named("backspace");
  if (b == '\t') return named("tab");
  if (b >= 0x01 && b <= 0x1A) {  // Ctrl-letter: the control code, the letter's key
    if (const auto key = ctrl_letter_key(static_cast<char>('a' + b - 1))) return pressed(*key);
    return std::nullopt;
  }
  if (b >= 0x20 && b < 0x7F) {
    if (const auto key = key_for_char(static_cast<char>(b))) return pressed(*key);
  }
  return std::nullopt;
}

// A typed character beyond ASCII: its code page 437 code 80h-FFh, as
// Alt+keypad gives it (ASCII comes as single bytes, byte_key).
std::optional<DecodedKey> unicode_key(char32_t c) {
  const std::optional<std::uint8_t> code = unicode_to_cp437(c);
  if (!code || *code < 0x80) return std::nullopt;
  // U+00E9 becomes code 82h with scan code 0.
  return pressed(KeyPress{*code, 0});
}

}  // namespace

// Input may be split anywhere within a sequence. What can't be decoded yet stays in pending_, and
// its timeout runs from the latest bytes, not from the first.
void KeyDecoder::feed(std::string_view bytes, std::uint64_t now_us, std::vector<DecodedKey>& out) {
  if (bytes.empty()) return;
  if (pending_.empty()) pending_since_us_ = now_us;
  pending_.append(bytes);
  decode_pending(false, out);
  if (!pending_.empty()) pending_since_us_ = now_us;
}

void KeyDecoder::tick(std::uint64_t now_us, std::vector<DecodedKey>& out) {
  if (pending_.empty() || now_us < pending_since_us_ + kEscTimeoutUs) return;
  decode_pending(true, out);
}

// The time from which tick will act; empty when nothing is waiting.
std::optional<std::uint64_t> KeyDecoder::deadline_us() const {
  if (pending_.empty()) return std::nullopt;
  return pending_since_us_ + kEscTimeoutUs;
}

// Each pass removes at least one byte or returns to wait for more. With timed_out set no pass
// waits, so pending_ ends up empty.
void KeyDecoder::decode_pending(bool timed_out, std::vector<DecodedKey>& out) {
  auto emit = [&out](std::optional<DecodedKey> key) {
    if (key) out.push_back(*key);
  };
  while (!pending_.empty()) {
    const auto b = static_cast<unsigned char>(pending_[0]);
    if (b >= 0x80) {
      // UTF-8: the lead byte tells the length.
      const std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      if (pending_.size() < len && !timed_out) return;
      // A stray continuation byte, or a character cut short by the timeout, loses one byte and
      // yields no key.
      if (len > 1 && pending_.size() >= len) {
        // The mask strips the length bits from the lead byte. For C3 A9, C3 & 1F is 3, and
        // shifting by 6 and adding 29 gives E9.
        char32_t c = b & (0x7F >> len);
        for (std::size_t i = 1; i < len; ++i) c = c << 6 | (pending_[i] & 0x3F);
        emit(unicode_key(c));
        pending_.erase(0, len);
      } else {
        pending_.erase(0, 1);
      }
      continue;
    }
    if (b != kEsc) {
      emit(byte_key(b));
      pending_.erase(0, 1);
      continue;
    }
    // A lone ESC is either the Esc key or the start of a sequence, and only the timeout can tell
    // which.
    if (pending_.size() == 1) {
      if (!timed_out) return;
      emit(named("esc"));
      pending_.erase(0, 1);
      continue;
    }
    const char kind = pending_[1];
    if (kind == 'P' || kind == '_' || kind == ']' || kind == '^' || kind == 'X') {
      // A string (a late answer to a question of the host's): dropped whole
      // once its end is in; Alt and a key when none comes in time.
      const std::size_t st = pending_.find("\x1b\\", 2);
      const std::size_t bel = kind == ']' ? pending_.find('\a', 2) : std::string::npos;
      // npos is the largest value, so min takes whichever end was found, or the earlier of two.
      // BEL ends only the ESC ] kind.
      const std::size_t end =
          std::min(st == std::string::npos ? st : st + 2, bel == std::string::npos ? bel : bel + 1);
      if (end != std::string::npos) {
        pending_.erase(0, end);
        continue;
      }
      if (!timed_out && pending_.size() < kLongestString) return;
      emit(named("esc"));
      // Only the ESC goes; the bytes after it are decoded again as ordinary keys.
      pending_.erase(0, 1);
      continue;
    }
    if (kind != '[' && kind != 'O') {
      emit(named("esc"));  // Esc, then another key straight after
      pending_.erase(0, 1);
      continue;
    }
    // Find the sequence's final byte.
    std::size_t end = 2;
    bool complete = false;
    if (kind == 'O') {
      complete = pending_.size() > 2;
      end = 2;
    } else if (pending_.size() > 2 && pending_[2] == '[') {  // Linux console F1-F5: ESC [ [ A-E
      complete = pending_.size() > 3;
      end = 3;
    } else {
      while (end < pending_.size()) {
        const auto c = static_cast<unsigned char>(pending_[end]);
        if (c >= 0x40 && c <= 0x7E) {
          complete = true;
          break;
        }
        // Parameter and intermediate bytes lie in 20h-3Fh. Anything else here, such as a new ESC,
        // means the sequence was broken off.
        if (c < 0x20 || c > 0x3F) break;  // not a sequence after all
        ++end;
      }
      if (!complete && end < pending_.size()) {
        emit(named("esc"));
        pending_.erase(0, 1);
        continue;
      }
    }
    if (!complete) {
      if (!timed_out) return;
      emit(named("esc"));
      pending_.erase(0, 1);
      continue;
    }
    const char final = pending_[end];
    if (kind == 'O') {
      emit(ss3_key(final));
    } else if (end == 3 && pending_[2] == '[') {
      // ESC [ [ A is f1 and ESC [ [ E is f5; other letters are swallowed.
      if (final >= 'A' && final <= 'E') emit(function_key(final - 'A' + 1));
    } else if (final == 'c' && end > 2 && pending_[2] == '?') {
      // The terminal's reply to ESC [ c, the question the frame pacer sends, is passed on as a
      // flag and not as a key.
      emit(DecodedKey{{}, true});
    } else {
      // The parameters lie between the bracket and the final byte: in ESC [ 3 ; 5 ~ `end` is 5,
      // and the three bytes from index 2 are "3;5".
      emit(csi_key(std::string_view(pending_).substr(2, end - 2), final));
    }
    pending_.erase(0, end + 1);
  }
}

}  // namespace pc::host
