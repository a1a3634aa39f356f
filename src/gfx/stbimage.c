/* stbimage.c - stb_image's decoders, compiled in where the system has no stb library (the
   Windows and browser builds) and where they must be instrumented too (the fuzz build). */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
