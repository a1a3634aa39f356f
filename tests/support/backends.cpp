// backends.cpp - Mesa under a private Xvfb beside the CPU back end (backends.h).
#include "backends.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx.h"
#include "glyphcells.h"
#include "softgl.h"
#include "xserver.h"

// Mesa unloads its driver when SDL_Quit closes the display, and what the driver keeps for
// the life of the process could then no longer be named (and told apart from a leak of
// ours) by the sanitizer build's leak check. Pinning the loaded driver keeps it mapped.
static int findGlDriver(struct dl_phdr_info *info, size_t, void *found) {
  if (strstr(info->dlpi_name, "/dri/"))
    ((std::vector<std::string> *)found)->push_back(info->dlpi_name);
  return 0;
}
static void pinGlDriver() {
  std::vector<std::string> drivers;
  dl_iterate_phdr(findGlDriver, &drivers);
  for (const std::string &path : drivers)
    dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

std::string openRealGl() {
  if (startXServer().empty()) return "no X server";
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::string("SDL: ") + SDL_GetError();
  requestFramebuffer();
  window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 540,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!window) return std::string("window: ") + SDL_GetError();
  if (!SDL_GL_CreateContext(window)) return std::string("context: ") + SDL_GetError();
  if (!resolveGl(SDL_GL_GetProcAddress)) return "entry points";
  pinGlDriver();
  setupView(960, 540);
  return "";
}

void readRealFrame(uint8_t *rgb) {
  std::vector<uint8_t> bottomUp(960 * 540 * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 960, 540, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  for (int y = 0; y < 540; ++y) memcpy(rgb + y * 960 * 3, &bottomUp[(539 - y) * 960 * 3], 960 * 3);
}

void resetTextureCache() {
  for (int32_t i = 0; i < textureCount; ++i) free(textureCache[i].fileName);
  free(textureCache);
  textureCache = nullptr;
  textureCount = 0;
}

// What each back end drew the picture's images into.
struct Backend {
  GlApi table;
  uint32_t layers[3], font, glyph;
};
static Backend mesa, cpu;

static void keep(Backend &backend) {
  backend.table = gl;
  memcpy(backend.layers, layerTex, sizeof layerTex);
  backend.font = fontTex;
  backend.glyph = glyphTex;
}

static void use(const Backend &backend) {
  gl = backend.table;
  memcpy(layerTex, backend.layers, sizeof layerTex);
  fontTex = backend.font;
  glyphTex = backend.glyph;
}

void useMesa() { use(mesa); }
void useCpu() { use(cpu); }

void loadImagesIntoBoth() {
  resetTextureCache();
  loadFrameImages();
  keep(mesa);
  useSoftGl();
  setupView(960, 540);
  resetTextureCache();
  loadFrameImages();
  keep(cpu);
}
