// sample.cpp - samples: a whole Ogg Vorbis file read within the limits, decoded into memory.
#include <algorithm>
#include <cstdio>
#include <new>

#include "decode.h"
#include "engine.h"
#include "openfile.h"

// The whole file, read only while it stays within the size limit (it may grow as it is read).
static EngineResult readFile(const char *path, std::vector<unsigned char> &bytes) {
  int64_t size = 0;
  FileRefusal refusal = FileRefusal::None;
  FILE *file = openRegularFile(path, &size, &refusal);
  switch (refusal) {
    case FileRefusal::None:
      break;
    case FileRefusal::Missing:
      return NoSuchFile;
    case FileRefusal::Unreadable:
      return FileUnreadable;
    case FileRefusal::OutOfMemory:
      return OutOfMemory;
    // Directory, Pipe, Socket, Device and OtherKind all end here, so the caller learns only that
    // it is no regular file.
    default:
      return NotAFile;
  }
  if (size > (int64_t)sampleFileByteLimit) {
    std::fclose(file);
    return FileTooLarge;
  }
  // One byte more than the reported size, so an unchanged file never fills the buffer: at 1000
  // bytes the buffer holds 1001, the first read gets 1000 and the next gets 0, which ends the loop
  // without a resize.
  bytes.resize((size_t)size + 1);
  size_t got = 0;
  for (size_t n; (n = std::fread(bytes.data() + got, 1, bytes.size() - got, file)) > 0;) {
    got += n;
    if (got > sampleFileByteLimit) break;
    // A full buffer means the file has grown. The cap of one byte past the limit is enough to tell
    // a file that is too large from one exactly at the limit.
    if (got == bytes.size()) bytes.resize(std::min(2 * got, sampleFileByteLimit + 1));
  }
  // The error flag belongs to the stream, so it has to be read before the close.
  bool failed = std::ferror(file);
  std::fclose(file);
  bytes.resize(got);
  return failed ? FileUnreadable : got > sampleFileByteLimit ? FileTooLarge : EngineOk;
}

// The stop runs in the destructor's body, before the members, and with them the sample memory, are
// destroyed.
Sample::~Sample() { Mixer::stopSoundEverywhere(*this); }

void Sample::clear() {
  Mixer::stopSoundEverywhere(*this);
  samples.clear();
  samples.shrink_to_fit();
  frameCount = 0;
  channelCount = 0;
}

const float *Sample::channelData(unsigned channel) const {
  // Channel 1 starts frameCount floats in: with 1000 frames, at index 1000. A channel the sample
  // lacks falls back to channel 0, so a mono sample gives the same data for left and right.
  return samples.data() + (channel < channelCount ? channel : 0) * (size_t)frameCount;
}

EngineResult Sample::load(const char *path, unsigned sampleRate) {
  clear();
  try {
    std::vector<unsigned char> bytes;
    EngineResult result = readFile(path, bytes);
    return result ? result : loadBytes(bytes.data(), bytes.size(), sampleRate);
  } catch (const std::bad_alloc &) {
    return OutOfMemory;
  }
}

EngineResult Sample::loadBytes(const unsigned char *bytes, size_t size, unsigned sampleRate) {
  // Clearing comes before any check, so a failed load leaves the sample empty rather than holding
  // its former sound.
  clear();
  if (sampleRate == 0) return BadArgument;
  try {
    std::vector<float> left, right;
    unsigned channels = 0;
    EngineResult result = decodeVorbis(bytes, size, sampleRate, left, right, channels);
    if (result != EngineOk) return result;
    // Planar: each channel's frames in one run, as the mix reads them.
    samples.reserve(left.size() + right.size());
    samples.insert(samples.end(), left.begin(), left.end());
    samples.insert(samples.end(), right.begin(), right.end());
    // Frames per channel, not the total number of floats stored.
    frameCount = (unsigned)left.size();
    channelCount = channels;
  } catch (const std::bad_alloc &) {
    clear();
    return OutOfMemory;
  }
  return EngineOk;
}
