/*
 * Loads the upgrade table of a machine type and reads its rows by level, with the remote list
 * found under a key made from the type's name. In JSON a type is written as its name.
 */
#include "growth/idle/IdleMachineUpgrades.h"

#include "platform/Log.h"

void to_json(nlohmann::json& json, IdleMachineType value) {
    json = EnumName(value);
}

void from_json(const nlohmann::json& json, IdleMachineType& value) {
    game_types_detail::ReadEnum(json, value);
}

std::shared_ptr<IdleMachineUpgrades> IdleMachineUpgrades::For(IdleMachineType type) {
    auto asset = ScriptableBase::Load<IdleMachineUpgrades>("IdleMachineUpgrades/" + EnumName(type));
    // RemoteKey is built from this field, so a Foosball asset that names Arcade would otherwise
    // look up the arcade's remote rows.
    if (asset->idleMachineType != type) {
        engine::Log::Warning("IdleMachineUpgrades for " + EnumName(type) + " names " +
                             EnumName(asset->idleMachineType) + "; using " + EnumName(type));
        asset->idleMachineType = type;
    }
    return asset;
}

std::string IdleMachineUpgrades::RemoteKey() const {
    return EnumName(idleMachineType) + "IdleMachineUpgrades";
}

std::optional<IdleMachineLevelProperties> IdleMachineUpgrades::GetRemoteValue(int level) const {
    return GetRemoteValueForLevel<IdleMachineLevelProperties>(RemoteKey(), level);
}

IdleMachineLevelProperties IdleMachineUpgrades::Row(int level) const {
    return RowForLevel(RemoteKey(), levelProperties, level);
}
