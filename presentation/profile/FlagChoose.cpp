/*
 * Fills the flag panel with one button per sprite name, placed by its index, and hands the name of
 * a clicked flag to the profile.
 */
#include "presentation/profile/FlagChoose.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "presentation/profile/ProfileManager.h"

// Index 5 falls in column 1 of row 1, so it sits 200 right of the first flag and 140 below it,
// before the content offset.
engine::Vector2 FlagChoose::FlagPosition(int index) const {
    return {firstFlagPos.x + ColumnSpacing * static_cast<float>(index % FlagsPerRow),
            firstFlagPos.y - RowSpacing * static_cast<float>(index / FlagsPerRow) + ContentOffsetY};
}

void FlagChoose::Start() {
    if (!flagPrefab) return;
    for (std::size_t i = 0; i < flagsSprites.size(); ++i) {
        engine::GameObject* button = engine::Instantiate(flagPrefab.Get(), flagsParent.Get());
        if (!button) continue;
        engine::EnsureRectTransform(button)->SetAnchoredPosition(FlagPosition(static_cast<int>(i)));
        const std::string& name = flagsSprites[i];
        if (auto* image = button->GetComponent<engine::Image>()) image->sprite = name;
        if (auto* click = button->GetComponent<engine::Button>()) {
            // Captured by value, since the click comes long after this loop's variables are gone.
            engine::Ref<ProfileManager> profile = profileManager;
            click->onClick.AddListener(this, [profile, name] {
                if (profile) profile->SetPlayerCountry(name);
            });
        }
    }
}
