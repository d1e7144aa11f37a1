/*
 * Keeps a small map of named integers in memory and mirrors it to one preferences string. The
 * instance loads that string when it is first asked for, and an entry that breaks the limits is
 * left out. Set, Remove and Clear change the map and then call Store, which writes the whole map
 * again; ToJson answers from a cached text that Store discards.
 */
#include "sdk/events/UserStateManager.h"

#include <cstdint>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Preferences.h"

struct UserStateManager::Key {};

std::unique_ptr<UserStateManager>& UserStateManager::Slot() {
    static std::unique_ptr<UserStateManager> instance;
    return instance;
}

UserStateManager& UserStateManager::GetInstance() {
    // Key is defined only in this source file, so other files cannot build one, although
    // make_unique needs the constructor public.
    if (!Slot()) Slot() = std::make_unique<UserStateManager>(Key{});
    return *Slot();
}

// The next GetInstance reads the preferences again; references obtained before the reset dangle.
void UserStateManager::ResetForTests() {
    Slot().reset();
}

UserStateManager::UserStateManager(const Key&) {
    const std::string text = engine::Preferences::GetString(PrefsKey);
    if (text.empty()) return;
    try {
        const nlohmann::json json = nlohmann::json::parse(text);
        // Only well-formed entries count: the value came from disk.
        for (const auto& [key, value] : json.items()) {
            if (key.empty() || key.size() > MaxKeyLength || values_.size() >= MaxFields) continue;
            if (!value.is_number_integer()) continue;
            // Read as 64 bits first so that the range can be tested: 3000000000 is dropped, not
            // wrapped to a negative number.
            if (const auto number = value.get<std::int64_t>(); std::in_range<std::int32_t>(number))
                values_[key] = static_cast<std::int32_t>(number);
        }
    } catch (const std::exception& e) {
        values_.clear();
        engine::Log::Warning(std::string("Stored user state unreadable, starting empty: ") +
                             e.what());
    }
}

bool UserStateManager::Set(const std::string& key, std::int32_t value) {
    if (key.empty() || key.size() > MaxKeyLength) {
        engine::Log::Error("User state keys must be between 1 and " + std::to_string(MaxKeyLength) +
                           " characters.");
        return false;
    }
    const auto found = values_.find(key);
    // At the limit only new keys are refused; a key already held can still change its value.
    if (found == values_.end() && values_.size() >= MaxFields) {
        engine::Log::Error("You cannot set more than " + std::to_string(MaxFields) +
                           " user state fields.");
        return false;
    }
    // An unchanged value skips the preferences write, and the cached JSON stays valid.
    if (found != values_.end() && found->second == value) return true;
    values_[key] = value;
    Store();
    return true;
}

void UserStateManager::Remove(const std::string& key) {
    if (values_.erase(key) != 0) Store();
}

void UserStateManager::Clear() {
    if (values_.empty()) return;
    values_.clear();
    Store();
}

std::optional<std::string> UserStateManager::ToJson() {
    if (values_.empty()) return std::nullopt;
    if (!cachedJson_) cachedJson_ = nlohmann::json(values_).dump();
    return cachedJson_;
}

// Call it after values_ has changed. An emptied map is stored as "{}", which loads as no entries.
void UserStateManager::Store() {
    cachedJson_.reset();
    engine::Preferences::SetString(PrefsKey, nlohmann::json(values_).dump());
    engine::Preferences::Save();
}
