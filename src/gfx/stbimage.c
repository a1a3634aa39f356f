/* stbimage.c - stb_image's decoders and stb_image_write's PNG writer, compiled in where the
   system has no stb library (the Windows and browser builds) and where they must be
   instrumented too (the fuzz build). */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
