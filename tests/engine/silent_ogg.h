// Ogg Vorbis streams of silence of any length, made in memory for the clip tests. The encoder
// writes the headers and a second of silence; one of its long silent packets is then repeated
// as often as the length asks (a silent block decodes to the same samples wherever it stands),
// so four hours take under a megabyte and no encoding time. The granule positions are
// honest, or scaled so that the stream declares another length than it holds.
#pragma once

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_audio {

struct SilentOgg {
  int rate = 8000;
  int channels = 1;
  double seconds = 1;
  double declaredSeconds = -1;  // the length the granule positions give; -1: the real one
};

inline std::vector<uint8_t> MakeSilentOgg(const SilentOgg& o) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, o.channels, o.rate, 0.0f) != 0)
    throw std::runtime_error("vorbis encoder set-up");
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_packet headers[3];
  vorbis_analysis_headerout(&vd, &vc, &headers[0], &headers[1], &headers[2]);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  std::vector<uint8_t> out;
  auto write = [&](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_page page;
  for (ogg_packet& h : headers) {
    ogg_stream_packetin(&os, &h);
    while (ogg_stream_flush(&os, &page)) write(page);  // audio starts on a fresh page
  }

  // A second of silence through the encoder; keep a long packet from its middle.
  const long longBlock = vorbis_info_blocksize(&vi, 1);
  std::vector<unsigned char> silent;
  float** buffer = vorbis_analysis_buffer(&vd, o.rate);
  for (int c = 0; c < o.channels; ++c)
    for (int i = 0; i < o.rate; ++i) buffer[c][i] = 0;
  vorbis_analysis_wrote(&vd, o.rate);
  vorbis_analysis_wrote(&vd, 0);
  int packets = 0;
  while (vorbis_analysis_blockout(&vd, &vb) == 1) {
    vorbis_analysis(&vb, nullptr);
    vorbis_bitrate_addblock(&vb);
    ogg_packet op;
    while (vorbis_bitrate_flushpacket(&vd, &op)) {
      if (++packets >= 3 && silent.empty() && vorbis_packet_blocksize(&vi, &op) == longBlock)
        silent.assign(op.packet, op.packet + op.bytes);
    }
  }
  if (silent.empty()) throw std::runtime_error("the encoder gave no long silent packet");

  // Every packet after the first adds half a long block.
  const int64_t step = longBlock / 2;
  const int64_t frames = int64_t(std::llround(o.seconds * o.rate));
  const int64_t count = frames / step + 1;
  const double scale = o.declaredSeconds < 0 ? 1.0 : o.declaredSeconds / o.seconds;
  for (int64_t i = 0; i < count; ++i) {
    ogg_packet op{};
    op.packet = silent.data();
    op.bytes = long(silent.size());
    op.b_o_s = 0;
    op.e_o_s = i + 1 == count;
    op.granulepos = int64_t(std::llround(double(i * step) * scale));
    op.packetno = 3 + i;
    ogg_stream_packetin(&os, &op);
    while (ogg_stream_pageout(&os, &page)) write(page);
  }
  while (ogg_stream_flush(&os, &page)) write(page);

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

inline std::string SilentOggText(const SilentOgg& o) {
  std::vector<uint8_t> bytes = MakeSilentOgg(o);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace testing_audio
