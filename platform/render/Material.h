#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/Math.h"

namespace engine {

// How a surface is drawn: a shader by name and its properties. Materials are
// assets shared by the renderers that use them (held by shared_ptr); copy one
// to change it for a single renderer. The main colour and the main texture
// are also reachable by their property names kColor and kMainTexture.
class Material {
public:
    static constexpr std::string_view kColor = "_Color";
    static constexpr std::string_view kMainTexture = "_MainTex";

    std::string name;
    std::string shader = "Standard";
    Color color = Color::white();
    std::string mainTexture;  // texture name; empty for none
    Vector2 mainTextureOffset{};
    Vector2 mainTextureScale{1, 1};
    int renderQueue = -1;  // -1: the shader's own

    Material() = default;
    explicit Material(std::string name_) : name(std::move(name_)) {}
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    // 0 when the property was never set.
    float GetFloat(std::string_view property) const;
    void SetTexture(std::string_view property, std::string texture);
    std::string GetTexture(std::string_view property) const;
    void SetTextureOffset(std::string_view property, Vector2 offset);
    Vector2 GetTextureOffset(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, std::string, std::less<>> textures_;
    std::map<std::string, Vector2, std::less<>> offsets_;
};

}  // namespace engine
