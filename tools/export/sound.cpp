// sound.cpp - the mix of the export: the world from its start, tick after tick, each tick
// followed by its 10 ms of the mix, so that whatever a tick plays starts at the tick's start
// time (a clocked play of the tick itself has no delay: every play of one mix carries the
// same time). Raw stereo float for the sound's ffmpeg, or a WAV file.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app.h"
#include "audio.h"
#include "export.h"
#include "sim.h"

// Mixes the next stretch of at most one tick's sound into mix; gives its frame count.
static int64_t mixTick(float *mix, int64_t left) {
  stepWorld();
  audioEngine.mix(mix, tickFrames);
  return std::min<int64_t>(left, tickFrames);
}

static void startSound() {
  setupAudioOffline();
  connectWorldSound();
}

static void put16(uint8_t *&at, uint32_t v) {
  *at++ = (uint8_t)v;
  *at++ = (uint8_t)(v >> 8);
}
static void put32(uint8_t *&at, uint32_t v) {
  put16(at, v & 0xffff);
  put16(at, v >> 16);
}
static void putTag(uint8_t *&at, const char *tag) {
  while (*tag) *at++ = (uint8_t)*tag++;
}

// One tick's mix as a file holds it: little-endian float, or 16 bits, full scale 32768 as
// ffmpeg and most converters take it, clipped. Gives the byte count.
static size_t packTick(const float *mix, int64_t frames, bool floats, uint8_t *bytes) {
  uint8_t *at = bytes;
  for (int64_t i = 0; i < frames * 2; ++i) {
    if (floats) {
      uint32_t word;
      memcpy(&word, &mix[i], 4);
      put32(at, word);
    } else {
      float scaled = std::nearbyint(mix[i] * 32768.0f);
      put16(at, (uint16_t)(int16_t)std::max(-32768.0f, std::min(32767.0f, scaled)));
    }
  }
  return (size_t)(at - bytes);
}

static float mix[tickFrames * 2];
static uint8_t bytes[tickFrames * 2 * 4];

bool writeSound(int fd, int64_t soundFrames, bool floats) {
  startSound();
  for (int64_t left = soundFrames; left > 0;) {
    int64_t n = mixTick(mix, left);
    if (!writeAll(fd, bytes, packTick(mix, n, floats, bytes))) return false;
    left -= n;
  }
  return true;
}

void encodeSound(const ExportRequest &request, int64_t soundFrames, int into) {
  int samples[2];
  if (pipe2(samples, O_CLOEXEC) != 0) fail(1, "cannot set up a pipe to ffmpeg");
  pid_t encoder = startEncoder(soundEncoderArguments(request, into), samples[0], &into, 1);
  close(samples[0]);
  bool written = writeSound(samples[1], soundFrames, request.format != Mkv);
  close(samples[1]);
  // A failed ffmpeg stops reading: its report comes first.
  awaitEncoder(encoder, "the sound");
  if (!written) fail(1, "ffmpeg stopped reading the sound and ended without saying why");
}

// The RIFF header of a 44100 Hz stereo WAV of soundFrames frames: PCM (format 1) or IEEE
// float (format 3, with the fact chunk that format asks for).
static size_t wavHeader(uint8_t *header, int64_t soundFrames, bool floats) {
  const uint32_t bytesPerFrame = floats ? 8 : 4, data = (uint32_t)(soundFrames * bytesPerFrame);
  const uint32_t formatSize = floats ? 18 : 16, factSize = floats ? 12 : 0;
  uint8_t *at = header;
  putTag(at, "RIFF");
  put32(at, 4 + 8 + formatSize + factSize + 8 + data);
  putTag(at, "WAVEfmt ");
  put32(at, formatSize);
  put16(at, floats ? 3 : 1);
  put16(at, 2);
  put32(at, mixRate);
  put32(at, mixRate * bytesPerFrame);
  put16(at, bytesPerFrame);
  put16(at, floats ? 32 : 16);
  if (floats) {
    put16(at, 0);  // no extension
    putTag(at, "fact");
    put32(at, 4);
    put32(at, (uint32_t)soundFrames);
  }
  putTag(at, "data");
  put32(at, data);
  return (size_t)(at - header);
}

bool writeWav(int fd, int64_t soundFrames, bool floats) {
  uint8_t header[64];
  if (!writeAll(fd, header, wavHeader(header, soundFrames, floats))) return false;
  startSound();
  startProgress("seconds", "");
  const int64_t seconds = (soundFrames + mixRate - 1) / mixRate;
  int64_t done = 0;
  for (int64_t left = soundFrames; left > 0;) {
    int64_t n = mixTick(mix, left);
    if (!writeAll(fd, bytes, packTick(mix, n, floats, bytes))) return false;
    left -= n;
    done += n;
    showProgress(left > 0 ? done / mixRate : seconds, seconds);
  }
  return true;
}
