// decode.cpp - decoding a whole Ogg Vorbis stream section by section: each section mixed down
// to mono or stereo and converted from its own rate to the output rate as it is decoded, so
// that nothing larger than the result is ever held and every limit is checked as it grows.
#include "decode.h"

#include <samplerate.h>

#include <algorithm>
#include <cstring>

#include "engine.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace {

// An Ogg file in memory, read through vorbisfile's callbacks.
struct MemoryFile {
  const unsigned char *bytes;
  size_t size;
  size_t position;
};

size_t memoryRead(void *into, size_t size, size_t count, void *source) {
  MemoryFile *file = (MemoryFile *)source;
  size_t items = size ? std::min(count, (file->size - file->position) / size) : 0;
  if (items) std::memcpy(into, file->bytes + file->position, items * size);
  file->position += items * size;
  return items;
}

const unsigned maxChannels = 8;
const unsigned readFrames = 4096;

// Stereo weights of each Vorbis channel, by channel count (see engine.h).
const float h = 0.70710678f;
const float downmixLeft[maxChannels + 1][maxChannels] = {
    {},
    {},
    {},
    {1, h, 0},
    {1, 0, h, 0},
    {1, h, 0, h, 0},
    {1, h, 0, h, 0, 0},
    {1, h, 0, h, 0, 0.5f, 0},
    {1, h, 0, h, 0, h, 0, 0},
};
const float downmixRight[maxChannels + 1][maxChannels] = {
    {},
    {},
    {},
    {0, h, 1},
    {0, 1, 0, h},
    {0, h, 1, 0, h},
    {0, h, 1, 0, h, 0},
    {0, h, 1, 0, h, 0.5f, 0},
    {0, h, 1, 0, h, 0, h, 0},
};

float weighted(const float *const *pcm, const float *weights, unsigned channels, long i) {
  float sum = 0;
  for (unsigned c = 0; c < channels; ++c) sum += pcm[c][i] * weights[c];
  return sum;
}

// The whole result and what has gone into it.
struct Result {
  std::vector<float> &left, &right;
  unsigned rate;
  bool stereo;
  size_t frameLimit;

  // Appends interleaved frames of one or two channels; a mono result turns stereo (both
  // channels the same so far) when the first stereo frames arrive.
  EngineResult append(const float *frames, size_t count, unsigned channels) {
    if (left.size() + count > frameLimit) return SampleTooLong;
    if (channels == 2 && !stereo) {
      right = left;
      stereo = true;
    }
    for (size_t i = 0; i < count; ++i) {
      left.push_back(frames[i * channels]);
      if (stereo) right.push_back(frames[i * channels + channels - 1]);
    }
    return EngineOk;
  }
};

// One section of the stream: its layout, and its converter when its rate is not the output's.
class Section {
 public:
  Section(const vorbis_info &info, Result &into) : result(into) {
    channels = (unsigned)info.channels;
    outChannels = channels == 1 ? 1 : 2;
    ratio = (double)into.rate / (double)info.rate;
  }
  ~Section() {
    if (converter) src_delete(converter);
  }
  Section(const Section &) = delete;
  Section &operator=(const Section &) = delete;

  EngineResult start() {
    if (channels > maxChannels) return TooManyChannels;
    if (ratio == 1) return EngineOk;
    if (!src_is_valid_ratio(ratio)) return RateOutOfReach;
    int error = 0;
    converter = src_new(SRC_SINC_FASTEST, (int)outChannels, &error);
    return converter ? EngineOk : OutOfMemory;
  }

  // Takes `count` frames of the decoder's planar output.
  EngineResult add(float **pcm, long count) {
    mixed.resize((size_t)count * outChannels);
    for (long i = 0; i < count; ++i) {
      if (channels <= 2) {
        for (unsigned c = 0; c < channels; ++c) mixed[i * channels + c] = pcm[c][i];
      } else {
        mixed[2 * i] = weighted(pcm, downmixLeft[channels], channels, i);
        mixed[2 * i + 1] = weighted(pcm, downmixRight[channels], channels, i);
      }
    }
    if (!converter) return result.append(mixed.data(), (size_t)count, outChannels);
    return convert(mixed.data(), count, false);
  }

  // Drains the converter at the end of the section (it takes no input without a place for it).
  EngineResult finish() {
    float none = 0;
    return converter ? convert(&none, 0, true) : EngineOk;
  }

 private:
  EngineResult convert(const float *in, long count, bool last) {
    float out[readFrames * 2];
    SRC_DATA job = {};
    job.data_in = in;
    job.input_frames = count;
    job.data_out = out;
    job.output_frames = readFrames;
    job.src_ratio = ratio;
    job.end_of_input = last;
    for (;;) {
      if (src_process(converter, &job) != 0) return NotOggVorbis;
      if (EngineResult failed = result.append(out, (size_t)job.output_frames_gen, outChannels))
        return failed;
      if (job.input_frames_used) {
        job.data_in += job.input_frames_used * outChannels;
        job.input_frames -= job.input_frames_used;
      }
      if (job.input_frames == 0 && (!last || job.output_frames_gen == 0)) return EngineOk;
    }
  }

  Result &result;
  unsigned channels, outChannels;
  double ratio;
  SRC_STATE *converter = nullptr;
  std::vector<float> mixed;
};

struct VorbisStream {
  OggVorbis_File file;
  bool open = false;
  ~VorbisStream() {
    if (open) ov_clear(&file);
  }
};

}  // namespace

EngineResult decodeVorbis(const unsigned char *bytes, size_t size, unsigned rate,
                          std::vector<float> &left, std::vector<float> &right, unsigned &channels) {
  MemoryFile memory = {bytes, size, 0};
  // Read as a stream, front to back, as the decoding goes anyway: opened seekable, the library
  // would also search the file for chained streams, which leaks on some damaged files.
  ov_callbacks callbacks = {memoryRead, nullptr, nullptr, nullptr};
  VorbisStream stream;
  if (ov_open_callbacks(&memory, &stream.file, nullptr, 0, callbacks) != 0) return NotOggVorbis;
  stream.open = true;
  vorbis_info *info = ov_info(&stream.file, -1);
  if (!info) return NotOggVorbis;
  if (info->channels > (int)maxChannels) return TooManyChannels;
  Result result = {left, right, rate, info->channels > 1, (size_t)sampleSecondLimit * rate};
  std::unique_ptr<Section> section;
  int link = -1;
  size_t decoded = 0;
  for (;;) {
    float **pcm;
    int at;
    long got = ov_read_float(&stream.file, &pcm, readFrames, &at);
    if (got == OV_HOLE) continue;
    if (got < 0) return NotOggVorbis;
    if (got == 0 || at != link) {
      if (section) {
        if (EngineResult failed = section->finish()) return failed;
        section.reset();
      }
      if (got == 0) break;
      if (!(info = ov_info(&stream.file, -1))) return NotOggVorbis;
      section.reset(new Section(*info, result));
      if (EngineResult failed = section->start()) return failed;
      link = at;
    }
    decoded += (size_t)got * (unsigned)info->channels;
    if (decoded > sampleSourceLimit) return SampleTooLong;
    if (EngineResult failed = section->add(pcm, got)) return failed;
  }
  channels = result.stereo ? 2 : 1;
  return EngineOk;
}
