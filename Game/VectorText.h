#pragma once
// The text form of a vector as log lines show it: "(x, y, z)" with two decimals.
#include <string>

#include "Engine/Math/Vector3.h"

std::string VectorText(const engine::Vector3& v);
