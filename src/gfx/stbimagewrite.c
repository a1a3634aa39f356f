/* stbimagewrite.c - stb_image_write's PNG writer, compiled in where the system has no stb
   library (the cross builds). */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
