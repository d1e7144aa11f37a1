#pragma once

#include <string>

namespace engine {

// A small key-value store of ints, floats and texts for settings and SDK
// identifiers, kept in "preferences.json" under the persistent data folder.
// Changes live in memory until Save writes the file (atomically; inside a
// frame at its end, once for all the frame's Saves); the file is read on
// first use. When the persistent data folder changes, the next call
// reads the new folder's file (unsaved changes are dropped with a warning).
// A key read as another type gives the default. Safe from any thread.
class Preferences {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = {});
    static void SetString(const std::string& key, const std::string& value);

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // False (logged) when the file could not be written; inside a frame, false
    // only when there is no file to write (the write failure is logged).
    static bool Save();
    // Forgets what is in memory; the next call reads the file again.
    static void Reload();

    static constexpr const char* FileName = "preferences.json";
};

}  // namespace engine
