// reference.cpp - web-reference [--greeting FILE] T OUT.png: the desktop's picture at t = T ms
// after the hold, as the loop draws it when it reaches T from a whole number of ticks (T / 10
// ticks rounded up have run), read back from a 960 x 540 window on a private Xvfb with Mesa's
// software GL. Run from the build folder, which holds img/. The browser test compares the
// page with it.
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx.h"
#include "greetingfile.h"
#include "sim.h"
#include "xserver.h"

int main(int argc, char **argv) {
  char why[1024];
  if (argc > 2 && !strcmp(argv[1], "--greeting")) {
    if (!readGreeting(argv[2], why, sizeof why)) {
      fprintf(stderr, "web-reference: %s\n", why);
      return 2;
    }
    argv += 2;
    argc -= 2;
  }
  long t = argc == 3 ? strtol(argv[1], nullptr, 10) : -1;
  if (t < 0 || t > 1000000) {
    fprintf(stderr, "usage: web-reference [--greeting FILE] T OUT.png  (T in ms, 0 to 1000000)\n");
    return 2;
  }
  if (startXServer(960, 540).empty()) return 1;
  setupRamps();  // the sound outlet stays empty: the world runs silent
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO) < 0) return 1;
  const char *reason;
  if (setupVideo(Windowed, &reason) != VideoReady) return 1;
  loadFrameImages();
  for (long i = 0; i < (t + 9) / 10; ++i) stepWorld();
  drawFrame((int32_t)t);
  std::vector<unsigned char> rgb(960 * 540 * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, 960, 540, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  stbi_flip_vertically_on_write(1);  // GL's rows start at the bottom
  return stbi_write_png(argv[2], 960, 540, 3, rgb.data(), 960 * 3) ? 0 : 1;
}
