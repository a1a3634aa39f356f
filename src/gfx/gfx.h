// gfx.h - the window, the letterboxed 960 x 540 view, textures and the picture.
//
//   setupVideo(mode, &why) window + GL context + entry points + view, or what failed
//   loadTexture(name)      GL texture name for an image file, cached by name (case-insensitive)
//   drawFrame(t)           the whole picture for t ms after start, into the back buffer
//
// Every GL call goes through the entry-point table in glapi.h.
#pragma once
#include <SDL.h>
#include <cstdint>

#include "glapi.h"
#include "sim.h"

// Video set-up.
extern SDL_Window *window;
extern int32_t windowWidth, windowHeight;
// Full screen at the display's size, or a 960 x 540 window: chosen once, from the command line.
enum WindowMode { FullScreen, Windowed };
enum VideoOutcome {
  VideoReady,
  WindowFailed,   // no window or no GL context: *reason holds the window system's words
  GlUnavailable,  // the GL entry points cannot be called
};
VideoOutcome setupVideo(WindowMode mode, const char **reason);
// The framebuffer every GL window of the program asks SDL for, before it is created: 8 bits
// of red, green and blue, a 16-bit depth buffer, double-buffered.
void requestFramebuffer();
// The letterboxed viewport of a width x height drawable, the 960 x 540 projection (y down)
// and an identity model-view as the current matrix.
void setupView(int32_t width, int32_t height);

// Errors of the window system (displayerrors_x11.cpp; displayerrors_sdl.cpp where SDL reports
// every failure itself):
//   watchDisplayErrors(ending)   before SDL starts: errors of the window's making are kept
//                         instead of ending the process; an X error after it that is not the
//                         window's destruction, or a lost display connection, calls ending
//                         with one line saying which ("X error: ...", "Display connection
//                         lost: NAME"; no newline), which must end the process
//   windowSetupError(w)   once the window and context are made: the first error met until
//                         then, in words, or null
//   windowLost()          the window has been destroyed from outside
void watchDisplayErrors(void (*ending)(const char *line));
const char *windowSetupError(SDL_Window *made);
bool windowLost();

struct VideoMode {
  int32_t width, height;
  uint32_t flags;
};
// The window a run asks for: Windowed, or display bounds that cannot be read, give a 960 x 540
// window (flags 6); otherwise full screen at the display's size (flags 7).
VideoMode chooseVideoMode(WindowMode mode, const SDL_Rect *displayBounds);

struct ViewportRect {
  int32_t x, y, width, height;
};
// The centred 16:9 viewport of a window, bars at the sides or at top and bottom.
ViewportRect letterbox(int32_t width, int32_t height);

// Texture cache.
struct TextureEntry {
  char *fileName;
  uint32_t texture;
  int32_t clamp;
};
extern TextureEntry *textureCache;
extern int32_t textureCount;
uint32_t loadTexture(const char *fileName);
void uploadTexture(const char *fileName, int clamp);
// w x h RGBA pixels (whose fully transparent pixels it clears) into the bound texture, with
// their mip chain; name is the pixels' name in a report.
void uploadPixels(const char *name, uint8_t *pixels, int w, int h, int clamp);
// Called between the long steps of an upload (after decoding, after each channel of the mip
// chain) and before each glyph cell is drawn, so that a large image or a greeting of many
// characters keeps no request to stop waiting; may end the process.
extern void (*betweenUploadSteps)();

// The images drawFrame draws: "img/l0.png" to "img/l2.png" into layerTex and the glyph
// atlas "img/fona.png" into fontTex, through loadTexture in that order; then the glyph cells
// of a greeting read from a file (glyphcells.h), drawn first if they are not yet, unless
// glyphCellsLater: then the caller draws and loads them (the browser, over several frames).
extern uint32_t layerTex[3];
extern uint32_t fontTex;
extern bool glyphCellsLater;
void loadFrameImages();

// Drawing primitives (colours are ARGB words).
void drawCircle(float cx, float cy, float rx, float ry, uint32_t colour);
void drawImage(uint32_t texture, float x, float y, float width, float height);
void drawText(const char *text, float x, float y, uint32_t colour, float size);
// Glyph cell `cell` of glyphTex (glyphcells.h), size x size, as drawText draws one glyph.
void drawGlyph(int32_t cell, float x, float y, uint32_t colour, float size);

// Frame composition.
void drawFrame(int32_t t);
void drawBody(const Body &body);
// Pixels by which two layers are still held away from their place at t ms (0 after 10 s),
// and the alpha byte of the black overlay that fades out over the same ten seconds.
int32_t introSlide(int32_t t);
int32_t overlayAlphaByte(int32_t t);
