#include "platform/host/outputs/record/gif_recorder.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/host/picture/picture_geometry.h"

namespace pc::host {
namespace {

constexpr std::uint32_t kNoColour = 0xFFFFFFFFu;  // no 0xRRGGBB value is this

// Colours to table indices: at most 256 entries in a small open-addressed
// table, with the last colour looked up kept aside (runs of one colour are
// the common case).
class ColourIndex {
 public:
  void clear() {
    keys_.fill(kNoColour);
    colours_.clear();
    last_ = kNoColour;
  }
  // The index of `c`, added when new; -1 when the table is full.
  int add(std::uint32_t c) {
    if (c == last_) return last_index_;
    std::size_t slot = hash(c);
    while (keys_[slot] != kNoColour && keys_[slot] != c) slot = (slot + 1) & (kSlots - 1);
    if (keys_[slot] == kNoColour) {
      if (colours_.size() >= 256) return -1;
      keys_[slot] = c;
      values_[slot] = static_cast<std::uint8_t>(colours_.size());
      colours_.push_back(c);
    }
    last_ = c;
    last_index_ = values_[slot];
    return last_index_;
  }
  // The index of `c`, or -1 when it is not in the table.
  int find(std::uint32_t c) const {
    std::size_t slot = hash(c);
    while (keys_[slot] != kNoColour) {
      if (keys_[slot] == c) return values_[slot];
      slot = (slot + 1) & (kSlots - 1);
    }
    return -1;
  }
  const std::vector<std::uint32_t>& colours() const { return colours_; }

 private:
  static constexpr std::size_t kSlots = 1024;
  static std::size_t hash(std::uint32_t c) { return (c * 2654435761u) >> 22; }
  std::array<std::uint32_t, kSlots> keys_{};
  std::array<std::uint8_t, kSlots> values_{};
  std::vector<std::uint32_t> colours_;
  std::uint32_t last_ = kNoColour;
  int last_index_ = 0;
};

// A GIF colour table of `colours`, plus one transparent entry when asked,
// padded to a power of two (giflib's rule).
ColorMapObject* make_map(const std::vector<std::uint32_t>& colours, bool transparent) {
  const int used = static_cast<int>(colours.size()) + (transparent ? 1 : 0);
  int size = 2;
  while (size < used) size *= 2;
  std::vector<GifColorType> entries(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < colours.size(); ++i)
    entries[i] = GifColorType{static_cast<GifByteType>(colours[i] >> 16),
                              static_cast<GifByteType>(colours[i] >> 8),
                              static_cast<GifByteType>(colours[i])};
  return GifMakeMapObject(size, entries.data());
}

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) x [y0, y1)
};

// The smallest rectangle holding every pixel where `a` and `b` differ; a
// 1x1 box at the origin when none does (a frame must store something).
Box changed_box(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int w,
                int h) {
  Box box{w, h, 0, 0};
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* pa = a.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    const std::uint32_t* pb = b.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    if (std::equal(pa, pa + w, pb)) continue;
    int x = 0;
    while (pa[x] == pb[x]) ++x;
    int x_end = w;
    while (pa[x_end - 1] == pb[x_end - 1]) --x_end;
    box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x_end);
    box.y0 = std::min(box.y0, y), box.y1 = y + 1;
  }
  if (box.x1 <= box.x0) return Box{0, 0, 1, 1};
  return box;
}

// giflib's error `code`, or the system's reason for a write that failed.
std::string reason(int code, int write_errno) {
  if (write_errno != 0 && (code == E_GIF_ERR_WRITE_FAILED || code == E_GIF_ERR_DISK_IS_FULL ||
                           code == E_GIF_ERR_CLOSE_FAILED))
    return std::strerror(write_errno);
  return GifErrorString(code);
}

}  // namespace

GifRecorder::~GifRecorder() {
  if (gif_) EGifCloseFile(gif_, nullptr);
}

