#pragma once

#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "core/kitchen/ResourceSupplySettings.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class Platform;
class PlatformBase;

enum class ResourceTruckState { DRIVE = 0, DISTRIBUTE = 1, BACKTOSTART = 2 };

// One supply area on the truck's road.
struct DistributePlatform {
    engine::Ref<PlatformBase> platform;
    // World x where the truck stops for this area.
    float xAllign = 0.0f;
    // Boxes waiting, in arrival order. The area's takers remove from this list.
    std::vector<engine::Ref<engine::GameObject>> avaliableResources;
    int resourceCapacity = 0;            // read by nothing
    int resourceCountPerDistribute = 0;  // read by nothing
    // Box i of the area sits at entry i (the last entry past the end).
    std::vector<engine::Vector3> resourcePoints;

    // The saved supply level of the area's platform type (0 without a platform).
    int GetSupplyUpgradeLevel() const;
    // The platform's type; Burger without a platform.
    PlatformType Type() const;
    // Drops boxes that were destroyed.
    void Prune();
};

// The delivery truck: drives past the supply areas in list order, unloads up
// to half an area's capacity where the area is open and short, then drives
// off and starts again at the road's start. It owns the areas' box lists.
class ResourceSupplyTruck : public engine::Component {
public:
    static inline const std::string RemoteKey = "ResourceSupplySettings";
    static constexpr float DefaultSpeed = 10.0f;
    static constexpr int DefaultCapacity = 3;
    static constexpr int DefaultPrice = 100;
    static constexpr int DefaultMaxLevel = 8;

    // The moving body; the tour starts once its object has been active.
    engine::Ref<engine::GameObject> truck;
    engine::Ref<engine::GameObject> truckDoor;
    float truckDistributeRate = DefaultSpeed;
    engine::Vector3 truckStartPoint;
    engine::Vector3 truckEndPoint;
    ResourceStock resStock;
    engine::Ref<engine::GameObject> resourcePrefab;
    std::vector<DistributePlatform> platformsToDistribute;
    // Points inside the truck (children of the body), one box at each.
    std::vector<engine::Ref<engine::GameObject>> insideResourcePoints;
    // One entry per inside point; an unloaded point holds none until the refill.
    std::vector<engine::Ref<engine::GameObject>> insideSpawnedResources;
    ResourceTruckState state = ResourceTruckState::DRIVE;
    int platformIndex = 0;
    bool isTruckActiveInHierarchy = false;

    // Remote lookups; they read only the document.
    static float GetSupplyDistributeRate();
    static int GetSupplyCapacity(PlatformType type, int level);
    static int GetSupplyUpgradePrice(PlatformType type, int level);
    static int GetMaxLevelForUpgrades(PlatformType type);

    void Start() override;
    void Update() override;

    // The waiting boxes of the first area of the type; null when none is served.
    std::vector<engine::Ref<engine::GameObject>>* GetResourceList(PlatformType type);
    int GetSupplyPlatformCapacity(PlatformType type);
    // Fills the platform's area up to its capacity at once.
    void FillMaxCapacityAfterPlatformUnlock(PlatformBase* platform);

    void CreateInsideResources();
    engine::GameObject* GetInsideResource(int i);
    void FillEmptyInsideResources();
    void Drive(int index);
    void Distribute(int index);
    engine::Routine DropResources(int index, int count);
    void BackToStart();

private:
    engine::GameObject* CreateInsideBox(std::size_t point);
};
