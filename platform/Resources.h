#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/render/Rect.h"

namespace engine {

class GameObject;

// A picture file of the application's resources.
struct Texture2D {
    std::string name;  // the file name, without folder
    int width = 0;     // pixels
    int height = 0;
};

// A picture cut from a texture, as images show it (Image::sprite holds its name).
struct Sprite {
    std::string name;
    std::string texture;  // the texture it is cut from
    Rect rect;            // in the texture, pixels
    Vector2 pivot{0.5f, 0.5f};
};

// What ships inside the application and is loaded by path ("Folder/Sub/Name",
// no extension): templates of scene objects, sprites, textures and texts.
//
// Templates come from C++ builders registered by path; the first Load of a
// path in an engine runs its builder, and later loads answer that template
// until the engine ends (a template destroyed meanwhile is built again).
// Sprites, textures and texts are registered with their data. Listing a
// folder includes its sub-folders, in the order the entries were registered.
// Registrations last for the process; main thread only.
class Resources {
public:
    // Builds the template (GameObject::CreateTemplate) and returns its root.
    using TemplateBuilder = std::function<GameObject*()>;

    // Replaces an earlier builder of the same path.
    static void RegisterTemplate(std::string path, TemplateBuilder builder);
    // The template at `path`, or null when none is registered (or its builder
    // gave none).
    static GameObject* Load(std::string_view path);

    // Adds (or replaces) a sprite covering a whole texture of that size.
    static void AddSprite(std::string path, int width, int height);
    static void AddTexture(std::string path, int width, int height);
    static void AddText(std::string path, std::string text);

    static std::optional<Sprite> LoadSprite(std::string_view path);
    static std::vector<Sprite> LoadAllSprites(std::string_view folder);
    static std::vector<Texture2D> LoadAllTextures(std::string_view folder);
    static std::optional<std::string> LoadText(std::string_view path);

    // Forgets one registration of any kind.
    static void Remove(std::string_view path);
    // Forgets every registration. For tests.
    static void Clear();
};

}  // namespace engine
