// startup.cpp - the start-up in its fixed order, up to the black frames that follow it.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "app.h"
#include "audio.h"
#include "gfx.h"
#include "sim.h"

void endForVideo(VideoOutcome outcome, const char *reason) {
  if (outcome == GlUnavailable) endProgram(-1, stdout, "Something went wrong!\n");
  std::string why = reason;  // SDL_Quit may clear it
  SDL_Quit();
  endProgram(1, stderr, "Video mode set failed: %s\n", why.c_str());
}

void endForDisplay(const char *line) { endProgram(1, stderr, "%s\n", line); }

void startUp(int argc, char **argv) {
  // The greeting is read and a glyph sheet drawn with nothing to undo; from the video's
  // start on, the screen is given back through SDL_Quit.
  watchStopSignals(StopEndsRun);
  watchDisplayErrors(endForDisplay);
  WindowMode mode = readOptions(argc, argv);
  watchStopSignals(StopAsks);
  connectWorldSound();
  setupRamps();
  // Only drivers that show a picture: without a display SDL would otherwise fall back to
  // its offscreen driver and run unseen.
  chooseVideoDrivers();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0) {
    std::string why = videoInitFailure();
    SDL_Quit();
    endProgram(1, stderr, "Video initialization failed: %s\n", why.c_str());
  }
  endIfAsked();
  quietSoundLibrary();
  if (!setupAudio()) fprintf(stderr, "ruvo: no sound device: %s\n", SDL_GetError());
  endIfAsked();
  const char *reason = nullptr;
  VideoOutcome video = setupVideo(mode, &reason);
  if (video != VideoReady) endForVideo(video, reason);
  endIfAsked();
  betweenUploadSteps = endIfAsked;
  loadFrameImages();
  SDL_SetWindowTitle(window, windowTitle);
  SDL_ShowCursor(SDL_DISABLE);
}

void presentBlankFrame() {
  gl.clearColor(0, 0, 0, 1);
  gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_Delay(1);
  SDL_GL_SwapWindow(window);
}
