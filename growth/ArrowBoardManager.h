/*
 * Declares a sign board whose scene values choose its food sprite and arrow side.
 */
#pragma once

#include <string>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/render/SpriteRenderer.h"

// A platform's food sign with an arrow pointing left or right.
class ArrowBoardManager : public engine::Component {
public:
    // Scene values.
    PlatformType platformType = PlatformType::Burger;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::GameObject> arrowObject;
    bool isLeft = false;
    // One sprite per platform type; only the one matching platformType is used.
    std::string burgerFood, cafeFood, sushiFood, pizzaFood, bbqFood, fishFood, veganFood, wineFood,
        cafe2Food, bakeryFood;

    // Position and angles go together: the left pose turns the arrow 180 degrees about y and tilts
    // it the opposite way about x.
    static constexpr engine::Vector3 LeftArrowPosition{0.096f, -0.351f, 1.445f};
    static constexpr engine::Vector3 LeftArrowEuler{29.3f, 180.0f, 0.0f};
    static constexpr engine::Vector3 RightArrowPosition{-0.149f, -0.351f, 1.445f};
    static constexpr engine::Vector3 RightArrowEuler{-29.3f, 0.0f, 0.0f};

    void Start() override;
    void SetSpriteRenderer();
    void SetDirection();
};
