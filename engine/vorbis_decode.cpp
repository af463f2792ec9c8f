/*
 * Decodes a clip through vorbisfile, which reads the byte vector by way of callbacks over a
 * cursor. The header is checked first, then the declared length against both limits, and only then
 * does the sink get Begin followed by blocks of samples. A running frame count repeats the limit
 * check during decoding, because a declared length need not be true. A failure midway leaves the
 * sink with the samples it has already taken.
 */
#include "engine/vorbis_decode.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

constexpr int kMaxChannels = 8;  // what the mixer's converter takes
constexpr long kMinRate = 1000;
constexpr long kMaxRate = 384000;

struct Memory {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
};

// Counts whole items as fread does: with 10 bytes left and a size of 4 it copies 2 items. A return
// of 0 means the end of the data.
size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
  auto* m = static_cast<Memory*>(source);
  if (size == 0) return 0;
  const size_t n = std::min(count, (m->size - m->pos) / size);
  std::memcpy(out, m->data + m->pos, n * size);
  m->pos += n * size;
  return n;
}

// A whence that is neither SEEK_CUR nor SEEK_END counts from the start. The end itself is a valid
// target; outside the data the cursor stays put. Keeping pos <= size is what stops the subtraction
// in ReadMemory from wrapping.
int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* m = static_cast<Memory*>(source);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = ogg_int64_t(m->pos);
  if (whence == SEEK_END) base = ogg_int64_t(m->size);
  const ogg_int64_t to = base + offset;
  if (to < 0 || to > ogg_int64_t(m->size)) return -1;
  m->pos = size_t(to);
  return 0;
}

long TellMemory(void* source) { return long(static_cast<Memory*>(source)->pos); }

std::string Minutes(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds / 60);
  return text;
}

std::string Megabytes(double bytes) { return std::to_string(std::llround(bytes / (1 << 20))); }

// Ties ov_clear to scope, so each early return releases the decoder. The flag is set only after a
// successful open.
struct File {
  OggVorbis_File vf{};
  bool open = false;
  ~File() {
    if (open) ov_clear(&vf);
  }
};

}  // namespace

bool DecodeVorbis(const std::vector<uint8_t>& bytes, const ClipLimits& limits,
                  const PlayFormat& play, PcmSink& sink, VorbisFormat* format, std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  Memory memory{bytes.data(), bytes.size()};
  // No close callback: the bytes belong to the caller. Seek and tell make the stream seekable,
  // which ov_pcm_total needs to give a length.
  const ov_callbacks callbacks{&ReadMemory, &SeekMemory, nullptr, &TellMemory};
  File file;
  if (ov_open_callbacks(&memory, &file.vf, nullptr, 0, callbacks) != 0)
    return fail("not an Ogg Vorbis stream");
  file.open = true;

  const vorbis_info* info = ov_info(&file.vf, 0);
  if (!info) return fail("no stream header");
  VorbisFormat f;
  // The clamp only makes the narrowing to int fit; the range check below uses the unclamped rate.
  f.rate = int(std::clamp<long>(info->rate, 0, kMaxRate + 1));
  f.channels = info->channels;
  if (f.channels < 1 || f.channels > kMaxChannels)
    return fail(std::to_string(info->channels) + " channels (1 to 8 are played)");
  if (info->rate < kMinRate || info->rate > kMaxRate)
    return fail("a rate of " + std::to_string(info->rate) + " Hz");
  const ogg_int64_t total = ov_pcm_total(&file.vf, -1);
  f.declaredFrames = total >= 0 ? int64_t(total) : -1;
  // Filled before the length checks, so the caller learns the format even of a clip refused as too
  // long.
  if (format) *format = f;

  // Bytes of played samples per frame of the stream: its rate converted to the play rate.
  const double playBytesPerFrame =
      2.0 * std::max(play.channels, 1) * std::max(play.rate, 1) / double(f.rate);
  // Both limits as stream frames; the smaller one rules. A 44100 Hz stream played in stereo at
  // 44100 Hz takes 4 bytes per frame, so the default limits allow 39,690,000 frames by time and
  // 52,428,800 by bytes.
  const double maxFrames =
      std::min(limits.maxSeconds * f.rate, double(limits.maxPcmBytes) / playBytesPerFrame);
  if (f.declaredFrames >= 0) {
    const double seconds = double(f.declaredFrames) / f.rate;
    if (seconds > limits.maxSeconds)
      return fail("the stream declares " + Minutes(seconds) + " minutes, more than the " +
                  Minutes(limits.maxSeconds) + " a clip may last");
    const double playBytes = double(f.declaredFrames) * playBytesPerFrame;
    if (playBytes > double(limits.maxPcmBytes))
      return fail("the stream declares " + Megabytes(playBytes) + " MB of samples, more than " +
                  Megabytes(double(limits.maxPcmBytes)) + " MB");
  }
  std::string why;
  if (!sink.Begin(f, &why)) return fail(why);

  constexpr int kBigEndian = std::endian::native == std::endian::big ? 1 : 0;
  std::vector<int16_t> buffer(4096 * size_t(f.channels));
  const int bufferBytes = int(buffer.size() * sizeof(int16_t));
  double frames = 0;
  for (;;) {
    int link = 0;
    const long n = ov_read(&file.vf, reinterpret_cast<char*>(buffer.data()), bufferBytes,
                           kBigEndian, 2, 1, &link);
    if (n == 0) break;
    if (n == OV_HOLE) continue;  // a gap in the data; decoding goes on after it
    if (n < 0) return fail("the stream is damaged (" + std::to_string(n) + ")");
    // A chained stream may change format from one link to the next, but the sink was told a single
    // format in Begin.
    const vorbis_info* now = ov_info(&file.vf, link);
    if (!now || now->channels != f.channels || now->rate != info->rate)
      return fail("the stream changes format midway");
    // ov_read returns bytes: 4096 bytes of stereo are 1024 frames.
    const size_t got = size_t(n) / (2 * size_t(f.channels));
    frames += double(got);
    // Checked before the samples are handed on, so nothing past the limit is ever kept.
    if (frames > maxFrames)
      return fail("the stream holds more than " + Minutes(maxFrames / f.rate) +
                  " minutes of sound (" + Megabytes(maxFrames * playBytesPerFrame) +
                  " MB of samples); decoding stopped there");
    if (got > 0 && !sink.Write(buffer.data(), got, &why)) return fail(why);
  }
  if (frames == 0) return fail("the stream holds no sound");
  return true;
}

}  // namespace engine
