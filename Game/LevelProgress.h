#pragma once
// The player's progress, kept in the stored settings (engine::Prefs, written at
// once and atomically): per level the best place and best time, and whether the
// player has ever fired (the first-race hint shows until then).
//   level.<scene>.bestPlace  1 = first; missing until the level was finished
//   level.<scene>.bestTime   seconds from the end of the countdown to the finish
//   tank.hasFired            1 once the player fired a shot
#include <string>

class LevelProgress {
public:
    // Off: the settings are neither read nor written; the progress is that of a
    // new player (a race driven by the autopilot is not the player's, and it races
    // the same whatever the machine's settings hold).
    static void SetSaving(bool on);
    static bool saving();

    // Keeps `place` (1 = first) and `seconds` when they beat the stored ones.
    // True when `seconds` is a new best time.
    static bool RecordFinish(const std::string& level, int place, double seconds);
    static bool Finished(const std::string& level);
    // 0 when the level was never finished.
    static int BestPlace(const std::string& level);
    // Negative when the level was never finished.
    static double BestTime(const std::string& level);

    static bool HasFired();
    static void NoteFirstShot();
};
