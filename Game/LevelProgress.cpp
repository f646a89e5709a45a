/*
 * Turns race results into keyed entries of the stored settings and reads them back. RecordFinish
 * compares against BestPlace and BestTime before it writes, and one atomic switch, on at the
 * start, stops it and NoteFirstShot from writing.
 */
#include "Game/LevelProgress.h"

#include <atomic>
#include <cstdio>

#include "Engine/Core/Prefs.h"

using engine::Prefs;

namespace {
std::atomic<bool> gLevelProgressSaving{true};

std::string LevelProgressKey(const std::string& level, const char* what) { return "level." + level + "." + what; }
}  // namespace

void LevelProgress::SetSaving(bool on) { gLevelProgressSaving = on; }
bool LevelProgress::saving() { return gLevelProgressSaving; }

bool LevelProgress::RecordFinish(const std::string& level, int place, double seconds) {
    if (!saving() || level.empty()) return false;
    int bestPlace = BestPlace(level);
    // Place and time are judged apart, so the two bests may come from different races. A stored 0
    // means no finish yet; after a 3rd, a 2nd replaces it and a 4th does not.
    if (bestPlace <= 0 || place < bestPlace) Prefs::SetInt(LevelProgressKey(level, "bestPlace"), place);
    double bestTime = BestTime(level);
    bool newBest = bestTime < 0.0 || seconds < bestTime;
    if (newBest) {
        char text[40];
        // 17 significant digits are enough for std::stod to give back the same double.
        std::snprintf(text, sizeof text, "%.17g", seconds);
        Prefs::SetString(LevelProgressKey(level, "bestTime"), text);
    }
    return newBest;
}

bool LevelProgress::Finished(const std::string& level) { return BestPlace(level) > 0; }

int LevelProgress::BestPlace(const std::string& level) {
    return Prefs::GetInt(LevelProgressKey(level, "bestPlace"), 0);
}

double LevelProgress::BestTime(const std::string& level) {
    // Kept as text so the double survives exactly (the settings' floats are single precision).
    std::string text = saving() ? Prefs::GetString(LevelProgressKey(level, "bestTime")) : std::string();
    if (text.empty()) return -1.0;
    try {
        size_t used = 0;
        double v = std::stod(text, &used);
        // The whole text must be a number: "12.5x" uses 4 of 5 characters and counts as no time,
        // like a negative value.
        return used == text.size() && v >= 0.0 ? v : -1.0;
    } catch (...) {
        return -1.0;
    }
}

bool LevelProgress::HasFired() { return saving() && Prefs::GetInt("tank.hasFired", 0) != 0; }

void LevelProgress::NoteFirstShot() {
    if (saving() && !HasFired()) Prefs::SetInt("tank.hasFired", 1);
}
