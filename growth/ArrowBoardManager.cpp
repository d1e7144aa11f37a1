/*
 * Sets up a sign once at start: a food sprite chosen by platform type, and an arrow posed to one
 * side. The two steps are independent, and each does nothing when its object is absent.
 */
#include "growth/ArrowBoardManager.h"

void ArrowBoardManager::Start() {
    SetSpriteRenderer();
    SetDirection();
}

void ArrowBoardManager::SetSpriteRenderer() {
    if (!spriteRenderer) return;
    const std::string* food = nullptr;
    switch (platformType) {
        case PlatformType::Burger:
            food = &burgerFood;
            break;
        case PlatformType::Sushi:
            food = &sushiFood;
            break;
        case PlatformType::Cafe:
            food = &cafeFood;
            break;
        case PlatformType::Pizza:
            food = &pizzaFood;
            break;
        case PlatformType::Fish:
            food = &fishFood;
            break;
        case PlatformType::BBQ:
            food = &bbqFood;
            break;
        case PlatformType::Vegan:
            food = &veganFood;
            break;
        case PlatformType::Wine:
            food = &wineFood;
            break;
        case PlatformType::Cafe2:
            food = &cafe2Food;
            break;
        case PlatformType::Bakery:
            food = &bakeryFood;
            break;
        // A type with no food here keeps the sprite it already has, and returning means food is
        // never null below.
        default:
            return;
    }
    spriteRenderer->sprite = *food;
}

void ArrowBoardManager::SetDirection() {
    if (!arrowObject) return;
    engine::Transform* arrow = arrowObject->transform;
    // Local values, so the arrow keeps its place on the board however the board is turned.
    arrow->SetLocalPosition(isLeft ? LeftArrowPosition : RightArrowPosition);
    arrow->SetLocalEulerAngles(isLeft ? LeftArrowEuler : RightArrowEuler);
}
