// frame_bench.cpp - one frame through GL entry points that do nothing: the busiest frame the
// world can show, an intro frame with nothing in it, and what taking every circle vertex's
// sine and cosine afresh would add to the busiest one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "gfx.h"
#include "glrecorder.h"
#include "scenes.h"

// All 128 sparks at their largest (400 vertices each) under a full pool of bodies.
static void drawFrameWorst(benchmark::State &state) {
  fullPool();
  worstSparks();
  useGlNoop();
  for (auto _ : state) drawFrame(sceneFrameTime);
}
BENCHMARK(drawFrameWorst)->Name("drawFrame/worst")->Unit(benchmark::kMicrosecond);

// The clear, the three sliding layers and the overlay.
static void drawFrameIntro(benchmark::State &state) {
  startWorld();
  useGlNoop();
  for (auto _ : state) drawFrame(sceneFrameTime);
}
BENCHMARK(drawFrameIntro)->Name("drawFrame/intro")->Unit(benchmark::kMicrosecond);

// The vertex count of every circle of the worst frame, read off its recorded call stream.
static std::vector<int> worstFrameFans() {
  fullPool();
  worstSparks();
  useGlRecorder();
  drawFrame(sceneFrameTime);
  std::vector<int> fans;
  bool inFan = false;
  for (const GlCall &call : glCalls) {
    if (call.name == "glBegin") {
      inFan = call.args[0] == GL_TRIANGLE_FAN;
      if (inFan) fans.push_back(0);
    } else if (call.name == "glEnd") {
      inFan = false;
    } else if (inFan && call.name == "glVertex2f") {
      ++fans.back();
    }
  }
  glCalls.clear();
  return fans;
}

// The circle vertices of the worst frame with their sine and cosine taken afresh, the way a
// straightforward drawing would: the part of such a frame that the kept unit circles save.
static void sinCosWorst(benchmark::State &state) {
  std::vector<int> fans = worstFrameFans();
  useGlNoop();
  for (auto _ : state) {
    for (int n : fans) {
      for (int i = 0; i < n; ++i) {
        double a = (double)i * 6.283185307179586 / (double)(float)n;
        gl.vertex2f((float)(480.0 + sin(a) * 20.0), (float)(270.0 + cos(a) * 20.0));
      }
    }
  }
}
BENCHMARK(sinCosWorst)->Name("reference/sinCosWorst")->Unit(benchmark::kMicrosecond);
