// A trace line -> TraceEvent. A small reader of the flat JSON objects that
// the trace holds: strings, integers, and the time as a decimal with at most
// three places, read digit by digit into microseconds.
#include "platform/host/formats/trace_reader.h"

#include <charconv>

#include "platform/host/formats/exact_ms.h"

namespace pc::host {
namespace {

// Walks one line from left to right, with pos_ as its place. take(), string() and number_token()
// skip leading white space; peek() does not. A failed string() can leave pos_ partway, so the
// caller must then give up the line. Reader and tokens are views: the line must outlive them.
class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  void skip_space() {
    while (pos_ < s_.size() &&
           (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n'))
      ++pos_;
  }
  bool at_end() const { return pos_ >= s_.size(); }
  // NUL at the end, so that callers can compare it with a character without checking the length
  // first.
  char peek() const { return at_end() ? '\0' : s_[pos_]; }
  // On a mismatch only white space is consumed, so the caller can try another character: ',' and
  // then '}'.
  bool take(char c) {
    skip_space();
    if (peek() != c) return false;
    ++pos_;
    return true;
  }

  // A JSON string; \uXXXX below 80h only (the trace's names are ASCII).
  bool string(std::string& out) {
    skip_space();
    if (peek() != '"') return false;
    ++pos_;
    out.clear();
    while (!at_end()) {
      const char c = s_[pos_++];
      if (c == '"') return true;
      // The cast keeps bytes of 80h and up, negative where char is signed, from passing for
      // control characters; they are copied as they are.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_end()) return false;
      const char e = s_[pos_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned v = 0;
          // pos_ is at most the length here, so the subtraction cannot wrap.
          if (s_.size() - pos_ < 4) return false;
          const auto [end, ec] = std::from_chars(s_.data() + pos_, s_.data() + pos_ + 4, v, 16);
          if (ec != std::errc() || end != s_.data() + pos_ + 4 || v >= 0x80) return false;
          pos_ += 4;
          out += static_cast<char>(v);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  // The characters of a number token (digits, sign, point, exponent).
  std::string_view number_token() {
    // Takes any run of these characters, even 1-2e, and leaves the judging to the parsers. Empty
    // when the value starts with something else, such as true.
    skip_space();
    const std::size_t start = pos_;
    while (!at_end() && ((s_[pos_] >= '0' && s_[pos_] <= '9') || s_[pos_] == '-' ||
                         s_[pos_] == '+' || s_[pos_] == '.' || s_[pos_] == 'e' || s_[pos_] == 'E'))
      ++pos_;
    return s_.substr(start, pos_ - start);
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
};

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The sign stays in the token for from_chars, so that -9223372036854775808 still fits; a value out
// of range is refused. The digit check turns away 1.5, 1e3 and a lone '-'.
bool parse_integer(std::string_view token, std::int64_t& out) {
  const std::string_view digits = token.starts_with('-') ? token.substr(1) : token;
  if (!all_digits(digits)) return false;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), out);
  return ec == std::errc() && end == token.data() + token.size();
}

}  // namespace

std::optional<std::int64_t> TraceEvent::field(std::string_view name) const {
  for (const auto& [n, v] : fields)
    if (n == name) return v;
  return std::nullopt;
}

std::optional<std::string> TraceEvent::text(std::string_view name) const {
  for (const auto& [n, v] : texts)
    if (n == name) return v;
  return std::nullopt;
}

// Builds the event in e and moves it to `event` at the very end, so a refused line leaves `event`
// as it was.
bool parse_trace_line(std::string_view line, TraceEvent& event, std::string& why) {
  Reader r(line);
  TraceEvent e;
  bool have_t = false, have_ev = false;
  std::vector<std::string> names;
  if (!r.take('{')) {
    why = "not a JSON object";
    return false;
  }
  if (!r.take('}')) {
    // After a comma another name must follow, so {"t": 1,} is refused.
    do {
      std::string name;
      if (!r.string(name) || !r.take(':')) {
        why = "not a JSON object";
        return false;
      }
      for (const std::string& seen : names) {
        if (seen == name) {
          why = "\"" + name + "\" twice";
          return false;
        }
      }
      names.push_back(name);
      r.skip_space();
      if (r.peek() == '"') {
        std::string value;
        if (!r.string(value)) {
          why = "not a JSON object";
          return false;
        }
        if (name == "t") {
          why = "\"t\" is not a number";
          return false;
        }
        if (name == "ev") {
          e.ev = value;
          have_ev = true;
        } else {
          e.texts.emplace_back(name, std::move(value));
        }
        // In a do-while, continue goes to the take(',') test, so the next member is still looked
        // for.
        continue;
      }
      const std::string_view token = r.number_token();
      if (name == "t") {
        if (!parse_exact_ms(token, e.t_us)) {
          why = exact_ms_too_large(token) ? "\"t\" is too large: " + exact_ms_limit_text()
                                          : "\"t\" is not milliseconds with at most three decimals";
          return false;
        }
        have_t = true;
        continue;
      }
      std::int64_t value = 0;
      // A value such as true or null gives an empty token, which parse_integer refuses here.
      if (name == "ev" || !parse_integer(token, value)) {
        why = "\"" + name + "\" is not " + (name == "ev" ? "a string" : "an integer or a string");
        return false;
      }
      e.fields.emplace_back(name, value);
    } while (r.take(','));
    if (!r.take('}')) {
      why = "not a JSON object";
      return false;
    }
  }
  r.skip_space();
  if (!r.at_end()) {
    why = "more after the object";
    return false;
  }
  if (!have_t || !have_ev) {
    why = have_t ? "no \"ev\"" : "no \"t\"";
    return false;
  }
  event = std::move(e);
  return true;
}

}  // namespace pc::host
