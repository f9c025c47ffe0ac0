// stb_image's implementation, kept apart so its warnings are silenced for this file only.
#define STB_IMAGE_IMPLEMENTATION
// Failure reasons worded for people ("Corrupt PNG") rather than terse codes.
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
