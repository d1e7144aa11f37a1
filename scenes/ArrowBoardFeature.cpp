#include "scenes/ArrowBoardFeature.h"

#include <cmath>
#include <string>

#include "core/GameTypes.h"
#include "core/service/Platform.h"
#include "growth/ArrowBoardManager.h"
#include "growth/DestructableArrowBoard.h"
#include "growth/PlatformParts.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/GameplayScene.h"

namespace scenes {
namespace {

// Layout: the "<Type>ExtendPad" entry may name the sign's side,
//   {"name": "BurgerExtendPad", ..., "signSide": "right"}
// "left" (the default) or "right" of the way the platform grows.
constexpr float kSideDistance = 7.0f;

// The sign that stands while the platform has `index` parts: shown when part
// index - 1 is added, hidden when part `index` is.
void AddSign(PlatformParts& parts, Platform& platform, int index, bool isLeft) {
    const std::string type = EnumName(parts.platformType);
    const engine::Vector3 step = parts.newPlatformPartOffset;
    // Growth runs along -step; the sign stands beside the open end.
    const engine::Vector3 end = parts.firstPartPosition - step * static_cast<float>(index);
    const float length = std::sqrt(step.x * step.x + step.z * step.z);
    const engine::Vector3 along = length > 0.0f
                                      ? engine::Vector3{-step.x / length, 0.0f, -step.z / length}
                                      : engine::Vector3{0.0f, 0.0f, 1.0f};
    // Left of the growth direction, seen from above with y up.
    const engine::Vector3 left{-along.z, 0.0f, along.x};
    const engine::Vector3 side = left * (isLeft ? kSideDistance : -kSideDistance);

    engine::GameObject* holder =
        engine::GameObject::Create(type + "ArrowBoard" + std::to_string(index), parts.transform);
    holder->transform->SetLocalPosition(end + side);
    engine::GameObject* sign = engine::GameObject::Create("Sign", holder->transform);
    auto* picture = sign->AddComponent<engine::SpriteRenderer>();
    engine::GameObject* arrow = engine::GameObject::Create("Arrow", sign->transform);
    arrow->AddComponent<engine::SpriteRenderer>()->sprite = "sign_arrow";

    auto* board = sign->AddComponent<ArrowBoardManager>();
    board->platformType = parts.platformType;
    board->spriteRenderer = picture;
    board->arrowObject = arrow;
    board->isLeft = isLeft;
    board->burgerFood = "Burger";
    board->cafeFood = "Cafe";
    board->sushiFood = "Sushi";
    board->pizzaFood = "Pizza";
    board->bbqFood = "BBQ";
    board->fishFood = "Fish";
    board->veganFood = "Vegan";
    board->wineFood = "Wine";
    board->cafe2Food = "Cafe2";
    board->bakeryFood = "Bakery";

    auto* moves = holder->AddComponent<DestructableArrowBoard>();
    moves->objectToShow = sign;
    moves->platform = &platform;
    moves->showWithExtend = index > 0;
    moves->showExtendIndex = index - 1;
    moves->hideWithExtend = true;
    moves->hideExtendIndex = index;
}

}  // namespace

void BuildArrowBoards(GameplayScene& scene) {
    for (PlatformParts* parts : engine::FindObjectsOfType<PlatformParts>(true)) {
        Platform* platform = parts->GetComponent<Platform>();
        // The rivals' restaurants sell nothing to the player.
        if (!platform || EnumName(parts->platformType).starts_with("Rival")) continue;
        const std::string padName = EnumName(parts->platformType) + "ExtendPad";
        const nlohmann::json& entry = scene.layout.Entry(padName);
        std::string sideName = "left";
        if (entry.is_object() && entry.contains("signSide") && entry["signSide"].is_string())
            sideName = entry["signSide"].get<std::string>();
        if (sideName != "left" && sideName != "right") {
            engine::Log::Warning("ArrowBoards: " + padName + " names the side '" + sideName +
                                 "'; the sign stands left");
            sideName = "left";
        }
        const int limit = PlatformParts::ExtendLimit(parts->platformType,
                                                     static_cast<int>(parts->platformParts.size()));
        for (int index = 0; index < limit; ++index)
            AddSign(*parts, *platform, index, sideName == "left");
    }
}

}  // namespace scenes
