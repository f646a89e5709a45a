#pragma once
// Stored settings: one JSON object in a file, loaded on first use. Every change is
// written at once and atomically (temporary file in the same folder, fsync,
// rename), so a crash never leaves a truncated file. Thread-safe.
//
// File: Prefs::SetFilePath, else env TANK_PREFS_FILE, else
// $XDG_CONFIG_HOME/tank-race/prefs.json, else ~/.config/tank-race/prefs.json.
// A file that does not parse gives one warning line and is copied aside as
// "<file>.bad"; the settings start empty. Temporaries of interrupted saves
// ("<file>.tmp-XXXXXX") older than a minute are removed at the next save.
#include <string>

namespace engine {

// Stored settings in one JSON file, written atomically on every change.
class Prefs {
public:
    // Integer value of `key`, or `defaultValue` when missing or not an integer.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    // Any stored number reads as a float; `defaultValue` otherwise.
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = {});
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the settings now; false (and one warning line) when writing failed.
    static bool Save();

    // Switches to another file; it is read on next use.
    static void SetFilePath(std::string path);
    static std::string filePath();
    // Forgets the loaded settings so the next use reads the file again.
    static void Reload();
};

}  // namespace engine
