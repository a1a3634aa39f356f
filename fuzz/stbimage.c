/* stbimage.c - stb_image's decoders, built into the image fuzzer with its instrumentation. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
