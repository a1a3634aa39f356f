// oggfixture.cpp - Ogg Vorbis fixtures through libvorbisenc, and mix helpers.
#include "oggfixture.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

// The phase starts at zero, so the first sample is 0 and the signal begins without a jump;
// amplitude is the peak value.
std::vector<float> tone(unsigned frames, double hz, unsigned rate, float amplitude) {
  std::vector<float> out(frames);
  for (unsigned i = 0; i < frames; ++i)
    out[i] = amplitude * (float)std::sin(2 * M_PI * hz * i / rate);
  return out;
}

std::vector<float> noise(unsigned frames, float amplitude, unsigned seed) {
  std::vector<float> out(frames);
  for (unsigned i = 0; i < frames; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, so a given seed repeats the same signal on every run.
    seed = seed * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly; dividing by 2^23 and
    // subtracting 1 maps them to -1 up to just below 1. Seed 0 steps to 1013904223, shifts to
    // 3960563 and gives about -0.528 times the amplitude.
    out[i] = amplitude * ((float)(seed >> 8) / 8388608.0f - 1.0f);
  }
  return out;
}

// The left channel sets the length, so right must hold at least as many samples.
std::vector<float> interleave(const std::vector<float> &left, const std::vector<float> &right) {
  std::vector<float> out(2 * left.size());
  for (size_t i = 0; i < left.size(); ++i) {
    out[2 * i] = left[i];
    out[2 * i + 1] = right[i];
  }
  return out;
}

// The page only points into the stream's own storage, so its bytes are copied out before the next
// call on that stream.
static void appendPage(std::vector<unsigned char> &out, const ogg_page &page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Vorbis is lossy: what decodes from these bytes is close to the input, not equal to it, so exact
// checks must compare with the decoded samples.
std::vector<unsigned char> encodeOgg(const std::vector<float> &interleaved, unsigned channels,
                                     unsigned rate) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, (long)channels, (long)rate, 0.6f) != 0)
    throw std::runtime_error("vorbis encoder set-up failed");
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);

  std::vector<unsigned char> out;
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  // Flushing here ends the header pages, as Vorbis requires the audio to begin on a fresh page.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) appendPage(out, page);

  size_t frames = interleaved.size() / channels;
  for (size_t done = 0;;) {
    // With 2010 frames the passes take 1024, 986 and then 0.
    size_t count = std::min<size_t>(1024, frames - done);
    if (count > 0) {
      float **buffer = vorbis_analysis_buffer(&dsp, (int)count);
      for (size_t i = 0; i < count; ++i)
        for (unsigned c = 0; c < channels; ++c)
          buffer[c][i] = interleaved[(done + i) * channels + c];
    }
    vorbis_analysis_wrote(&dsp, (int)count);  // 0 marks the end of the stream
    done += count;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) appendPage(out, page);
      }
    }
    // Leaving only after the drain above lets the blocks released by the end mark reach the
    // stream.
    if (count == 0) break;
  }
  while (ogg_stream_flush(&stream, &page)) appendPage(out, page);

  // The info goes last because the encoder state refers to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

void writeFile(const std::string &path, const std::vector<unsigned char> &bytes) {
  FILE *file = fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path);
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

std::string makeTempDir() {
  const char *base = getenv("TMPDIR");
  // mkdtemp replaces the X's in place, so the pattern must be writable; an empty TMPDIR counts as
  // unset.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/ruvo-audio-XXXXXX";
  if (!mkdtemp(&pattern[0])) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

void loadSignal(Wav &wav, const std::vector<float> &interleaved, unsigned channels, unsigned rate) {
  std::vector<unsigned char> bytes = encodeOgg(interleaved, channels, rate);
  if (wav.loadMem(bytes.data(), bytes.size()) != ENGINE_OK)
    throw std::runtime_error("fixture did not decode");
}

std::vector<float> mixFrames(Soloud &engine, unsigned frames) {
  // Widening before doubling keeps a large frame count from wrapping.
  std::vector<float> out(2 * (size_t)frames);
  engine.mix(out.data(), frames);
  return out;
}

std::vector<float> channel(const std::vector<float> &stereo, unsigned which) {
  std::vector<float> out(stereo.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i + which];
  return out;
}

// Indices count single samples, not stereo frames, and an end past the signal is cut to its size.
double energy(const std::vector<float> &signal, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to && i < signal.size(); ++i) sum += (double)signal[i] * signal[i];
  return sum;
}
