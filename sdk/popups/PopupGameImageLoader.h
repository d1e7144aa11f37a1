#pragma once

#include <optional>
#include <string_view>

#include "platform/Resources.h"
#include "platform/ui/Image.h"
#include "sdk/popups/PopupType.h"

// The optional illustration of each popup type: a sprite (or else a texture)
// under "TarvelonUI/GameImages" whose name, trimmed and in lower case, starts
// with the type's name in lower case followed by "gameimage"
// ("tosgameimage_v2" serves the Tos popup). The first match in load order wins.
class PopupGameImageLoader {
public:
    static constexpr const char* Folder = "TarvelonUI/GameImages";

    // None for an empty prefix or when nothing matches.
    static std::optional<engine::Sprite> LoadGameImageSprite(std::string_view prefix);
    static std::optional<engine::Sprite> LoadGameImageSpriteForPopup(PopupType type);
    // A sprite over the whole texture, its pivot at the centre.
    static engine::Sprite TextureToSprite(const engine::Texture2D& texture);
    // Shows the illustration in `image` (keeping its aspect), or hides the
    // image when there is none; nothing without an image.
    static void SetupGameImage(PopupType type, engine::Image* image);
};
