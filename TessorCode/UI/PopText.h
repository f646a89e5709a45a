#pragma once
// A floating text waiting to be shown.
#include <string>

namespace Tessor {

// A floating text waiting to be shown.
struct PopText {
    bool IsBullet = false;  // scrolls across the screen instead of rising
    std::string text;
};

}  // namespace Tessor
