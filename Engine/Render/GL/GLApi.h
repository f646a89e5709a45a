#pragma once
// The OpenGL API of the GL backend and the window: the desktop build loads GL
// 3.3 core through libepoxy; the browser build calls WebGL2 through
// emscripten's OpenGL ES 3.0 header. Every file that calls GL includes this
// header rather than either of those.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
