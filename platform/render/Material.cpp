/*
 * Stores shader properties by name in one map per value type, except the main colour and the main
 * texture's name and offset, which live in public fields. The accessors compare the name with
 * kColor or kMainTexture before they turn to a map, so a change made by name and one made through
 * the field are the same change.
 */
#include "platform/render/Material.h"

namespace engine {

void Material::SetColor(std::string_view property, Color value) {
    if (property == kColor)
        color = value;
    else
        colors_.insert_or_assign(std::string(property), value);
}

Color Material::GetColor(std::string_view property) const {
    if (property == kColor) return color;
    // The map compares with std::less<>, so the string_view is looked up without building a
    // std::string.
    auto it = colors_.find(property);
    return it != colors_.end() ? it->second : Color::clear();
}

void Material::SetFloat(std::string_view property, float value) {
    floats_.insert_or_assign(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it != floats_.end() ? it->second : 0.0f;
}

void Material::SetTexture(std::string_view property, std::string texture) {
    if (property == kMainTexture)
        mainTexture = std::move(texture);
    else
        textures_.insert_or_assign(std::string(property), std::move(texture));
}

std::string Material::GetTexture(std::string_view property) const {
    if (property == kMainTexture) return mainTexture;
    auto it = textures_.find(property);
    return it != textures_.end() ? it->second : std::string{};
}

void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
    if (property == kMainTexture)
        mainTextureOffset = offset;
    else
        offsets_.insert_or_assign(std::string(property), offset);
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    if (property == kMainTexture) return mainTextureOffset;
    auto it = offsets_.find(property);
    return it != offsets_.end() ? it->second : Vector2{};
}

// The two main names answer true even when nothing was set. Another name counts once a setter has
// stored it, whichever value type it was stored as.
bool Material::HasProperty(std::string_view property) const {
    return property == kColor || property == kMainTexture || colors_.count(property) ||
           floats_.count(property) || textures_.count(property) || offsets_.count(property);
}

}  // namespace engine
