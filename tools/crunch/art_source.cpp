/*
 * Turns the text of an .art file into an ArtSource, or into a message that says what is wrong.
 * read_art_file loads the bytes and hands them to parse_art, which goes through the lines once:
 * header lines first, then, after the picture line, rows and their colour lines. Row cells are
 * limited to the glyphs of glyph_code, while credits may use the wider code page 437. One
 * attribute, set by the start line, is carried from cell to cell and row to row, so the order of
 * lines matters.
 */
#include "tools/crunch/art_source.h"

#include <array>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/cp437.h"

namespace crunch {

namespace {

// The block glyphs the pictures may use: the shades, the blocks and the small
// square. Their Unicode form is the ROM font's, as for every other code.
constexpr std::uint8_t kBlockCodes[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xFE};

}  // namespace

// Decodes one UTF-8 sequence at text[i]; false on a malformed one.
bool next_utf8(std::string_view text, std::size_t& i, char32_t& out) {
  // The index is not checked here, so i must be below text.size(), as the loops in credit_text and
  // parse_art ensure. On failure i may already have moved.
  const auto b0 = static_cast<unsigned char>(text[i]);
  int extra = 0;
  if (b0 < 0x80) {
    out = b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    out = b0 & 0x1F;
    extra = 1;
  } else if ((b0 & 0xF0) == 0xE0) {
    out = b0 & 0x0F;
    extra = 2;
  } else if ((b0 & 0xF8) == 0xF0) {
    out = b0 & 0x07;
    extra = 3;
  } else {
    return false;
  }
  ++i;
  for (int k = 0; k < extra; ++k, ++i) {
    if (i >= text.size()) return false;
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) != 0x80) return false;
    // Each further byte adds six low bits: E2h 96h 88h gives 2, then 96h, then 2588h, the full
    // block.
    out = (out << 6) | (b & 0x3F);
  }
  return true;
}

namespace {

// Accepts a word only if it is a number to its last character, so 12x fails. out may be
// overwritten even when the result is false, as with 99 against a limit of 15, so callers must use
// it only on success.
bool parse_int(std::string_view word, int low, int high, int& out) {
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc() && end == word.data() + word.size() && out >= low && out <= high;
}

// The words are views into line, not copies; parse_art relies on this to find where a credit's
// text starts. A '#' opens a comment only at the start of a word, so a#b stays whole.
std::vector<std::string_view> split_words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] == '#') break;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

// The text of a credit line after its keyword, as code page 437: printable,
// not empty, at most `limit` characters. Empty `why` when it is fine.
std::string credit_text(std::string_view rest, std::size_t limit, std::string& why) {
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
  // Collects one byte per character, so the limit counts code page characters and not UTF-8 bytes.
  // why is never cleared here; the caller must pass it empty.
  std::string out;
  for (std::size_t i = 0; i < rest.size();) {
    char32_t c = 0;
    if (!next_utf8(rest, i, c)) {
      why = "malformed UTF-8";
      return {};
    }
    const std::optional<std::uint8_t> code = pc::unicode_to_cp437(c);
    if (c < 0x20 || c == 0x7F || !code) {
      why = "a character that code page 437 does not have";
      return {};
    }
    out += static_cast<char>(*code);
  }
  if (out.empty())
    why = "no text";
  else if (out.size() > limit)
    why = std::to_string(out.size()) + " characters, more than the " + std::to_string(limit) +
          " that SAUCE holds";
  return out;
}

