// wav.cpp - samples: a whole Ogg Vorbis file read within the limits, decoded into memory.
#include <algorithm>
#include <cstdio>
#include <new>

#include "decode.h"
#include "engine.h"
#include "samplefile.h"

// The texts name the limits.
static_assert(sampleFileByteLimit == 16 << 20 && sampleSourceLimit == 2000000 &&
              sampleSecondLimit == 20);

// Turns a result code into a fixed text. The strings are literals, so the caller never frees them,
// and a code outside the list still gets a text.
const char *engineResultText(int result) {
  switch (result) {
    case ENGINE_OK:
      return "no error";
    case INVALID_PARAMETER:
      return "invalid parameter";
    case FILE_NOT_FOUND:
      return "no such file";
    case FILE_UNREADABLE:
      return "cannot be read";
    case NOT_A_FILE:
      return "not a regular file (a directory, pipe, device or socket)";
    case FILE_TOO_LARGE:
      return "file larger than 16 MiB";
    case FILE_LOAD_FAILED:
      return "not an Ogg Vorbis file, or a damaged one";
    case TOO_MANY_CHANNELS:
      return "more than 8 channels";
    case UNSUPPORTED_RATE:
      return "sample rate too far from the output rate to convert";
    case SAMPLE_TOO_LONG:
      return "longer than 20 s at the output rate or 2000000 decoded samples";
    case OUT_OF_MEMORY:
      return "out of memory";
    case BACKEND_FAILED:
      return "no audio output device";
    default:
      return "unknown error";
  }
}

// The whole file, read only while it stays within the size limit (it may grow as it is read).
static int readFile(const char *path, std::vector<unsigned char> &bytes) {
  long long size = 0;
  int result = ENGINE_OK;
  FILE *file = openSampleFile(path, &size, &result);
  if (!file) return result;
  // A file already over the limit is refused before any buffer is allocated for it.
  if (size > (long long)sampleFileByteLimit) {
    std::fclose(file);
    return FILE_TOO_LARGE;
  }
  bytes.resize((size_t)size + 1);
  size_t got = 0;
  for (size_t n; (n = std::fread(bytes.data() + got, 1, bytes.size() - got, file)) > 0;) {
    got += n;
    if (got > sampleFileByteLimit) break;
    // Doubles the buffer for a file that grew: a reported 100 bytes gives a buffer of 101, then
    // 202. At the cap of 16777217 bytes, filling the last one proves the file too large, and the
    // check above ends the loop.
    if (got == bytes.size()) bytes.resize(std::min(2 * got, sampleFileByteLimit + 1));
  }
  bool failed = std::ferror(file);
  std::fclose(file);
  // Drops the spare room, so that the size is the number of bytes read.
  bytes.resize(got);
  return failed ? FILE_UNREADABLE : got > sampleFileByteLimit ? FILE_TOO_LARGE : ENGINE_OK;
}

Wav::~Wav() { Soloud::stopSoundEverywhere(*this); }

void Wav::clear() {
  // Voices keep raw pointers from channelData, so they must be stopped before the memory they
  // point into is released. The call takes the registry lock and then each engine's lock, so it
  // must not be made while holding either.
  Soloud::stopSoundEverywhere(*this);
  samples.clear();
  samples.shrink_to_fit();
  frameCount = 0;
  channelCount = 0;
}

const float *Wav::channelData(unsigned channel) const {
  // startVoice asks for channels 0 and 1 whatever the sample holds; for a mono one both pointers
  // are the same.
  return samples.data() + (channel < channelCount ? channel : 0) * (size_t)frameCount;
}

int Wav::load(const char *path, unsigned sampleRate) {
  clear();
  try {
    std::vector<unsigned char> bytes;
    int result = readFile(path, bytes);
    // Any nonzero result is an error and is returned as it is. The file's bytes are needed only
    // until loadMem returns, since the sample keeps decoded floats.
    return result ? result : loadMem(bytes.data(), bytes.size(), sampleRate);
  } catch (const std::bad_alloc &) {
    return OUT_OF_MEMORY;
  }
}

int Wav::loadMem(const unsigned char *bytes, size_t size, unsigned sampleRate) {
  clear();
  if (sampleRate == 0) return INVALID_PARAMETER;
  try {
    std::vector<float> left, right;
    unsigned channels = 0;
    int result = decodeVorbis(bytes, size, sampleRate, left, right, channels);
    // The decoder writes to local vectors, so on an error the sample is still as clear() left it.
    if (result != ENGINE_OK) return result;
    // Planar: each channel's frames in one run, as the mix reads them.
    samples.reserve(left.size() + right.size());
    samples.insert(samples.end(), left.begin(), left.end());
    samples.insert(samples.end(), right.begin(), right.end());
    frameCount = (unsigned)left.size();
    channelCount = channels;
  } catch (const std::bad_alloc &) {
    // Memory ran out while decoding or joining the channels: clearing again drops whatever was
    // already stored, so no half-filled sample remains.
    clear();
    return OUT_OF_MEMORY;
  }
  return ENGINE_OK;
}
