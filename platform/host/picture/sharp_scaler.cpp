/*
 * Scales a picture with precomputed two-pixel weights, first across and then down. configure()
 * must come first: it builds the column and row taps that the other methods read and drops what
 * was cached for other sizes; an empty size leaves no taps, and scaling then writes nothing.
 * scale_changes() keeps the wide rows between calls and rewrites only the output rows that depend
 * on a changed source row, and scale() does the same after forgetting the last source. scale_row()
 * shares the taps but works from its own two-row cache.
 */
#include "platform/host/picture/sharp_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/host/picture/picture_geometry.h"

namespace pc::host {
namespace {

// Red and blue are weighted together in one word and green apart, since each product needs 8 free
// bits above its channel. The weights add up to 256, so a sum stays within 255 * 256 and never
// carries into the next channel; the final masks drop the fractions. With w = 64, channel values
// 100 and 200 give (100 * 192 + 200 * 64) >> 8 = 125.
inline std::uint32_t mix(std::uint32_t p, std::uint32_t q, std::uint32_t w) {
  const std::uint32_t v = 256 - w;
  const std::uint32_t rb = ((p & 0xFF00FFu) * v + (q & 0xFF00FFu) * w) >> 8;
  const std::uint32_t g = ((p & 0x00FF00u) * v + (q & 0x00FF00u) * w) >> 8;
  return (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

#if defined(__SSE2__)
// mix() of four pixel pairs; `wl` holds the weights of pixels 0-1, `wh` of
// pixels 2-3, each repeated in its pixel's four 16-bit lanes. A channel's
// p * (256 - w) + q * w stays below 65536, so 16-bit lanes hold it exactly.
inline __m128i mix4(__m128i p, __m128i q, __m128i wl, __m128i wh) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i k256 = _mm_set1_epi16(256);
  const __m128i lo =
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), _mm_sub_epi16(k256, wl)),
                    _mm_mullo_epi16(_mm_unpacklo_epi8(q, zero), wl));
  const __m128i hi =
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), _mm_sub_epi16(k256, wh)),
                    _mm_mullo_epi16(_mm_unpackhi_epi8(q, zero), wh));
  // After the shift each lane is at most 255, so the saturating pack only narrows.
  return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
}

inline __m128i load4(const std::uint32_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store4(std::uint32_t* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
#endif

// Each of n pixels repeated `factor` times (1-4).
void repeat_pixels(const std::uint32_t* in, std::uint32_t* out, int n, int factor) {
  int x = 0;
#if defined(__SSE2__)
  // Four source pixels make 4 * factor output pixels, so `out` advances by more than x. The plain
  // loop below takes the last n % 4 pixels, or the whole row without SSE2.
  for (; x + 4 <= n; x += 4, out += 4 * factor) {
    const __m128i v = load4(in + x);
    switch (factor) {
      case 1:
        store4(out, v);
        break;
      case 2:
        store4(out, _mm_unpacklo_epi32(v, v));
        store4(out + 4, _mm_unpackhi_epi32(v, v));
        break;
      case 3:
        // _MM_SHUFFLE names the highest lane first, so the three stores write pixels 0 0 0 1, 1 1
        // 2 2 and 2 3 3 3 in memory order.
        store4(out, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 0, 0)));
        store4(out + 4, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 1, 1)));
        store4(out + 8, _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 2)));
        break;
      default:
        store4(out, _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 0, 0, 0)));
        store4(out + 4, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 1, 1, 1)));
        store4(out + 8, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 2, 2)));
        store4(out + 12, _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 3)));
        break;
    }
  }
#endif
  for (; x < n; ++x)
    for (int k = 0; k < factor; ++k) *out++ = in[x];
}

// out[x] = mix(a[x], b[x], w) for a whole row.
void mix_rows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t w, std::uint32_t* out,
              int n) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i vw = _mm_set1_epi16(static_cast<short>(w));
  for (; x + 4 <= n; x += 4) store4(out + x, mix4(load4(a + x), load4(b + x), vw, vw));
#endif
  for (; x < n; ++x) out[x] = mix(a[x], b[x], w);
}

}  // namespace

