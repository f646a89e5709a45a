/*
 * Keeps at most one pending screenshot: a new request replaces one not yet taken, and TakeRequest
 * hands it over and clears the slot. Without a backend no request is stored.
 */
#include "Engine/Render/ScreenCapture.h"

#include "Engine/Core/Log.h"
#include "Engine/Render/Graphics.h"

namespace engine {
namespace {
std::optional<ScreenCapture::Request> g_request;
}

void ScreenCapture::CaptureScreenshot(const std::string& path, int superSize) {
    if (!Graphics::backend()) {
        Log::Warning("ScreenCapture: no renderer is running (headless); screenshot not written: " + path);
        return;
    }
    g_request = Request{path, superSize < 1 ? 1 : superSize};
}

std::optional<ScreenCapture::Request> ScreenCapture::TakeRequest() {
    auto r = g_request;
    g_request.reset();
    return r;
}

bool ScreenCapture::HasRequest() { return g_request.has_value(); }

}  // namespace engine
