// The implementation of stb_image_write for the browser build (Debian's
// libstb, which holds it natively, is a host library).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