std::vector<SharpScaler::Tap> SharpScaler::taps(int src, int factor, int dst) {
  // Linear sampling of the enlarged line (src * factor pixels) at the centre
  // of each of the dst output pixels, as a texture unit samples it.
  std::vector<Tap> out(static_cast<std::size_t>(dst));
  const int big = src * factor;
  for (int i = 0; i < dst; ++i) {
    // Pixel centres lie at .5 in both lines, hence the + 0.5 and - 0.5. With src 2, factor 2 and
    // dst 3, u is about 0.17, 1.5 and 2.83: the outer pixels copy source pixels 0 and 1, and the
    // middle one mixes them with weight 128.
    double u = (i + 0.5) * big / dst - 0.5;
    // Near the ends u can fall outside the enlarged line; clamping repeats the edge pixel instead
    // of reading past it.
    u = std::clamp(u, 0.0, static_cast<double>(big - 1));
    const int k = static_cast<int>(std::floor(u));
    const int k1 = std::min(k + 1, big - 1);
    Tap t;
    t.a = k / factor;
    t.b = k1 / factor;
    t.w = t.a == t.b ? 0 : static_cast<std::uint32_t>(std::lround((u - k) * 256));
    // With weight 0 only `a` counts. Making `b` equal keeps scale_changes from redoing a row, and
    // scale_row from fetching one, for a source row that adds nothing.
    if (t.w == 0) t.b = t.a;
    // Rounding can reach 256, outside the 0..255 a Tap allows; that is `b` alone, so it becomes a
    // plain copy of `b`.
    if (t.w == 256) t.a = t.b, t.w = 0;
    out[static_cast<std::size_t>(i)] = t;
  }
  return out;
}

void SharpScaler::configure(int src_w, int src_h, int dst_w, int dst_h) {
  if (src_w == src_w_ && src_h == src_h_ && dst_w == dst_w_ && dst_h == dst_h_) return;
  src_w_ = src_w, src_h_ = src_h, dst_w_ = dst_w, dst_h_ = dst_h;
  have_last_ = false;
  row_cache_of_[0] = row_cache_of_[1] = -1;
  if (src_w <= 0 || src_h <= 0 || dst_w <= 0 || dst_h <= 0) {
    cols_.clear(), rows_.clear();
    return;
  }
  // On the CPU no texture size limits the factors.
  const Prescale s = prescale_for(src_w, src_h, Rect{0, 0, dst_w, dst_h}, 1 << 15, 1 << 15);
  cols_ = taps(src_w, s.x, dst_w);
  rows_ = taps(src_h, s.y, dst_h);
  whole_factor_ = 0;
  // The shortcut is taken only when the taps themselves prove to be plain copies of pixel x / k,
  // so repeat_pixels gives the same row as the general path. From 320 to 640, u equals x and k = 2
  // passes.
  for (int k = 1; k <= 4; ++k) {
    if (dst_w != src_w * k) continue;
    bool repeats = true;
    for (int x = 0; x < dst_w && repeats; ++x)
      repeats = cols_[static_cast<std::size_t>(x)].w == 0 &&
                cols_[static_cast<std::size_t>(x)].a == x / k;
    if (repeats) whole_factor_ = k;
  }
  col_weights_.resize(cols_.size() * 4);
  for (std::size_t x = 0; x < cols_.size(); ++x)
    std::fill_n(&col_weights_[x * 4], 4, static_cast<std::uint16_t>(cols_[x].w));
  // scale_changes' rows are made when it first runs (scale_row needs none).
  wide_rows_.clear();
  last_src_.clear();
}

void SharpScaler::scale_across(const std::uint32_t* in, std::uint32_t* out) const {
  if (whole_factor_ != 0) {
    repeat_pixels(in, out, src_w_, whole_factor_);
    return;
  }
  int x = 0;
#if defined(__SSE2__)
  // Pixel x has its four weights at x * 4, so the first load below covers pixels x and x + 1, the
  // second x + 2 and x + 3.
  for (; x + 4 <= dst_w_; x += 4) {
    const Tap* t = &cols_[static_cast<std::size_t>(x)];
    const __m128i p = _mm_setr_epi32(static_cast<int>(in[t[0].a]), static_cast<int>(in[t[1].a]),
                                     static_cast<int>(in[t[2].a]), static_cast<int>(in[t[3].a]));
    const __m128i q = _mm_setr_epi32(static_cast<int>(in[t[0].b]), static_cast<int>(in[t[1].b]),
                                     static_cast<int>(in[t[2].b]), static_cast<int>(in[t[3].b]));
    const __m128i* w =
        reinterpret_cast<const __m128i*>(&col_weights_[static_cast<std::size_t>(x) * 4]);
    const __m128i wl = _mm_loadu_si128(w), wh = _mm_loadu_si128(w + 1);
    store4(out + x, mix4(p, q, wl, wh));
  }
#endif
  for (; x < dst_w_; ++x) {
    const Tap& t = cols_[static_cast<std::size_t>(x)];
    out[x] = t.w == 0 ? in[t.a] : mix(in[t.a], in[t.b], t.w);
  }
}

