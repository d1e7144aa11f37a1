/*
 * Finds a popup type's illustration among the bundled resources and shows it in an image widget.
 * SetupGameImage turns the type into a name prefix, searches the sprites and then the textures,
 * and either shows the match or hides the widget.
 */
#include "sdk/popups/PopupGameImageLoader.h"

#include <cctype>
#include <string>

#include "platform/GameObject.h"
#include "sdk/popups/PopupWidgets.h"

namespace {

std::string TrimmedLower(std::string_view s) {
    std::string out(PopupWidgets::Trim(s));
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<engine::Sprite> PopupGameImageLoader::LoadGameImageSprite(std::string_view prefix) {
    const std::string stem = TrimmedLower(prefix);
    // Without this check an empty prefix would search for "gameimage" alone and could pick up an
    // unrelated picture.
    if (stem.empty()) return std::nullopt;
    const std::string key = stem + "gameimage";
    for (const engine::Sprite& sprite : engine::Resources::LoadAllSprites(Folder))
        if (TrimmedLower(sprite.name).starts_with(key)) return sprite;
    // Reached only when no sprite matched, so a sprite wins over a texture of the same name.
    for (const engine::Texture2D& texture : engine::Resources::LoadAllTextures(Folder))
        if (TrimmedLower(texture.name).starts_with(key)) return TextureToSprite(texture);
    return std::nullopt;
}

std::optional<engine::Sprite> PopupGameImageLoader::LoadGameImageSpriteForPopup(PopupType type) {
    return LoadGameImageSprite(PopupTypeName(type));
}

engine::Sprite PopupGameImageLoader::TextureToSprite(const engine::Texture2D& texture) {
    engine::Sprite sprite;
    sprite.name = texture.name;
    sprite.texture = texture.name;
    // Covers the full texture in pixels: 512 x 256 gives {0, 0, 512, 256}.
    sprite.rect = {0.0f, 0.0f, float(texture.width), float(texture.height)};
    sprite.pivot = {0.5f, 0.5f};
    return sprite;
}

void PopupGameImageLoader::SetupGameImage(PopupType type, engine::Image* image) {
    if (!image) return;
    if (std::optional<engine::Sprite> sprite = LoadGameImageSpriteForPopup(type)) {
        image->sprite = sprite->name;
        image->preserveAspect = true;
        image->gameObject->SetActive(true);
    } else {
        // Cleared as well as hidden, so a reused widget does not keep the previous popup's
        // picture.
        image->sprite.clear();
        image->gameObject->SetActive(false);
    }
}
