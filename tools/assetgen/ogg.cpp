// ogg.cpp - writes mono samples as an Ogg Vorbis file. The stream serial number is fixed
// and nothing depends on the clock, so the same samples always give the same bytes.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

#include "assetgen.h"

static const int streamSerial = 0x52757630;
static const float vorbisQuality = 0.6f;
static const int chunkFrames = 1024;

static bool writePages(ogg_stream_state &os, FILE *f, bool flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
    if (fwrite(page.header, 1, page.header_len, f) != (size_t)page.header_len ||
        fwrite(page.body, 1, page.body_len, f) != (size_t)page.body_len)
      return false;
  }
  return true;
}

bool writeOgg(const std::string &path, const std::vector<float> &samples) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;

  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, sampleRate, vorbisQuality) != 0) {
    vorbis_info_clear(&vi);
    fclose(f);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, streamSerial);

  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  bool ok = writePages(os, f, true);  // the headers end on a page of their own

  // Hand the samples over in chunks, then an empty write that marks the end of the stream.
  size_t done = 0;
  bool ended = false;
  while (ok && !ended) {
    int frames = (int)std::min((size_t)chunkFrames, samples.size() - done);
    if (frames > 0) {
      float **buffer = vorbis_analysis_buffer(&vd, frames);
      for (int i = 0; i < frames; i++) buffer[0][i] = samples[done + i];
      done += frames;
    }
    vorbis_analysis_wrote(&vd, frames);
    ended = frames == 0;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        ok = ok && writePages(os, f, false);
      }
    }
  }
  ok = ok && writePages(os, f, true);

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return fclose(f) == 0 && ok;
}
