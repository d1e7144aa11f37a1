#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "core/SaveManager.h"
#include "growth/NewPlatformPart.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class Platform;

// The extension parts of one platform (on the platform's object): the part
// descriptions, the save record of parts bought and table slots unlocked,
// and the rebuild of the saved parts when the scene loads.
class PlatformParts : public engine::Component {
public:
    // Scene values.
    engine::Ref<engine::GameObject> defaultSlotPart;
    std::string buyWithButtonExtendSquare;
    // Parts added so far.
    int extendPartCount = 0;
    PlatformType platformType = PlatformType::Burger;
    engine::Ref<engine::GameObject> extendPart;
    engine::Ref<engine::GameObject> lastExtendPart;
    engine::Vector3 firstPartPosition{};
    // Subtracted once per part index.
    engine::Vector3 newPlatformPartOffset{};
    std::vector<NewPlatformPart> platformParts;

    engine::Ref<SaveManager> saveManager;
    // The last part object created by Load.
    engine::Ref<engine::GameObject> newExtendPart;
    engine::Ref<Platform> platform;

    void Awake() override;
    void Start() override;

    void Load();
    void CreateExtendPartToList(int partIndex);
    void SaveSlot(int partIndex, int slotIndex, PlatformType type, bool unlocked);

    // How many parts a platform of `type` may have: the level-based count on
    // land-based levels, else the remote limit; 0 means as many as
    // `descriptions`; never more than the save record holds.
    static int ExtendLimit(PlatformType type, int descriptions);
    // The template for the part at `index` under limit `limit`.
    engine::GameObject* TemplateFor(int index, int limit) const;
    // Creates `partTemplate` as part `index`, at its place under this object.
    engine::GameObject* CreatePart(const engine::GameObject* partTemplate, int index);

private:
    // The record of the component's type, or null for a type without one.
    std::optional<PlatformData>* Record(PlatformType type) const;
};
