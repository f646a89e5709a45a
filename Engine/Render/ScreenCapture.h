#pragma once
// Screenshot requests. CaptureScreenshot records the request; the drawing
// backend writes the PNG at the end of the frame it draws. Headless (no
// backend installed) nothing is written and one warning line says so.
#include <optional>
#include <string>

namespace engine {

// Screenshot requests.
class ScreenCapture {
public:
    struct Request {
        std::string path;
        int superSize = 1;
    };

    static void CaptureScreenshot(const std::string& path, int superSize = 1);
    // The backend takes the pending request (if any) after drawing a frame.
    static std::optional<Request> TakeRequest();
    static bool HasRequest();
};

}  // namespace engine
