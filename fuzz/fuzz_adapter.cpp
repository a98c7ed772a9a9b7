// The emulated PC under any program: the input is a list of operations (port
// writes and reads, byte and string stores into both video windows, BIOS mode
// sets, cursor and console calls, speaker tones, waits, retrace latches and
// scan-outs), run on a fresh PC (Services and their Machine), followed by a
// scan-out.
//
// Checked: nothing faults (the sanitizers watch every access), and every
// scan-out gives a whole picture of the mode's size in 0xRRGGBB pixels.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/pc.h"

namespace {

// The ports the programs use; any other port is also tried now and then.
constexpr std::uint16_t kPorts[] = {0x3C0, 0x3C2, 0x3C4, 0x3C5, 0x3C7, 0x3C8, 0x3C9, 0x3CC, 0x3CE,
                                    0x3CF, 0x3D4, 0x3D5, 0x3DA, 0x40,  0x42,  0x43,  0x61};

constexpr std::uint16_t kMaxRepWords = 0x3FFF;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t word() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
  std::uint16_t port() {
    const std::uint8_t b = byte();
    if (b < 0xF0) return kPorts[b % std::size(kPorts)];
    return word();
  }
  std::uint16_t segment() { return byte() & 1 ? pc::kTextSegment : pc::kPlanarSegment; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A plain check over 288000 pixels: no coverage, address or undefined
// behaviour checks inside it, which would cost more than the rest of a run.
__attribute__((no_sanitize("address", "undefined", "coverage"))) void check_picture(
    const pc::Picture& p) {
  const bool text = p.width == pc::kTextWidth && p.height == pc::kTextHeight;
  const bool graphics = p.width == pc::kGraphicsWidth && p.height == pc::kGraphicsHeight;
  if (!text && !graphics) {
    std::fprintf(stderr, "fuzz_adapter: a %dx%d picture\n", p.width, p.height);
    std::abort();
  }
  if (p.pixels.size() != static_cast<std::size_t>(p.width) * p.height) {
    std::fprintf(stderr, "fuzz_adapter: %zu pixels in a %dx%d picture\n", p.pixels.size(), p.width,
                 p.height);
    std::abort();
  }
  std::uint32_t bits = 0;
  const std::uint32_t* px = p.pixels.data();
  const std::size_t n = p.pixels.size();
  for (std::size_t i = 0; i < n; ++i) bits |= px[i];  // raw: sanitized helpers would not inline
  if (bits > 0xFFFFFF) {
    std::fprintf(stderr, "fuzz_adapter: a pixel with bits %08X\n", bits);
    std::abort();
  }
}

// The scan-outs of one input, each checked. A scan-out that would give the
// picture checked last is skipped: no operation since could change the
// adapter or the time (only reads of memory came between), and the refresh
// is in the same blink phases. One picture a mode, each kept from input to
// input, so that a change of mode refills no pixels.
class ScanOuts {
 public:
  void changed() { changed_ = true; }
  void scan_out_and_check(const pc::Vga& vga, std::uint64_t refresh) {
    const int phases = (pc::blink_on(refresh) ? 1 : 0) | (pc::cursor_blink_on(refresh) ? 2 : 0);
    if (!changed_ && phases == phases_) return;
    changed_ = false;
    phases_ = phases;
    pc::Picture& picture = pictures_[vga.graphics_mode() ? 1 : 0];
    pc::scan_out(vga, refresh, picture);
    check_picture(picture);
  }

 private:
  static inline pc::Picture pictures_[2];
  bool changed_ = true;
  int phases_ = -1;
};

void run(pc::Machine& m, Input& in, ScanOuts& scans) {
  while (!in.empty()) {
    const int op = in.byte() % 20;
    if (op != 4 && op != 19) scans.changed();
    switch (op) {
      case 0: {
        const std::uint16_t port = in.port();
        m.out(port, in.byte());
        break;
      }
      case 1:
        m.in(in.port());
        break;
      case 2: {
        const std::uint16_t port = in.port();
        pc::outpw(port, in.word());
        break;
      }
      case 3: {
        const std::uint16_t segment = in.segment();
        const std::uint16_t offset = in.word();
        pc::pokeb(segment, offset, in.byte());
        break;
      }
      case 4: {
        const std::uint16_t segment = in.segment();
        pc::peekb(segment, in.word());
        break;
      }
      case 5: {
        const std::uint16_t segment = in.segment();
        const std::uint16_t offset = in.word();
        const std::uint16_t value = in.word();
        // Up to a Mode X page and then some (the programs' largest clear is
        // 8000 words); from any offset, so the 64 KB wrap is still met.
        pc::rep_stosw(segment, offset, value, in.word() & kMaxRepWords);
        break;
      }
      case 6: {
        const std::uint16_t segment = in.segment();
        const std::uint16_t offset = in.word();
        std::vector<std::uint8_t> bytes(in.byte());
        for (auto& b : bytes) b = in.byte();
        pc::rep_movsb(segment, offset, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        break;
      }
      case 7:
        pc::int10_set_mode(in.byte());
        break;
      case 8: {
        const std::uint8_t start = in.byte();
        pc::int10_set_cursor_shape(start, in.byte());
        break;
      }
      case 9: {
        const std::uint8_t page = in.byte() & 1;
        const std::uint8_t row = in.byte();
        pc::int10_set_cursor_position(page, row, in.byte());
        break;
      }
      case 10: {
        // DOS 09h: the text always ends in '$', as a program's data does.
        std::vector<std::uint8_t> text(in.byte() % 64);
        for (auto& b : text) b = in.byte();
        text.push_back('$');
        pc::int21_print_string(text.data());
        break;
      }
      case 11: {
        const std::uint8_t x = in.byte();
        pc::MoveCursor(x, in.byte());
        break;
      }
      case 12:
        pc::PutChar(static_cast<char>(in.byte()));
        break;
      case 13: {
        const std::uint8_t k = in.byte();
        if (k & 1)
          pc::SetTextColor(k >> 1);
        else
          pc::SetTextBackground(k >> 1);
        break;
      }
      case 14:
        if (in.byte() & 1)
          pc::ClearScreen();
        else
          pc::ConsoleInit();
        break;
      case 15:
        pc::ToneOn(in.word());
        break;
      case 16:
        pc::ToneOff();
        break;
      case 17:
        m.delay_us(in.word());
        break;
      case 18:
        m.vga.latch_start_address();
        break;
      case 19:
        scans.scan_out_and_check(m.vga, in.word());
        pc::visible_text_page(m.vga);
        break;
    }
  }
}

// A fresh PC for each input, made in the same static storage: a new
// allocation of its 300 KB of memory each time (poisoned, quarantined and
// zeroed by the sanitizers) would cost more than most runs.
class FreshServices {
 public:
  FreshServices() : services_(*new (storage_) pc::Services()) {}
  ~FreshServices() { services_.~Services(); }
  FreshServices(const FreshServices&) = delete;
  FreshServices& operator=(const FreshServices&) = delete;
  pc::Services* operator->() { return &services_; }
  pc::Services& operator*() { return services_; }

 private:
  alignas(pc::Services) static inline unsigned char storage_[sizeof(pc::Services)];
  pc::Services& services_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FreshServices services;
  pc::ServicesScope scope(*services);
  services->power_on("fuzz");
  pc::Machine* machine = &services->machine;
  Input in(data, size);
  ScanOuts scans;
  try {
    run(*machine, in, scans);
  } catch (const pc::ProgramEnd&) {
  } catch (const pc::RunStopped&) {
  }
  scans.scan_out_and_check(machine->vga, machine->refresh());
  return 0;
}