// Reads wide_rows_, so both source rows of the tap must have been scaled across before.
void SharpScaler::scale_down(int y, std::uint32_t* out) const {
  const auto w = static_cast<std::size_t>(dst_w_);
  const Tap& t = rows_[static_cast<std::size_t>(y)];
  const std::uint32_t* a = wide_rows_.data() + static_cast<std::size_t>(t.a) * w;
  if (t.w == 0) {
    std::memcpy(out, a, w * sizeof(std::uint32_t));
    return;
  }
  mix_rows(a, wide_rows_.data() + static_cast<std::size_t>(t.b) * w, t.w, out, dst_w_);
}

void SharpScaler::scale_row(const std::uint32_t* src, int y, std::uint32_t* out) {
  if (cols_.empty() || rows_.empty()) return;
  if (y == 0) row_cache_of_[0] = row_cache_of_[1] = -1;  // a new pass, maybe a new picture
  const Tap& t = rows_[static_cast<std::size_t>(y)];
  // Each source row the output row needs, scaled across into the cache when
  // it is not there yet; the other row needed stays.
  const std::uint32_t* wide[2] = {};
  const int need[2] = {t.a, t.b};
  for (int k = 0; k < 2; ++k) {
    int slot = row_cache_of_[0] == need[k] ? 0 : row_cache_of_[1] == need[k] ? 1 : -1;
    if (slot < 0) {
      // Replaces the slot that does not hold the other row needed. Going from source rows 4 and 5
      // to 5 and 6, row 5 stays in its slot and row 6 takes that of row 4.
      slot = row_cache_of_[0] == need[1 - k] ? 1 : 0;
      row_cache_[slot].resize(static_cast<std::size_t>(dst_w_));
      scale_across(src + static_cast<std::size_t>(need[k]) * static_cast<std::size_t>(src_w_),
                   row_cache_[slot].data());
      row_cache_of_[slot] = need[k];
    }
    wide[k] = row_cache_[slot].data();
  }
  if (t.w == 0) {
    std::memcpy(out, wide[0], static_cast<std::size_t>(dst_w_) * sizeof(std::uint32_t));
    return;
  }
  mix_rows(wide[0], wide[1], t.w, out, dst_w_);
}

void SharpScaler::scale(const std::uint32_t* src, std::uint32_t* dst, int dst_pitch) {
  forget();
  scale_changes(src, dst, dst_pitch);
}

const std::vector<SharpScaler::Band>& SharpScaler::scale_changes(const std::uint32_t* src,
                                                                 std::uint32_t* dst,
                                                                 int dst_pitch) {
  // The caller gets a reference to this member, so the next call overwrites the bands it was
  // given.
  bands_.clear();
  if (cols_.empty() || rows_.empty()) return bands_;
  const auto sw = static_cast<std::size_t>(src_w_);
  // Empty means the first call since the sizes changed: the new buffers hold no picture yet, so
  // every row must count as changed.
  if (wide_rows_.empty()) {
    wide_rows_.assign(static_cast<std::size_t>(src_h_) * static_cast<std::size_t>(dst_w_), 0);
    last_src_.assign(static_cast<std::size_t>(src_h_) * sw, 0);
    src_changed_.assign(static_cast<std::size_t>(src_h_), 0);
    have_last_ = false;
  }
  const auto row_bytes = sw * sizeof(std::uint32_t);
  for (int y = 0; y < src_h_; ++y) {
    const std::uint32_t* in = src + static_cast<std::size_t>(y) * sw;
    std::uint32_t* last = last_src_.data() + static_cast<std::size_t>(y) * sw;
    const bool changed = !have_last_ || std::memcmp(in, last, row_bytes) != 0;
    // Stored before the skip, or a flag from the previous call would remain set.
    src_changed_[static_cast<std::size_t>(y)] = changed;
    if (!changed) continue;
    std::memcpy(last, in, row_bytes);
    scale_across(
        in, wide_rows_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(dst_w_));
  }
  have_last_ = true;
  // Runs after all source rows are up to date, since an output row may mix two of them. Adjacent
  // written rows join one band: rows 4, 5 and 9 give {4, 2} and {9, 1}.
  for (int y = 0; y < dst_h_; ++y) {
    const Tap& t = rows_[static_cast<std::size_t>(y)];
    if (!src_changed_[static_cast<std::size_t>(t.a)] &&
        !src_changed_[static_cast<std::size_t>(t.b)])
      continue;
    scale_down(y, dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(dst_pitch));
    if (!bands_.empty() && bands_.back().y + bands_.back().h == y)
      ++bands_.back().h;
    else
      bands_.push_back(Band{y, 1});
  }
  return bands_;
}

}  // namespace pc::host
