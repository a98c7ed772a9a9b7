// The files a run writes: PNG pictures (read back with libpng), the WAV
// header and length, trace lines, and the speaker synthesis they come from;
// the reader of PNGs (the window's icon).
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <fstream>

#include "platform/bios.h"
#include "platform/host/formats/png_reader.h"
#include "platform/host/formats/png_writer.h"
#include "platform/host/formats/trace_writer.h"
#include "platform/host/formats/wav_writer.h"
#include "platform/host/outputs/shot_writer.h"
#include "platform/host/sound/speaker_synth.h"
#include "platform/services.h"
#include "tests/common/read_png.h"
#include "tests/host/temp_dir.h"

namespace pc::host {
namespace {

class FilesTest : public test::TempDirTest {};

using program_test::read_png;
using test::read_file;

std::uint32_t le32(const std::string& s, std::size_t at) {
  return static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8 |
         static_cast<std::uint8_t>(s[at + 2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24;
}
std::uint16_t le16(const std::string& s, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(s[at]) |
                                    static_cast<std::uint8_t>(s[at + 1]) << 8);
}

TEST_F(FilesTest, APngReadsBackPixelForPixel) {
  Picture picture{3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000}};
  std::string error;
  ASSERT_TRUE(write_png(path("p.png"), picture, error)) << error;
  const Picture back = read_png(path("p.png"));
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.pixels, picture.pixels);

  EXPECT_FALSE(write_png(path("missing/p.png"), picture, error));
  EXPECT_NE(error.find("missing/p.png"), std::string::npos) << error;
  EXPECT_FALSE(write_png(path("bad.png"), Picture{4, 4, {1, 2}}, error));
}

// An icon's kind of file: RGBA, written by libpng for the reader to meet.
TEST_F(FilesTest, APngWithAlphaReadsBackWithItOrOverBlack) {
  const std::uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 2;
  image.format = PNG_FORMAT_RGBA;
  ASSERT_TRUE(png_image_write_to_file(&image, path("a.png").c_str(), 0, rgba, 0, nullptr));
  std::string error;
  ArgbImage argb;
  ASSERT_TRUE(pc::host::read_png(path("a.png"), argb, error)) << error;
  EXPECT_EQ(argb.width, 2);
  EXPECT_EQ(argb.height, 2);
  EXPECT_EQ(argb.pixels,
            (std::vector<std::uint32_t>{0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFFFFFFFF}));
  Picture picture;
  ASSERT_TRUE(pc::host::read_png(path("a.png"), picture, error)) << error;
  ASSERT_EQ(picture.pixels.size(), 4u);
  EXPECT_EQ(picture.pixels[0], 0xFF0000u);
  EXPECT_EQ(picture.pixels[2], 0x000000u);  // transparent: black
  EXPECT_EQ(picture.pixels[3], 0xFFFFFFu);

  // A file without alpha is opaque.
  ASSERT_TRUE(write_png(path("rgb.png"), Picture{1, 1, {0x123456}}, error)) << error;
  ASSERT_TRUE(pc::host::read_png(path("rgb.png"), argb, error)) << error;
  EXPECT_EQ(argb.pixels, std::vector<std::uint32_t>{0xFF123456});
}

std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (const char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (crc & 1 ? 0xEDB88320 : 0);
  }
  return ~crc;
}

TEST_F(FilesTest, ThePngReaderRefusesWhatItCannotRead) {
  std::string error;
  ASSERT_TRUE(write_png(path("good.png"), Picture{1, 1, {0xFFFFFF}}, error)) << error;
  const std::string good = read_file(path("good.png"));
  // The header's size patched to 100000x100000 (40 GB of pixels), with its
  // checksum made right: refused before anything is allocated.
  std::string huge = good;
  for (const int at : {16, 20}) huge.replace(at, 4, std::string("\0\x01\x86\xA0", 4));
  const std::uint32_t crc = crc32(huge.substr(12, 17));
  for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  const struct {
    const char* name;
    std::string bytes;  // none: no file
    const char* reason;
  } cases[] = {
      {"missing.png", "", ""},
      {"text.png", "not a picture\n", ""},
      {"cut.png", good.substr(0, good.size() / 2), ""},
      {"huge.png", huge, "100000x100000 pixels is too large"},
  };
  for (const auto& c : cases) {
    if (!c.bytes.empty()) std::ofstream(path(c.name), std::ios::binary) << c.bytes;
    ArgbImage image;
    EXPECT_FALSE(pc::host::read_png(path(c.name), image, error)) << c.name;
    EXPECT_NE(error.find(path(c.name)), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(image.pixels.empty()) << c.name;
  }
}

TEST_F(FilesTest, PngShotsHaveTheAdaptersResolution) {
  Services services;
  services.power_on("test");
  Machine& machine = services.machine;
  std::string error;
  ASSERT_TRUE(write_shot(path("text.png"), machine, {"test", "1.0"}, error)) << error;
  const Picture text = read_png(path("text.png"));
  EXPECT_EQ(text.width, 720);
  EXPECT_EQ(text.height, 400);
  // The prompt's first glyph is light grey on black somewhere in cell 0.
  bool lit = false;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 9; ++x) lit |= text.pixels[y * 720 + x] == 0xAAAAAA;
  EXPECT_TRUE(lit);

  int10_set_mode(services, 0x13);
  machine.vga.latch_start_address();
  ASSERT_TRUE(write_shot(path("graphics.png"), machine, {"test", "1.0"}, error)) << error;
  const Picture graphics = read_png(path("graphics.png"));
  EXPECT_EQ(graphics.width, 320);
  EXPECT_EQ(graphics.height, 200);
}

