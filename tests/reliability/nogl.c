/* nogl.c - a GL library for the fault tests: its entry-point lookup answers only for GLX
 * names (through the system's libGL, which also serves every other GLX call), and finds no GL
 * function at all, as a driver without the GL 1.x entry points would. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <string.h>

typedef void (*Proc)(void);

static Proc lookup(const unsigned char *name) {
  static Proc (*system)(const unsigned char *);
  if (strncmp((const char *)name, "glX", 3) != 0) return NULL;
  if (!system) system = (Proc(*)(const unsigned char *))dlsym(RTLD_NEXT, "glXGetProcAddressARB");
  return system ? system(name) : NULL;
}

Proc glXGetProcAddressARB(const unsigned char *name) { return lookup(name); }
Proc glXGetProcAddress(const unsigned char *name) { return lookup(name); }
