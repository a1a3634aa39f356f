// wav.cpp - samples: whole Ogg Vorbis files decoded into memory, resampled to the output rate.
#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

// An Ogg file in memory, read through vorbisfile's callbacks.
struct MemoryFile {
  const unsigned char *bytes;
  size_t size;
  size_t position;
};

static size_t memoryRead(void *into, size_t size, size_t count, void *source) {
  MemoryFile *file = (MemoryFile *)source;
  size_t items = size ? std::min(count, (file->size - file->position) / size) : 0;
  if (items) std::memcpy(into, file->bytes + file->position, items * size);
  file->position += items * size;
  return items;
}

// Decodes the whole stream, interleaved. Every section must keep the first one's layout.
static int decodeAll(OggVorbis_File &vorbis, std::vector<float> &pcm, unsigned &channels,
                     unsigned &rate) {
  vorbis_info *info = ov_info(&vorbis, -1);
  if (!info || info->channels < 1 || info->channels > 2) return FILE_LOAD_FAILED;
  channels = (unsigned)info->channels;
  rate = (unsigned)info->rate;
  for (;;) {
    float **chunk;
    int section;
    long got = ov_read_float(&vorbis, &chunk, 4096, &section);
    if (got == 0) return ENGINE_OK;
    if (got == OV_HOLE) continue;
    if (got < 0) return FILE_LOAD_FAILED;
    info = ov_info(&vorbis, section);
    if (!info || (unsigned)info->channels != channels || (unsigned)info->rate != rate)
      return FILE_LOAD_FAILED;
    for (long i = 0; i < got; ++i)
      for (unsigned c = 0; c < channels; ++c) pcm.push_back(chunk[c][i]);
  }
}

// Converts interleaved pcm from one rate to another in place.
static int resample(std::vector<float> &pcm, unsigned channels, unsigned from, unsigned to) {
  double ratio = (double)to / from;
  // libsamplerate converts by a factor of at most 256 either way; refuse any other rate before
  // the output is sized by it (a file claiming 1 Hz would ask for 44100 times its length).
  if (!src_is_valid_ratio(ratio)) return FILE_LOAD_FAILED;
  long inFrames = (long)(pcm.size() / channels);
  std::vector<float> out(((size_t)std::ceil(inFrames * ratio) + 64) * channels);
  SRC_DATA job = {};
  job.data_in = pcm.data();
  job.data_out = out.data();
  job.input_frames = inFrames;
  job.output_frames = (long)(out.size() / channels);
  job.src_ratio = ratio;
  job.end_of_input = 1;
  if (src_simple(&job, SRC_SINC_MEDIUM_QUALITY, (int)channels) != 0) return FILE_LOAD_FAILED;
  out.resize((size_t)job.output_frames_gen * channels);
  pcm.swap(out);
  return ENGINE_OK;
}

Wav::~Wav() { Soloud::stopSoundEverywhere(*this); }

void Wav::clear() {
  Soloud::stopSoundEverywhere(*this);
  samples.clear();
  samples.shrink_to_fit();
  frameCount = 0;
  channelCount = 0;
}

const float *Wav::channelData(unsigned channel) const {
  return samples.data() + (channel < channelCount ? channel : 0) * (size_t)frameCount;
}

int Wav::load(const char *path) {
  clear();
  FILE *file = std::fopen(path, "rb");
  if (!file) return FILE_NOT_FOUND;
  std::vector<unsigned char> bytes;
  unsigned char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + got);
  bool failed = std::ferror(file);
  std::fclose(file);
  if (failed) return FILE_LOAD_FAILED;
  return loadMem(bytes.data(), bytes.size());
}

int Wav::loadMem(const unsigned char *bytes, size_t size) {
  clear();
  MemoryFile file = {bytes, size, 0};
  // Read as a stream, front to back, as the decoding goes anyway: opened seekable, the library
  // would also search the file for chained streams, which leaks on some damaged files.
  ov_callbacks callbacks = {memoryRead, nullptr, nullptr, nullptr};
  OggVorbis_File vorbis;
  if (ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks) != 0) return FILE_LOAD_FAILED;
  std::vector<float> pcm;
  unsigned channels = 0, rate = 0;
  int result = decodeAll(vorbis, pcm, channels, rate);
  ov_clear(&vorbis);
  unsigned target = Soloud::loadingSampleRate();
  if (result == ENGINE_OK && rate != target && !pcm.empty())
    result = resample(pcm, channels, rate, target);
  if (result != ENGINE_OK) return result;

  // Planar: each channel's frames in one run, as the mix reads them.
  size_t frames = pcm.size() / channels;
  samples.resize(pcm.size());
  for (unsigned c = 0; c < channels; ++c)
    for (size_t i = 0; i < frames; ++i) samples[c * frames + i] = pcm[i * channels + c];
  frameCount = (unsigned)frames;
  channelCount = channels;
  return ENGINE_OK;
}
