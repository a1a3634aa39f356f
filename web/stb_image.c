/* stb_image.c - the image decoder for the browser build (on the desktop it comes from the
   system's stb library). The page loads only PNG images. */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
