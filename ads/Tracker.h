#pragma once

#include <string>
#include <string_view>

#include "core/GameTypes.h"
#include "core/Singleton.h"

// The game's analytics front: every event goes out through the SDK facade at level 1.
class Tracker : public Singleton<Tracker> {
public:
    static constexpr std::string_view TypeName = "Tracker";

    // Scene setting: also print every tracked name.
    bool logsEnabled = false;

    void Track(const std::string& eventName);
    // With the text parameter "platform_type" set to the type's name.
    void Track(const std::string& eventName, PlatformType platformType);

private:
    void Log(const std::string& eventName) const;
};
