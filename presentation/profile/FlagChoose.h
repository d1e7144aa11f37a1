#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

class ProfileManager;

// Lays out the flag panel's grid, four flags a row, on its first frame; a
// click on a flag picks it as the player's country.
class FlagChoose : public engine::Component {
public:
    static constexpr int FlagsPerRow = 4;
    static constexpr float ColumnSpacing = 200.0f;
    static constexpr float RowSpacing = 140.0f;
    // Added to every row's height: the grid's origin sits that far below the
    // top of the scrolled content.
    static constexpr float ContentOffsetY = 4192.5f;

    // Sprite names in grid order.
    std::vector<std::string> flagsSprites;
    engine::Ref<ProfileManager> profileManager;
    // One flag button: an Image and a Button on its root.
    engine::Ref<engine::GameObject> flagPrefab;
    engine::Ref<engine::Transform> flagsParent;
    engine::Vector2 firstFlagPos{};

    // Where flag i sits in its parent.
    engine::Vector2 FlagPosition(int index) const;

    void Start() override;
};
