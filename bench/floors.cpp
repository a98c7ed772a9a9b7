// The floors (bench/floors.h): the least that each measured job can cost on
// this machine, as kernels of their own on plain arrays, with nothing of the
// adapter, the program or the host around them.
//   text frame:        a glyph-line table expanded by SSE2 lane masks into
//                      720x400 pixels; and the bare fill of those pixels
//   256-colour frame:  four plane arrays through a 256-entry palette
//   RefreshScreen:     the page clear alone (four planes of 16000 bytes)
//   scaling:           one copy of the 960x720 output
#include "bench/floors.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

std::uint32_t next_random(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

constexpr int kTextW = 720, kTextH = 400, kCells = 2000;

}  // namespace

void BM_FloorTextLaneMasks(benchmark::State& state) {
  // Every cell's 16 lines of 9 dots and its two colours, ready made.
  std::uint32_t seed = 1;
  std::vector<std::uint16_t> lines(kCells * 16);
  std::vector<std::uint32_t> fg(kCells), bg(kCells);
  for (auto& l : lines) l = static_cast<std::uint16_t>(next_random(seed) & 0x1FF);
  for (int i = 0; i < kCells; ++i) fg[i] = next_random(seed), bg[i] = next_random(seed);
  std::vector<std::uint32_t> out(kTextW * kTextH);
  for (auto _ : state) {
    for (int i = 0; i < kCells; ++i) {
      std::uint32_t* p = &out[(i / 80) * 16 * kTextW + (i % 80) * 9];
      const std::uint16_t* l = &lines[i * 16];
#if defined(__SSE2__)
      const __m128i left = _mm_setr_epi32(0x100, 0x80, 0x40, 0x20);
      const __m128i right = _mm_setr_epi32(0x10, 0x08, 0x04, 0x02);
      const __m128i b = _mm_set1_epi32(static_cast<int>(bg[i]));
      const __m128i x = _mm_set1_epi32(static_cast<int>(fg[i] ^ bg[i]));
      for (int y = 0; y < 16; ++y, p += kTextW) {
        const __m128i d = _mm_set1_epi32(l[y]);
        const __m128i m0 = _mm_cmpeq_epi32(_mm_and_si128(d, left), left);
        const __m128i m1 = _mm_cmpeq_epi32(_mm_and_si128(d, right), right);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_xor_si128(b, _mm_and_si128(x, m0)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 4), _mm_xor_si128(b, _mm_and_si128(x, m1)));
        p[8] = l[y] & 1 ? fg[i] : bg[i];
      }
#else
      for (int y = 0; y < 16; ++y, p += kTextW)
        for (int k = 0; k < 9; ++k) p[k] = (l[y] >> (8 - k)) & 1 ? fg[i] : bg[i];
#endif
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

void BM_FloorTextFill(benchmark::State& state) {
  std::vector<std::uint32_t> out(kTextW * kTextH);
  for (auto _ : state) {
    std::memset(out.data(), 0x11, out.size() * sizeof out[0]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

void BM_FloorGraphicsPlanes(benchmark::State& state) {
  std::uint32_t seed = 2;
  std::array<std::vector<std::uint8_t>, 4> planes;
  for (auto& p : planes) {
    p.resize(16000);
    for (auto& v : p) v = static_cast<std::uint8_t>(next_random(seed));
  }
  std::array<std::uint32_t, 256> palette;
  for (auto& c : palette) c = next_random(seed);
  std::vector<std::uint32_t> out(320 * 200);
  for (auto _ : state) {
    std::uint32_t* p = out.data();
    for (int a = 0; a < 16000; ++a, p += 4) {
      p[0] = palette[planes[0][a]];
      p[1] = palette[planes[1][a]];
      p[2] = palette[planes[2][a]];
      p[3] = palette[planes[3][a]];
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

void BM_FloorPageClear(benchmark::State& state) {
  std::array<std::vector<std::uint8_t>, 4> planes;
  for (auto& p : planes) p.resize(0x10000);
  for (auto _ : state) {
    for (auto& p : planes) std::memset(p.data() + 16000, 0, 16000);
    benchmark::DoNotOptimize(planes[0].data());
    benchmark::ClobberMemory();
  }
}

void BM_FloorScaledCopy(benchmark::State& state) {
  std::vector<std::uint32_t> in(960 * 720, 0x123456), out(960 * 720);
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), in.size() * sizeof in[0]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
