// The OpenGL API header for this platform: libepoxy on the desktop (desktop
// GL or GL ES, loaded at run time), emscripten's GL ES 3.0 (WebGL2) in a
// browser build. Include it instead of any other GL header.
//
// Not here: wrappers (gl.h), context creation (window_frontend.h).
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

// True when the current context is desktop OpenGL (false for GL ES / WebGL2).
inline bool IsDesktopGl() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

}  // namespace engine::gl
