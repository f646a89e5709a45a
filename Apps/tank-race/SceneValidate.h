#pragma once
// Checks a scene file: loads it the way the game does, collects every problem
// the loader reports (unknown types and fields, values of the wrong type,
// references to missing ids or assets; each with its JSON path), then the
// race's own needs. Nothing wakes and no frame runs.
#include <string>
#include <vector>

// `scene` is a file path or a scene name of the data folder. The problems, one
// line each; empty when the scene is sound.
std::vector<std::string> ValidateScene(const std::string& scene);
