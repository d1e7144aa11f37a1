#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameTypes.h"
#include "core/ScriptableBase.h"
#include "core/Upgrade.h"

enum class IdleMachineType { Foosball = 0, Arcade = 1 };

template <>
struct EnumNames<IdleMachineType> {
    static constexpr std::array<std::string_view, 2> names = {"Foosball", "Arcade"};
};
void to_json(nlohmann::json& json, IdleMachineType value);
void from_json(const nlohmann::json& json, IdleMachineType& value);

// Row k of an idle machine's table: the price of the k-th upgrade and what
// the machine holds and how fast it fills after it.
struct IdleMachineLevelProperties : Upgrade {
    int limit = 0;           // money held at most
    float speedRate = 0.0f;  // seconds per money unit

    IdleMachineLevelProperties() = default;
    IdleMachineLevelProperties(int price, int limitValue, float rate)
        : Upgrade{price}, limit(limitValue), speedRate(rate) {}
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(IdleMachineLevelProperties, buyPrice, limit,
                                                speedRate)
};

// The upgrade table of one idle machine type. A remote list under the type's
// name followed by "IdleMachineUpgrades" replaces rows whole, index by
// index; it never adds rows.
class IdleMachineUpgrades : public ScriptableBase {
public:
    std::vector<IdleMachineLevelProperties> levelProperties;
    IdleMachineType idleMachineType = IdleMachineType::Foosball;

    std::string_view AssetTypeName() const override { return "IdleMachineUpgrades"; }

    // The asset of a machine type, from assets/settings/IdleMachineUpgrades/<Type>.json.
    static std::shared_ptr<IdleMachineUpgrades> For(IdleMachineType type);

    // "FoosballIdleMachineUpgrades".
    std::string RemoteKey() const;
    int RowCount() const { return static_cast<int>(levelProperties.size()); }

    // Row `level`'s values, remote where the remote list has the row; 0 outside the rows.
    int GetLimit(int level) const { return Row(level).limit; }
    float GetSpeedRate(int level) const { return Row(level).speedRate; }
    int GetUpgradeCost(int level) const { return Row(level).buyPrice; }
    std::optional<IdleMachineLevelProperties> GetRemoteValue(int level) const;

private:
    IdleMachineLevelProperties Row(int level) const;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(IdleMachineUpgrades, levelProperties,
                                                idleMachineType)
