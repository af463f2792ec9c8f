// Decoding an Ogg Vorbis clip held in memory, within limits.
//
// A downloaded clip is untrusted: a file of under a megabyte can hold hours of silence, which
// decoded whole takes gigabytes. So the length the stream declares (its last granule position)
// is checked before a single sample is decoded, and decoding stops as soon as the samples
// decoded pass the limits, whatever the stream declared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// How long a clip decoded from memory may play and how many bytes of 16-bit samples it may
// take in the format it is played in.
struct ClipLimits {
  double maxSeconds = 15 * 60;  // the recitation of one level lasts minutes
  std::size_t maxPcmBytes = std::size_t(200) << 20;
};

// The stream's format as its identification header gives it.
struct VorbisFormat {
  int rate = 0;
  int channels = 0;
  int64_t declaredFrames = -1;  // -1 when the stream gives no length
};

// Where decoded samples go: interleaved signed 16-bit samples in the stream's format, in
// native byte order. A false return stops decoding with the reason in `error`.
class PcmSink {
 public:
  virtual ~PcmSink() = default;
  // Called once, after the header check, before the first samples.
  virtual bool Begin(const VorbisFormat& /*format*/, std::string* /*error*/) { return true; }
  virtual bool Write(const int16_t* samples, std::size_t frames, std::string* error) = 0;
};

// The channels and rate the samples are played in; the byte limit is counted in them.
struct PlayFormat {
  int rate = 44100;
  int channels = 2;
};

// Decodes `bytes` into `sink`. False, with the reason in `error`, when the bytes are not an
// Ogg Vorbis stream or are damaged, when the stream has fewer than 1 or more than 8 channels or
// a rate outside 1 kHz..384 kHz, when it declares or turns out to hold more than the limits
// allow, when it changes format midway, or when it holds no sound at all.
bool DecodeVorbis(const std::vector<uint8_t>& bytes, const ClipLimits& limits,
                  const PlayFormat& play, PcmSink& sink, VorbisFormat* format, std::string* error);

}  // namespace engine
