/*
 * Splits a byte stream that mixes terminal answers with typed keys. feed() appends each read to
 * pending_, sends bytes outside an escape sequence straight to the keys, and has sequence_length()
 * measure what starts at an Esc; take_answer() then records it in replies_ or refuses it, and a
 * refused one goes to the keys. An unfinished sequence stays in pending_ between calls, so
 * finish() has to follow the last feed() to hand it over.
 */
#include "platform/host/terminal/terminal_replies.h"

#include <algorithm>

namespace pc::host {
namespace {

constexpr char kEsc = 0x1B;
// A string this long with no end is not an answer: its bytes were typed.
constexpr std::size_t kLongestString = 64 * 1024;

// The numbers of "1;0;256" (a missing number is 0).
std::vector<int> numbers(std::string_view s) {
  std::vector<int> out(1, 0);
  for (const char c : s) {
    if (c == ';') {
      out.push_back(0);
    } else if (c >= '0' && c <= '9') {
      int& n = out.back();
      // Clamping after each digit keeps a long run of digits from overflowing the int.
      n = std::min(n * 10 + (c - '0'), 1'000'000);
    }
  }
  return out;
}

bool starts_string(char kind) {
  return kind == 'P' || kind == '_' || kind == ']' || kind == '^' || kind == 'X';
}

}  // namespace

bool TerminalReplies::has_attribute(int n) const {
  return std::find(attributes.begin(), attributes.end(), n) != attributes.end();
}

std::size_t ReplyReader::sequence_length() const {
  // A lone Esc may be the key or the start of a sequence: only the next byte, or finish(), settles
  // it.
  if (pending_.size() < 2) return 0;
  const char kind = pending_[1];
  if (kind == '[') {
    for (std::size_t i = 2; i < pending_.size(); ++i) {
      const auto c = static_cast<unsigned char>(pending_[i]);
      if (c >= 0x40 && c <= 0x7E) return i + 1;
      // Only the Esc is given up; feed() then scans the bytes after it afresh, so another Esc
      // among them can still start an answer.
      if (c < 0x20 || c > 0x3F) return 1;  // not a sequence: the Esc key
    }
    return 0;
  }
  if (starts_string(kind)) {
    for (std::size_t i = 2; i < pending_.size(); ++i) {
      if (pending_[i] == '\a' && kind == ']') return i + 1;
      if (pending_[i] == kEsc && i + 1 < pending_.size()) {
        if (pending_[i + 1] == '\\') return i + 2;
      }
    }
    return pending_.size() > kLongestString ? 1 : 0;
  }
  // Esc and one other byte, such as Alt with a key; take_answer() refuses anything under three
  // bytes, so both reach the keys.
  return 2;
}

bool ReplyReader::take_answer(std::string_view seq) {
  if (seq.size() < 3) return false;
  const char kind = seq[1];
  if (kind == '[') {
    const char final = seq.back();
    const std::string_view params = seq.substr(2, seq.size() - 3);
    if (final == 'c' && params.starts_with('?')) {
      replies_.attributes = numbers(params.substr(1));
      ++replies_.attribute_answers;
      return true;
    }
    if (final == 'S' && params.starts_with('?')) {
      const std::vector<int> n = numbers(params.substr(1));
      // The second number is the status, 0 for success: "?1;0;256" gives 256 registers. A failed
      // query is still taken, with nothing recorded.
      if (n.size() >= 3 && n[0] == 1 && n[1] == 0) replies_.colour_registers = n[2];
      if (n.size() >= 4 && n[0] == 2 && n[1] == 0) {
        replies_.sixel_max_w = n[2];
        replies_.sixel_max_h = n[3];
      }
      return true;
    }
    if (final == 't' && (params.starts_with("4;") || params.starts_with("6;"))) {
      const std::vector<int> n = numbers(params);
      if (n.size() >= 3 && n[0] == 4) {
        // Height comes before width: "4;600;800" is a window 800 wide and 600 high.
        replies_.window_px_h = n[1];
        replies_.window_px_w = n[2];
      } else if (n.size() >= 3) {
        replies_.cell_px_h = n[1];
        replies_.cell_px_w = n[2];
      }
      return true;
    }
    return false;
  }
  if (!starts_string(kind)) return false;
  // A string: an answer or not, nothing of it is a key.
  const std::size_t end = seq.back() == '\a' ? seq.size() - 1 : seq.size() - 2;
  const std::string_view body = seq.substr(2, end - 2);
  if (kind == '_' && body.starts_with('G')) {
    const std::size_t semi = body.find(';');
    if (semi != std::string_view::npos) {
      const std::string_view keys = body.substr(1, semi - 1), message = body.substr(semi + 1);
      const std::string id = "i=" + std::to_string(kKittyQueryId);
      // The id has to end at a comma or at the end of the keys, or "i=31" would also match
      // "i=310".
      const std::size_t at = keys.find(id);
      const bool ours = at != std::string_view::npos &&
                        (at + id.size() == keys.size() || keys[at + id.size()] == ',' ||
                         keys[at + id.size()] == ';');
      if (ours && message.starts_with("OK")) replies_.kitty_graphics = true;
    }
  } else if (kind == 'P' && body.starts_with(">|")) {
    replies_.version = std::string(body.substr(2));
  }
  return true;
}

void ReplyReader::feed(std::string_view bytes, std::string& keys) {
  pending_.append(bytes);
  std::size_t at = 0;
  while (at < pending_.size()) {
    if (pending_[at] != kEsc) {
      keys += pending_[at++];
      continue;
    }
    // sequence_length() measures from the front of pending_, so the bytes already handled go
    // first; an early return then leaves just the unfinished sequence.
    pending_.erase(0, at);
    at = 0;
    const std::size_t n = sequence_length();
    if (n == 0) return;  // unfinished: the rest comes with the next read
    const std::string_view seq(pending_.data(), n);
    if (!take_answer(seq)) keys.append(seq);
    at = n;
  }
  pending_.clear();
}

void ReplyReader::finish(std::string& keys) {
  keys += pending_;
  pending_.clear();
}

}  // namespace pc::host
