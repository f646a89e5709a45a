#pragma once
// Sanitised builds: Mesa's GL driver keeps a few small allocations of its own
// alive until the process ends (made once when the first context is created).
// SDL unloads the driver before the leak check runs, which leaves those stacks
// nameless; the driver is kept resident here so the leak checker can name it
// and ignore what is not the engine's. Include this in exactly one source file
// of each executable that opens a GL context (the hook must be the executable's).
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:kms_swrast_dri.so\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\n";
}

namespace {
const bool kMesaDriverResident = [] {
    for (const char* path :
         {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
        dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    return true;
}();
}  // namespace
#endif
