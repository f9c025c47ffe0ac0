// stb_image_write's implementation, for the tests that make image files and pavhost's captures;
// kept apart so that its warnings are silenced for this file only.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
