// A downloaded recitation clip: decoded the way the game decodes one (the headless backend's
// LoadClipFromMemory, and the decoder under the same limits with the samples counted); a clip
// decoded whole never plays longer than the limits allow.
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/audio.h"
#include "engine/vorbis_decode.h"
#include "fuzz/entries/shared.h"

namespace hexaya_fuzz::recitation_clip {
namespace {

// The Ogg page checksum: CRC-32 with the polynomial 0x04c11db7, not reflected, from 0.
uint32_t OggCrc(const uint8_t* data, size_t size) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xff];
  return crc;
}

}  // namespace

void SealOggPages(uint8_t* data, size_t size) {
  constexpr size_t kHeader = 27;
  for (size_t page = 0; page + kHeader <= size;) {
    if (std::memcmp(data + page, "OggS", 4) != 0) {
      ++page;  // a damaged stretch: the next page starts further on
      continue;
    }
    const size_t segments = data[page + 26];
    if (page + kHeader + segments > size) return;
    size_t body = 0;
    for (size_t s = 0; s < segments; ++s) body += data[page + kHeader + s];
    const size_t length = kHeader + segments + body;
    if (page + length > size) return;
    std::memset(data + page + 22, 0, 4);
    const uint32_t crc = OggCrc(data + page, length);
    for (int b = 0; b < 4; ++b) data[page + 22 + size_t(b)] = uint8_t(crc >> (8 * b));
    page += length;
  }
}

Verdict Run(std::string_view input) {
  const std::vector<uint8_t> bytes(input.begin(), input.end());
  engine::SilentAudio audio;
  audio.LoadClipFromMemory(bytes, "002255.ogg");

  struct Counter : engine::PcmSink {
    int64_t frames = 0;
    bool Write(const int16_t*, size_t n, std::string*) override {
      frames += static_cast<int64_t>(n);
      return true;
    }
  } counter;
  // Both backends hand the decoder only bytes that start like an Ogg stream.
  if (!input.starts_with("OggS")) return Refused("not an Ogg stream");
  const engine::ClipLimits limits = audio.memoryClipLimits;
  engine::VorbisFormat format;
  std::string error;
  if (!engine::DecodeVorbis(bytes, limits, engine::PlayFormat{}, counter, &format, &error))
    return Refused(error);
  Expect(format.rate > 0 && format.channels > 0, "a clip decoded has a format");
  Expect(static_cast<double>(counter.frames) <= limits.maxSeconds * format.rate + 1,
         "a clip decoded whole plays no longer than the limit");
  return Accepted();
}

}  // namespace hexaya_fuzz::recitation_clip
