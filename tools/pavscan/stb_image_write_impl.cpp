// stb_image_write's implementation, for the tests that make image files; silenced like stb_image.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