TEST_F(FilesTest, TheWavHeaderDescribes48kHzMono16Bit) {
  const std::vector<std::int16_t> samples = {0, 1000, -1000, 32767, -32768};
  std::string error;
  ASSERT_TRUE(write_wav(path("a.wav"), samples, 48000, error)) << error;
  const std::string wav = read_file(path("a.wav"));
  ASSERT_EQ(wav.size(), 44u + 10u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(le32(wav, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(le32(wav, 16), 16u);
  EXPECT_EQ(le16(wav, 20), 1);  // PCM
  EXPECT_EQ(le16(wav, 22), 1);  // mono
  EXPECT_EQ(le32(wav, 24), 48000u);
  EXPECT_EQ(le32(wav, 28), 96000u);
  EXPECT_EQ(le16(wav, 32), 2);
  EXPECT_EQ(le16(wav, 34), 16);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(le32(wav, 40), 10u);
  EXPECT_EQ(static_cast<std::int16_t>(le16(wav, 50)), 32767);
  EXPECT_EQ(static_cast<std::int16_t>(le16(wav, 52)), -32768);
}

TEST(TraceFormat, TimesAreExactMillisecondsAndFieldsFollowTheEvent) {
  EXPECT_EQ(TraceWriter::format(0, "tone-off", {}), "{\"t\": 0, \"ev\": \"tone-off\"}");
  EXPECT_EQ(TraceWriter::format(46000000, "tone-on", {{"hz", 7000}}),
            "{\"t\": 46000, \"ev\": \"tone-on\", \"hz\": 7000}");
  EXPECT_EQ(TraceWriter::format(14268, "mode", {{"mode", 19}}),
            "{\"t\": 14.268, \"ev\": \"mode\", \"mode\": 19}");
  EXPECT_EQ(TraceWriter::format(1050, "exit", {{"code", -1}}),
            "{\"t\": 1.05, \"ev\": \"exit\", \"code\": -1}");
}

// A 1 kHz tone from 10 to 30 ms of a 40 ms run.
std::vector<std::int16_t> beep() { return synthesize({{10000, 1000.0}, {30000, 0.0}}, 40000); }

TEST(SpeakerSynth, ATonePlaysAtItsPitchBetweenItsEdges) {
  const std::vector<std::int16_t> s = beep();
  ASSERT_EQ(s.size(), 1920u);  // 40 ms at 48 kHz
  for (std::size_t i = 0; i < 480; ++i) ASSERT_EQ(s[i], 0) << i;
  for (std::size_t i = 1440 + 48; i < s.size(); ++i) ASSERT_EQ(s[i], 0) << i;
  // Between the ramps: 1 kHz is 48 samples a period, a sign change every 24.
  int crossings = 0;
  for (std::size_t i = 600; i < 1400; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  EXPECT_NEAR(crossings, 800 / 24, 2);
  int peak = 0;
  for (std::size_t i = 600; i < 1400; ++i) peak = std::max(peak, std::abs(int{s[i]}));
  EXPECT_NEAR(peak, SpeakerSynth::kLevel * 32767, 0.15 * SpeakerSynth::kLevel * 32767);
}

TEST(SpeakerSynth, EdgesRampWithoutAClick) {
  const std::vector<std::int16_t> s = beep();
  const double full = SpeakerSynth::kLevel * 32767;
  const std::size_t ramp = 24;  // 500 us
  // Onset: the level grows from nothing over the ramp.
  for (std::size_t k = 0; k < ramp; ++k)
    EXPECT_LE(std::abs(int{s[480 + k]}), full * (k + 1) / ramp * 1.1 + 2) << k;
  // Release: the wave fades out over the ramp and then stays silent.
  for (std::size_t k = 0; k < ramp + 2; ++k)
    EXPECT_LE(std::abs(int{s[1440 + k]}), full * (ramp - k + 1) / ramp * 1.1 + 2) << k;
  // No DC step: over the whole tone the wave averages to about nothing.
  double sum = 0;
  for (std::size_t i = 470; i < 1500; ++i) sum += s[i];
  EXPECT_LT(std::abs(sum / 1030), 0.02 * full);
}

TEST(SpeakerSynth, HighTonesAreBandLimited) {
  // 9 kHz: a naive square would alternate whole levels; the band-limited wave
  // softens every edge, so no sample-to-sample step is a full swing.
  const std::vector<std::int16_t> s = synthesize({{0, 9000.0}}, 20000);
  const double full = SpeakerSynth::kLevel * 32767;
  int biggest = 0;
  for (std::size_t i = 100; i < s.size(); ++i)
    biggest = std::max(biggest, std::abs(s[i] - s[i - 1]));
  EXPECT_LT(biggest, 1.9 * full);
  // Inaudible tones are not rendered (they would only alias).
  for (std::int16_t v : synthesize({{0, 30000.0}}, 5000)) ASSERT_EQ(v, 0);
}

TEST(SpeakerSynth, RenderingInPiecesGivesTheWholeRendering) {
  const std::vector<ToneChange> history = {{1000, 440.0}, {7000, 880.0}, {15000, 0.0}};
  SpeakerSynth whole, pieces;
  std::vector<float> a(960), b(960);
  whole.render(history, a.data(), a.size());
  for (std::size_t at = 0; at < b.size(); at += 37)
    pieces.render(history, b.data() + at, std::min<std::size_t>(37, b.size() - at));
  EXPECT_EQ(a, b);
  EXPECT_EQ(pieces.samples_rendered(), 960u);
}

}  // namespace
}  // namespace pc::host
