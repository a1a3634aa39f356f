// oggenc.cpp - the Ogg Vorbis encoder loop: headers on pages of their own, then the
// samples in chunks, then an empty write that marks the end of the stream.
#include "oggenc.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

// Copies finished pages to out, header bytes then body. Pageout hands over a page once libogg has
// gathered enough data for one, while flush also closes a part-filled page. Both return 0 when
// nothing is ready, which ends the loop. The page points into the stream's own buffers, so it is
// copied before the next call.
static void appendPages(ogg_stream_state &stream, std::vector<unsigned char> &out, bool flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  }
}

std::vector<unsigned char> encodeVorbis(const float *interleaved, size_t frames, unsigned channels,
                                        unsigned rate, int serial) {
  const size_t chunkFrames = 1024;
  std::vector<unsigned char> out;
  vorbis_info info;
  vorbis_info_init(&info);
  // On failure just info has been set up, so it alone is cleared; writeOgg takes the empty result
  // as failure.
  if (vorbis_encode_init_vbr(&info, (long)channels, (long)rate, 0.6f) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);

  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &header, &comments, &codebooks);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &comments);
  ogg_stream_packetin(&stream, &codebooks);
  // Vorbis audio must begin on a fresh page, so the headers are flushed before any samples go in.
  appendPages(stream, out, true);

  for (size_t done = 0;;) {
    // With 2500 frames the counts are 1024, 1024, 452 and then 0, which is the closing write.
    size_t count = std::min(chunkFrames, frames - done);
    if (count > 0) {
      float **buffer = vorbis_analysis_buffer(&dsp, (int)count);
      for (size_t i = 0; i < count; ++i)
        for (unsigned c = 0; c < channels; ++c)
          buffer[c][i] = interleaved[(done + i) * channels + c];
    }
    vorbis_analysis_wrote(&dsp, (int)count);  // 0 marks the end of the stream
    done += count;
    // One write may complete several blocks or none, so blocks are drained until none is ready,
    // and each block's packets likewise.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        appendPages(stream, out, false);
      }
    }
    if (count == 0) break;
  }
  appendPages(stream, out, true);

  // Torn down in reverse order of setup: the block refers to dsp, and dsp to info.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}
