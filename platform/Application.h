#pragma once

#include <string>

namespace engine {

// Facts about the running application, kept as settings with defaults so the
// game, the SDK and tests read one source. Safe to call from any thread.
class Application {
public:
    // "1.0.0" by default.
    static std::string Version();
    static void SetVersion(std::string version);
    // "Android" by default: the build the system targets.
    static std::string PlatformName();
    static void SetPlatformName(std::string name);
    // "Restaurant" by default.
    static std::string ProductName();
    static void SetProductName(std::string name);
    // "com.example.restaurant" by default.
    static std::string Identifier();
    static void SetIdentifier(std::string identifier);

    // The folder that holds every file the application keeps between runs:
    // the folder given to SetPersistentDataPath; else the environment
    // variable RESTAURANT_DATA_DIR; else $XDG_DATA_HOME/restaurant; else
    // $HOME/.local/share/restaurant (the home folder comes from the user
    // database when HOME is unset). Relative settings are made absolute once,
    // when chosen. The folder is created on first use. Empty, with an error
    // logged, only when no home folder can be found at all.
    static std::string PersistentDataPath();
    // An empty directory goes back to the environment's choice.
    static void SetPersistentDataPath(std::string directory);

    // Every fact back to its default, the data path to the environment's choice.
    static void ResetToDefaults();
};

}  // namespace engine
