#pragma once

#include <cstdint>
#include <limits>

#include "core/UpgradeManager.h"
#include "sdk/RemoteConfig.h"

// A figure a reader derives from the bought levels and an upgrade table's
// rows (the asset's, overridden by remote ones), asked per actor per frame.
// It is derived again only when the levels, the remote configuration or the
// reader's own key (its table, land and platform) change; asset tables are
// not changed once loaded, so the table's address stands for its rows.
template <class Key>
class HeldUpgradeValue {
public:
    template <class Derive>
    float Get(const Key& key, Derive&& derive) {
        // Read before deriving: a manager the derivation creates moves the
        // revision on, and the next read derives once more.
        const std::uint64_t levels = UpgradeManager::Revision();
        const std::uint64_t config = RemoteConfig::GetInstance().Revision();
        if (levels != levels_ || config != config_ || !(key == key_)) {
            value_ = derive();
            levels_ = levels;
            config_ = config;
            key_ = key;
        }
        return value_;
    }

private:
    static constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t levels_ = kNever;
    std::uint64_t config_ = kNever;
    Key key_{};
    float value_ = 0.0f;
};
