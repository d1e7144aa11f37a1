#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

// Named integer facts about the player (at most 16 keys of 1 to 40
// characters) sent with every event as JSON. Kept in the preferences string
// "TarvelonSDK_UserState". Main thread.
class UserStateManager {
public:
    static constexpr const char* PrefsKey = "TarvelonSDK_UserState";
    static constexpr std::size_t MaxKeyLength = 40;
    static constexpr std::size_t MaxFields = 16;

    static UserStateManager& GetInstance();
    static void ResetForTests();

    // False (with an error line) for a bad key or a 17th key.
    bool Set(const std::string& key, std::int32_t value);
    void Remove(const std::string& key);
    void Clear();
    // The map as JSON; none while it is empty.
    std::optional<std::string> ToJson();
    const std::map<std::string, std::int32_t>& Values() const { return values_; }

    struct Key;  // only GetInstance makes one
    explicit UserStateManager(const Key&);

private:
    static std::unique_ptr<UserStateManager>& Slot();
    void Store();

    std::map<std::string, std::int32_t> values_;
    std::optional<std::string> cachedJson_;
};