// CCYYMMDD of a day that exists.
bool valid_date(std::string_view text) {
  // With exactly eight digits proved first, the three conversions below cannot fail, which is why
  // their results are not looked at.
  if (text.size() != 8) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  int year = 0, month = 0, day = 0;
  std::from_chars(text.data(), text.data() + 4, year);
  std::from_chars(text.data() + 4, text.data() + 6, month);
  std::from_chars(text.data() + 6, text.data() + 8, day);
  // month must be known to lie in 1-12 before it indexes kDays.
  if (month < 1 || month > 12 || day < 1) return false;
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Only lower case counts, so A-F stay free to be declared as colour keys.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

int glyph_code(char32_t c) {
  if (c >= 32 && c <= 126) return static_cast<int>(c);
  for (const std::uint8_t code : kBlockCodes) {
    if (pc::cp437_to_unicode(code) == c) return code;
  }
  return -1;
}

// Stops at the first error; the message is written only then, and out keeps what was read up to
// there. A repeated header line or key replaces the earlier one.
bool parse_art(std::string_view text, ArtSource& out, std::string& error) {
  out = ArtSource{};
  // Colour keys: 0-9 and a-f are a foreground on black; others are declared.
  std::array<int, 128> keys{};
  keys.fill(-1);
  for (int v = 0; v < 16; ++v) keys[static_cast<std::size_t>("0123456789abcdef"[v])] = v;

  bool in_picture = false;
  bool have_start = false;
  bool row_has_colours = false;
  std::uint8_t attr = 0;  // the attribute carried from cell to cell, as the stream does
  int line_no = 0;
  std::size_t pos = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(line_no) + ": " + why;
    return false;
  };

  // pos equal to the size still gives one round: a text ending in a newline yields a last empty
  // line, which is skipped. The round that finds no newline sets pos to size + 1 and so ends the
  // loop.
  while (pos <= text.size()) {
    const std::size_t eol = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
    pos = eol == std::string_view::npos ? text.size() + 1 : eol + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    if (in_picture) {
      if (line.empty() || line[0] == '#') continue;
      if (line[0] == '|') {
        // The length test stops a lone '|' from serving as both ends; '||' is a row without cells.
        // A '|' between the ends is an ordinary cell.
        if (line.size() < 2 || line.back() != '|') return fail("a row must end with '|'");
        const std::string_view body = line.substr(1, line.size() - 2);
        Row row;
        for (std::size_t i = 0; i < body.size();) {
          char32_t c = 0;
          if (!next_utf8(body, i, c)) return fail("malformed UTF-8");
          const int code = glyph_code(c);
          if (code < 0) return fail("a glyph the pictures cannot use");
          // Cells take the carried attribute until a colour line says otherwise.
          row.push_back(Cell{static_cast<std::uint8_t>(code), attr});
        }
        if (row.size() > kRowCells) return fail("a row of more than 80 cells");
        out.picture.push_back(std::move(row));
        row_has_colours = false;
        continue;
      }
      if (line[0] == ':') {
        if (out.picture.empty() || row_has_colours) {
          return fail("a colour line must follow its row");
        }
        row_has_colours = true;
        Row& row = out.picture.back();
        const std::string_view body = line.substr(1);
        if (body.size() > row.size()) return fail("a colour line longer than its row");
        // From the attribute carried into the row: only colour lines change it.
        std::uint8_t a = attr;
        // A blank or a missing key repeats the colour before it: for five cells, ':4 f' gives 4,
        // 4, 15, 15, 15, and 15 is carried into the next row.
        for (std::size_t i = 0; i < row.size(); ++i) {
          if (i < body.size() && body[i] != ' ') {
            const auto k = static_cast<unsigned char>(body[i]);
            if (k >= keys.size() || keys[k] < 0) {
              return fail(std::string("unknown colour key '") + body[i] + "'");
            }
            a = static_cast<std::uint8_t>(keys[k]);
          }
          row[i].attr = a;
        }
        attr = a;
        continue;
      }
      return fail("expected a row '|...|' or a colour line ':...'");
    }

    const std::vector<std::string_view> words = split_words(line);
    if (words.empty()) continue;
    const std::string_view w = words[0];
    int a = 0, b = 0;
    // Credits: the keyword, then the text to the end of the line ('#' included).
    if (w == "title" || w == "author" || w == "group") {
      std::string* field = w == "title" ? &out.title : w == "author" ? &out.author : &out.group;
      const std::size_t limit = w == "title"    ? kTitleLength
                                : w == "author" ? kAuthorLength
                                                : kGroupLength;
      std::string why;
      // w points into line, so the difference of the pointers is its offset: for '  title X' it is
      // 2 + 5 = 7, and the text is ' X' before trimming.
      const std::size_t start = static_cast<std::size_t>(w.data() - line.data()) + w.size();
      *field = credit_text(line.substr(start), limit, why);
      if (!why.empty()) return fail("bad " + std::string(w) + ": " + why);
      continue;
    }
    if (w == "date") {
      if (words.size() != 2 || !valid_date(words[1]))
        return fail("bad date: expected 'date CCYYMMDD', a day that exists");
      out.date = std::string(words[1]);
      continue;
    }
    // A wrong word count or a number out of range fails its condition and falls through to the
    // last branch, so 'size 0' is reported as an unknown header line.
    if (w == "screen" && words.size() == 2) {
      out.name = std::string(words[1]);
    } else if (w == "size" && words.size() == 2 && parse_int(words[1], 1, 65535, a)) {
      out.size = static_cast<std::size_t>(a);
    } else if (w == "rows" && words.size() == 2 && parse_int(words[1], 1, 1000, a)) {
      out.rows = a;
    } else if (w == "start" && words.size() == 3 && parse_int(words[1], 0, 15, a) &&
               parse_int(words[2], 0, 7, b)) {
      // Foreground in bits 0-3, background in bits 4-6: 'start 15 1' gives 1Fh.
      out.start_attr = static_cast<std::uint8_t>(a | (b << 4));
      attr = out.start_attr;
      have_start = true;
    } else if (w == "key" && words.size() == 4 && words[1].size() == 1 &&
               parse_int(words[2], 0, 15, a) && parse_int(words[3], 0, 7, b)) {
      const auto k = static_cast<unsigned char>(words[1][0]);
      if (k >= keys.size() || k <= ' ' || k == ':' || k == '|' || hex_digit(words[1][0]) >= 0) {
        return fail("a colour key must be one character other than 0-9, a-f, ':' and '|'");
      }
      keys[k] = a | (b << 4);
    } else if (w == "picture" && words.size() == 1) {
      // Rows take the carried attribute as they are read, so it must be set by now.
      if (!have_start) return fail("'start FG BG' must come before the picture");
      in_picture = true;
    } else {
      return fail("unknown header line '" + std::string(line) + "'");
    }
  }
  // What the header lacks belongs to no line.
  const auto missing = [&](const std::string& what) {
    error = "no " + what;
    return false;
  };
  if (out.name.empty()) return missing("'screen NAME' line");
  // Zero can stand for a missing line because parse_int accepts no size or row count below 1.
  if (out.size == 0) return missing("'size BYTES' line");
  if (out.rows == 0) return missing("'rows COUNT' line");
  if (out.title.empty()) return missing("'title TEXT' line");
  if (out.author.empty()) return missing("'author NAME' line");
  if (out.group.empty()) return missing("'group NAME' line");
  if (out.date.empty()) return missing("'date CCYYMMDD' line");
  if (!in_picture) return missing("'picture' section");
  // Fewer rows are allowed, as crunch_art makes up the rest with line codes.
  if (static_cast<int>(out.picture.size()) > out.rows) {
    return fail("more rows than the stream's " + std::to_string(out.rows) + " line codes");
  }
  return true;
}

bool read_art_file(const std::string& path, ArtSource& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (!parse_art(text.str(), out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace crunch
