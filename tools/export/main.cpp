// main.cpp - ruvo-export: the piece rendered into a video file, picture and sound, by the
// program's own world, drawing and audio engine, frame by frame and tick by tick.
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "app.h"
#include "audio.h"
#include "export.h"
#include "gfx.h"
#include "sim.h"

constexpr int tickFrames = mixRate / 100;  // the sound of one 10 ms tick

static int64_t soundFramesLeft;

// Frame k of the video shows t = round(k * 1000 / fps) ms.
static int32_t frameTime(int64_t k, int32_t fps) {
  return (int32_t)((2 * k * 1000 + fps) / (2 * fps));
}

// The ticks a frame pass of the program would run before drawing at t, each followed by
// its 10 ms of the mix, so that what a tick plays starts at the tick's start time. Frames
// are at most 1000 ms apart, so the pass never drops a lag.
static void catchUp(int32_t t) {
  static float mix[tickFrames * 2];
  FramePlan plan = planFrame(t, simTimeMs);
  for (int32_t i = 0; i < plan.ticks; ++i) {
    stepWorld();
    simTimeMs += 10;
    audioEngine.mix(mix, tickFrames);
    size_t frames = (size_t)std::min<int64_t>(tickFrames, soundFramesLeft);
    queueAudio(mix, frames);
    soundFramesLeft -= (int64_t)frames;
  }
}

int main(int argc, char **argv) {
  ExportRequest request = readCommandLine(argc, argv);
  if (access("snd", F_OK) || access("img", F_OK))
    fail(2, "no snd/ and img/ here: run it from the folder that holds them (build/)");
  reserveOutput(request.output);

  openOffscreen();
  layerTex[0] = loadTexture("img/l0.png");
  layerTex[1] = loadTexture("img/l1.png");
  layerTex[2] = loadTexture("img/l2.png");
  fontTex = loadTexture("img/fona.png");
  connectWorldSound();
  setupAudioOffline();
  setupRamps();

  // Whole frames covering the length asked for, and the sound of exactly those frames.
  const int64_t frames = ((int64_t)request.durationMs * request.fps + 999) / 1000;
  soundFramesLeft = (frames * mixRate + request.fps / 2) / request.fps;
  std::vector<uint8_t> picture((size_t)frameWidth * frameHeight * 3);
  startEncoder(request);
  startProgress();
  for (int64_t k = 0; k < frames; ++k) {
    int32_t t = frameTime(k, request.fps);
    catchUp(t);
    drawFrame(t);
    readFrame(picture.data());
    sendFrame(picture.data());
    showProgress(k + 1, frames);
  }
  catchUp(frameTime(frames, request.fps));  // the sound during the last frame
  finishEncoder();
  commitOutput();
  return 0;
}
