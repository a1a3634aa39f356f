// main.cpp - ruvo-export: the piece rendered into a video file, picture and sound, by the
// program's own world, drawing and audio engine, frame by frame and tick by tick.
#include <algorithm>
#include <string>
#include <vector>

#include "app.h"
#include "audio.h"
#include "export.h"
#include "gfx.h"
#include "sim.h"

constexpr int tickFrames = mixRate / 100;  // the sound of one 10 ms tick

static int64_t frameCount, soundFrames;

static void tick() {
  stepWorld();
  simTimeMs += 10;
}

// Frame k of the video shows t = round(k * 1000 / fps) ms.
static int32_t frameTime(int64_t k, int32_t fps) {
  return (int32_t)((2 * k * 1000 + fps) / (2 * fps));
}

// The sound process: the world from its start, tick after tick, each tick followed by its
// 10 ms of the mix, so that whatever a tick plays starts at the tick's start time (a clocked
// play of the tick itself has no delay: every play of one mix carries the same time).
static bool writeSound(int fd) {
  setupAudioOffline();
  connectWorldSound();
  static float mix[tickFrames * 2];
  for (int64_t left = soundFrames; left > 0; left -= tickFrames) {
    tick();
    audioEngine.mix(mix, tickFrames);
    if (!writeAll(fd, mix, (size_t)std::min<int64_t>(left, tickFrames) * 2 * sizeof(float)))
      return false;
  }
  return true;
}

int main(int argc, char **argv) {
  ExportRequest request = readCommandLine(argc, argv);
  std::string output = absolutePath(request.output);
  request.output = output.c_str();
  enterDataFolder();
  reserveOutput(request.output);

  // Whole frames covering the length asked for, and the sound of exactly those frames.
  frameCount = ((int64_t)request.durationMs * request.fps + 999) / 1000;
  soundFrames = (frameCount * mixRate + request.fps / 2) / request.fps;
  setupRamps();
  startEncoder(request, writeSound);

  // The picture: this process's world stays silent; the sound process plays the same one.
  openOffscreen();
  loadFrameImages();
  std::vector<uint8_t> picture((size_t)frameWidth * frameHeight * 3);
  startProgress();
  for (int64_t k = 0; k < frameCount; ++k) {
    int32_t t = frameTime(k, request.fps);
    // The ticks the program's frame pass runs before drawing at t; frames are at most
    // 1000 ms apart, so it never drops a lag.
    FramePlan plan = planFrame(t, simTimeMs);
    for (int32_t i = 0; i < plan.ticks; ++i) tick();
    drawFrame(t);
    readFrame(picture.data());
    sendFrame(picture.data());
    showProgress(k + 1, frameCount);
  }
  finishEncoder();
  commitOutput();
  return 0;
}