bool GifRecorder::open(const std::string& path, RecordSize size, FramePeriod, std::string& error) {
  // Opened here rather than by giflib, which would make the file readable by
  // its owner only: the umask decides, as for every other file of a run.
  // giflib writes through write_bytes(), which keeps the system's reason of a
  // write that fails.
  if (!file_.open(path, error)) return false;
  int code = 0;
  gif_ = EGifOpen(this, &GifRecorder::write_bytes, &code);
  if (!gif_) {
    file_.discard();
    error = "cannot write " + path + ": " + GifErrorString(code);
    return false;
  }
  EGifSetGifVersion(gif_, true);
  path_ = path;
  size_ = size;
  canvas_.assign(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), 0);
  pending_.assign(canvas_.size(), 0);
  line_.resize(static_cast<std::size_t>(size.width));
  return true;
}

std::int64_t GifRecorder::centiseconds(Micros at_us) const {
  return static_cast<std::int64_t>((at_us - origin_us_ + 5000) / 10000);
}

void GifRecorder::frame(const Picture& picture, Micros at_us) {
  if (!gif_ || !error_.empty()) return;
  if (has_pending_ && picture.width == last_source_.width &&
      picture.height == last_source_.height && picture.pixels == last_source_.pixels)
    return;
  last_source_ = picture;
  if (!has_pending_) origin_us_ = at_us;
  const std::int64_t now_cs = centiseconds(at_us);
  if (has_pending_ && now_cs - pending_start_cs_ >= kMinDelayCs) {
    write_pending(now_cs - pending_start_cs_);
    pending_start_cs_ = now_cs;
  } else if (!has_pending_) {
    pending_start_cs_ = now_cs;
  }
  // Otherwise the pending picture would show too briefly: this one takes its
  // place and its start.
  has_pending_ = true;
  // The 4:3 picture in the middle, black bars beside or above it when the
  // size is not 4:3 (as the window shows it).
  const Rect r = fit_four_by_three(size_.width, size_.height);
  scaler_.configure(picture.width, picture.height, r.w, r.h);
  scaler_.scale(picture.pixels.data(),
                pending_.data() +
                    static_cast<std::size_t>(r.y) * static_cast<std::size_t>(size_.width) +
                    static_cast<std::size_t>(r.x),
                size_.width);
}

void GifRecorder::write_pending(std::int64_t delay_cs) {
  // A delay beyond the 16 bits of the field goes on in frames that change
  // nothing.
  for (;;) {
    const std::int64_t part = std::min<std::int64_t>(delay_cs, kMaxDelayCs);
    write_frame(static_cast<int>(part));
    delay_cs -= part;
    if (delay_cs <= 0 || !error_.empty()) return;
  }
}

