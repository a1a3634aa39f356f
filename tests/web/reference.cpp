// reference.cpp - web-reference [--greeting FILE] [--size WxH] T OUT.png: the desktop's picture
// at t = T ms after the hold, as the loop draws it when it reaches T from a whole number of
// ticks (T / 10 ticks rounded up have run), read back from a window on a private Xvfb with
// Mesa's software GL. The window is 960 x 540; with --size it is W wide and 16:9, and the
// middle H rows are kept (the page's 1200 x 630 preview). OUT.jpg writes a JPEG (quality 90)
// instead of a PNG. Run from the build folder, which holds img/. The browser test compares the
// page with it; the browser build ships its preview and its still.
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx.h"
#include "greetingfile.h"
#include "sim.h"
#include "xserver.h"

static int usage() {
  fprintf(stderr,
          "usage: web-reference [--greeting FILE] [--size WxH] T OUT.png|OUT.jpg  (T in ms, 0 to "
          "1000000; W 16 to 4096, H up to W * 9 / 16)\n");
  return 2;
}

int main(int argc, char **argv) {
  if (argc > 2 && !strcmp(argv[1], "--greeting")) {
    char why[1024];
    if (!readGreeting(argv[2], why, sizeof why)) {
      fprintf(stderr, "web-reference: %s\n", why);
      return 2;
    }
    argv += 2;
    argc -= 2;
  }
  int width = 960, height = 540;
  if (argc == 5 && strcmp(argv[1], "--size") == 0) {
    if (sscanf(argv[2], "%dx%d", &width, &height) != 2) return usage();
    argv += 2;
    argc -= 2;
  }
  int fullHeight = width * 9 / 16;
  long t = argc == 3 ? strtol(argv[1], nullptr, 10) : -1;
  if (t < 0 || t > 1000000 || width < 16 || width > 4096 || height < 1 || height > fullHeight)
    return usage();
  if (startXServer(width, fullHeight).empty()) return 1;
  setupRamps();  // the sound outlet stays empty: the world runs silent
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO) < 0) return 1;
  requestFramebuffer();
  SDL_Window *shown = SDL_CreateWindow("web-reference", 0, 0, width, fullHeight, SDL_WINDOW_OPENGL);
  if (!shown || !SDL_GL_CreateContext(shown) || !resolveEntryPoints()) return 1;
  setupView(width, fullHeight);
  loadFrameImages();
  for (long i = 0; i < (t + 9) / 10; ++i) stepWorld();
  drawFrame((int32_t)t);
  std::vector<unsigned char> rgb((size_t)width * (size_t)height * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, (fullHeight - height) / 2, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  stbi_flip_vertically_on_write(1);  // GL's rows start at the bottom
  size_t length = strlen(argv[2]);
  if (length > 4 && !strcmp(argv[2] + length - 4, ".jpg"))
    return stbi_write_jpg(argv[2], width, height, 3, rgb.data(), 90) ? 0 : 1;
  return stbi_write_png(argv[2], width, height, 3, rgb.data(), width * 3) ? 0 : 1;
}
