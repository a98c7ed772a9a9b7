// The terminal's answers to the host's questions, picked out of its input.
//
// In:  bytes from a terminal in raw mode: answers, and keys typed meanwhile,
//      mixed, and split over reads anywhere.
// Out: what the answers say (Primary Device Attributes, the kitty graphics
//      query, XTSMGRAPHICS's colour registers and sixel size, the window's
//      and a cell's size in pixels, XTVERSION's name and version), and every other byte,
//      in order, as keys.
// Strings (DCS, APC, OSC) that are not answers are dropped whole; one left
// unfinished when the wait is over goes to the keys, as typed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pc::host {

struct TerminalReplies {
  int attribute_answers = 0;             // Primary Device Attributes answers so far
  std::vector<int> attributes;           // the last one's numbers (4: sixel)
  bool kitty_graphics = false;           // the kitty graphics query was answered OK
  int colour_registers = 0;              // 0: not said
  int sixel_max_w = 0, sixel_max_h = 0;  // the largest sixel image; 0: not said
  int window_px_w = 0, window_px_h = 0;  // the text area in pixels (CSI 14 t); 0: not said
  int cell_px_w = 0, cell_px_h = 0;      // a cell in pixels (CSI 16 t); 0: not said
  std::string version;                   // XTVERSION: "XTerm(379)", "tmux 3.3a"

  bool has_attribute(int n) const;
};

class ReplyReader {
 public:
  // The id that the kitty graphics query is sent with.
  static constexpr int kKittyQueryId = 31;

  void feed(std::string_view bytes, std::string& keys);
  // The wait is over: an unfinished sequence goes to the keys.
  void finish(std::string& keys);
  const TerminalReplies& replies() const { return replies_; }

 private:
  // Length of the whole sequence at the start of pending_; 0 while unfinished.
  std::size_t sequence_length() const;
  // True when the sequence was an answer (and is taken).
  bool take_answer(std::string_view sequence);

  std::string pending_;
  TerminalReplies replies_;
};

}  // namespace pc::host