void GifRecorder::write_frame(int delay_cs) {
  const int w = size_.width, h = size_.height;
  ColourIndex stored;
  stored.clear();
  Box box{0, 0, w, h};
  bool transparent = false;
  if (!first_written_) {
    for (const std::uint32_t c : pending_) stored.add(c);
  } else {
    box = changed_box(pending_, canvas_, w, h);
    // The colours of the pixels that change; the others can stay as they are
    // through the transparent entry while the table has room for it.
    bool full = false;
    for (int y = box.y0; y < box.y1 && !full; ++y)
      for (int x = box.x0; x < box.x1; ++x) {
        const std::size_t i =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
        if (pending_[i] != canvas_[i] && stored.add(pending_[i]) < 0) {
          full = true;
          break;
        }
      }
    transparent = !full && stored.colours().size() < 256;
    if (!transparent) {
      // No room to leave pixels as they are: store every pixel of the box. A
      // screen holds at most 256 colours, so they fit.
      for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
          stored.add(pending_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                              static_cast<std::size_t>(x)]);
    }
  }

  // The global table when it holds every colour (and the transparent entry
  // if needed); else a local table of these colours.
  ColourIndex global;
  global.clear();
  for (const std::uint32_t c : global_colours_) global.add(c);
  bool use_global = first_written_ && (!transparent || global_has_transparent_);
  for (const std::uint32_t c : stored.colours())
    if (use_global && global.find(c) < 0) use_global = false;
  const ColourIndex& table = use_global ? global : stored;

  if (!first_written_) {
    global_colours_ = stored.colours();
    global_has_transparent_ = global_colours_.size() < 256;
    ColorMapObject* map = make_map(global_colours_, global_has_transparent_);
    const bool ok = EGifPutScreenDesc(gif_, w, h, 8, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    // Loop for ever: the NETSCAPE2.0 application extension, loop count 0.
    static const GifByteType kApp[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType kLoop[] = {1, 0, 0};
    if (!ok || EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif_, sizeof kApp, kApp) != GIF_OK ||
        EGifPutExtensionBlock(gif_, sizeof kLoop, kLoop) != GIF_OK ||
        EGifPutExtensionTrailer(gif_) != GIF_OK)
      return fail("the GIF header");
  }
  const int transparent_index =
      transparent ? static_cast<int>(use_global ? global_colours_.size() : stored.colours().size())
                  : NO_TRANSPARENT_COLOR;

  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  gcb.DelayTime = delay_cs;
  gcb.TransparentColor = transparent_index;
  GifByteType gce[4];
  const std::size_t gce_size = EGifGCBToExtension(&gcb, gce);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(gce_size), gce) != GIF_OK)
    return fail("a frame's delay");

  ColorMapObject* local =
      first_written_ && !use_global ? make_map(stored.colours(), transparent) : nullptr;
  // giflib keeps a copy of the last local table and, given none, forgets it
  // without freeing it.
  if (!local && gif_->Image.ColorMap) {
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  const bool desc_ok = EGifPutImageDesc(gif_, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0,
                                        false, local) == GIF_OK;
  if (local) GifFreeMapObject(local);
  if (!desc_ok) return fail("a frame");
  // A pixel that stays as it is goes in as its own colour when the table has
  // it, else as the transparent entry: breaking runs of colour with the
  // transparent entry costs LZW more than it saves (a tenth more for wave).
  for (int y = box.y0; y < box.y1; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = box.x0; x < box.x1; ++x) {
      const std::size_t i = row + static_cast<std::size_t>(x);
      const std::uint32_t c = pending_[i];
      int index = table.find(c);
      if (index < 0 && transparent && c == canvas_[i]) index = transparent_index;
      line_[static_cast<std::size_t>(x - box.x0)] = static_cast<std::uint8_t>(index);
    }
    if (EGifPutLine(gif_, line_.data(), box.x1 - box.x0) != GIF_OK) return fail("a frame's pixels");
  }
  for (int y = box.y0; y < box.y1; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    std::copy(
        pending_.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(box.x0)),
        pending_.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(box.x1)),
        canvas_.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(box.x0)));
  }
  first_written_ = true;
}

int GifRecorder::write_bytes(GifFileType* gif, const unsigned char* bytes, int count) {
  auto& self = *static_cast<GifRecorder*>(gif->UserData);
  int done = 0;
  while (done < count && self.write_errno_ == 0) {
    const ssize_t n =
        ::write(self.file_.fd(), bytes + done, static_cast<std::size_t>(count - done));
    if (n > 0)
      done += static_cast<int>(n);
    else if (n < 0 && errno != EINTR)
      self.write_errno_ = errno;
  }
  return done;
}

void GifRecorder::fail(const std::string& what) {
  // The system's reason where a write failed ("No space left on device"),
  // giflib's words otherwise.
  if (error_.empty())
    error_ = "cannot write " + path_ + " (" + what + "): " + reason(gif_->Error, write_errno_);
  // The file will not be whole: its temporary goes now, so that the space
  // it took is there for the run's other files.
  file_.discard();
}

bool GifRecorder::close(Micros end_us, std::string& error) {
  if (!gif_) {
    error = "no GIF open";
    return false;
  }
  if (!has_pending_) {
    // No picture came: one black frame, so that the file is a GIF.
    has_pending_ = true;
    origin_us_ = end_us;
  }
  if (error_.empty()) {
    // The last picture shows until the end, and at least as long as a
    // browser shows a frame as asked.
    const std::int64_t end_cs = centiseconds(std::max(end_us, origin_us_));
    write_pending(std::max<std::int64_t>(kMinDelayCs, end_cs - pending_start_cs_));
  }
  int code = 0;
  const bool closed = EGifCloseFile(gif_, &code) == GIF_OK;
  gif_ = nullptr;
  if (error_.empty() && !closed)
    error_ = "cannot write " + path_ + ": " + reason(code, write_errno_);
  // Whole, it takes its name; else the earlier file of the name stays.
  if (error_.empty())
    file_.commit(error_);
  else
    file_.discard();
  if (!error_.empty()) {
    error = error_;
    return false;
  }
  return true;
}

}  // namespace pc::host
