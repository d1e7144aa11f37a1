#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "core/UpgradeManager.h"
#include "sdk/RemoteConfig.h"

// A figure a reader derives from the bought levels and an upgrade table's
// rows (the asset's, overridden by remote ones), asked per actor per frame.
// It is derived again only when the levels, the remote configuration, the
// table or the reader's own key (its land and platform) change. Asset tables
// are not changed once loaded, so the table's identity stands for its rows;
// it is held weakly, which keeps a freed table's place from being mistaken
// for a new table's.
template <class Table, class Key>
class HeldUpgradeValue {
public:
    template <class Derive>
    float Get(const std::shared_ptr<Table>& table, const Key& key, Derive&& derive) {
        // Read before deriving: a manager the derivation creates moves the
        // revision on, and the next read derives once more.
        const std::uint64_t levels = UpgradeManager::Revision();
        const std::uint64_t config = RemoteConfig::GetInstance().Revision();
        const bool sameTable = !table_.owner_before(table) && !table.owner_before(table_);
        if (levels != levels_ || config != config_ || !sameTable || !(key == key_)) {
            value_ = derive();
            levels_ = levels;
            config_ = config;
            table_ = table;
            key_ = key;
        }
        return value_;
    }

private:
    static constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t levels_ = kNever;
    std::uint64_t config_ = kNever;
    std::weak_ptr<Table> table_;
    Key key_{};
    float value_ = 0.0f;
};
