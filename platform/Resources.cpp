/*
 * Keeps registrations and built templates apart: builders, sprites, textures and texts sit in one
 * registry for the whole process, while templates already built belong to a system of the current
 * engine. Load joins the two, running a builder only when the engine holds no living template for
 * that path. Changing or removing a registration must therefore also drop the built template,
 * which ForgetBuilt does. Sprites and textures are kept in vectors so that folder listings follow
 * registration order.
 */
#include "platform/Resources.h"

#include <algorithm>
#include <map>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace engine {
namespace {

struct SpriteEntry {
    std::string path;
    Sprite sprite;
};

struct TextureEntry {
    std::string path;
    Texture2D texture;
};

struct Registry {
    // The transparent comparator lets find take a string_view without building a std::string.
    std::map<std::string, Resources::TemplateBuilder, std::less<>> builders;
    std::vector<SpriteEntry> sprites;
    std::vector<TextureEntry> textures;
    std::map<std::string, std::string, std::less<>> texts;
};

// A function-local static is constructed on first use, so registering from another file's static
// initializer works too.
Registry& Registered() {
    static Registry registry;
    return registry;
}

// The templates built in this engine; they end with it.
class ResourceTemplates final : public System {
public:
    std::map<std::string, Ref<GameObject>, std::less<>> built;
};

// "UI/Icons/Star" gives "Star"; a path without a slash is returned whole.
std::string NameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool InFolder(std::string_view path, std::string_view folder) {
    if (folder.empty()) return true;
    // The slash check keeps folder "UI" from matching "UIExtra/Star". The size check comes first
    // so that the index stays inside the path, and it also excludes the folder's own name.
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

// Drops the built template of `path` (all of them when none is given).
void ForgetBuilt(std::optional<std::string_view> path) {
    Engine* e = Engine::TryCurrent();
    // Built templates live in an engine, so without one there is nothing to drop.
    if (!e) return;
    auto& built = e->GetSystem<ResourceTemplates>().built;
    for (auto it = built.begin(); it != built.end();) {
        if (path && it->first != *path) {
            ++it;
            continue;
        }
        // The Ref reads null if the template was already destroyed; its map entry is erased either
        // way.
        if (GameObject* old = it->second.Get()) Destroy(old);
        it = built.erase(it);
    }
}

// Replaces in place, so an entry registered again keeps its position in folder listings. The
// search is linear.
template <class Entry>
void Upsert(std::vector<Entry>& list, Entry entry) {
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const Entry& e) { return e.path == entry.path; });
    if (it != list.end())
        *it = std::move(entry);
    else
        list.push_back(std::move(entry));
}

}  // namespace

void Resources::RegisterTemplate(std::string path, TemplateBuilder builder) {
    // Must run before path is moved from below. The next Load then uses the new builder.
    ForgetBuilt(path);
    Registered().builders.insert_or_assign(std::move(path), std::move(builder));
}

GameObject* Resources::Load(std::string_view path) {
    Registry& r = Registered();
    auto builder = r.builders.find(path);
    Engine* engine = Engine::TryCurrent();
    if (builder == r.builders.end() || !builder->second || !engine) return nullptr;
    auto& built = engine->GetSystem<ResourceTemplates>().built;
    auto cached = built.find(path);
    // The second test reads the weak reference: a template destroyed since its last load fails it
    // and is built again.
    if (cached != built.end() && cached->second) return cached->second.Get();
    GameObject* root = builder->second();
    // A null root is not stored, so the next Load runs the builder again. Assigning also
    // overwrites a dead reference left under this path.
    if (root) built.insert_or_assign(std::string(path), Ref<GameObject>(root));
    return root;
}

void Resources::AddSprite(std::string path, int width, int height) {
    Sprite sprite;
    // The name is taken here because path is moved into the entry at the end.
    sprite.name = NameOf(path);
    sprite.texture = sprite.name;
    sprite.rect = {0.0f, 0.0f, float(width), float(height)};
    Upsert(Registered().sprites, SpriteEntry{std::move(path), std::move(sprite)});
}

void Resources::AddTexture(std::string path, int width, int height) {
    Texture2D texture{NameOf(path), width, height};
    Upsert(Registered().textures, TextureEntry{std::move(path), std::move(texture)});
}

void Resources::AddText(std::string path, std::string text) {
    Registered().texts.insert_or_assign(std::move(path), std::move(text));
}

std::optional<Sprite> Resources::LoadSprite(std::string_view path) {
    for (const SpriteEntry& e : Registered().sprites)
        if (e.path == path) return e.sprite;
    return std::nullopt;
}

std::vector<Sprite> Resources::LoadAllSprites(std::string_view folder) {
    std::vector<Sprite> out;
    for (const SpriteEntry& e : Registered().sprites)
        if (InFolder(e.path, folder)) out.push_back(e.sprite);
    return out;
}

std::vector<Texture2D> Resources::LoadAllTextures(std::string_view folder) {
    std::vector<Texture2D> out;
    for (const TextureEntry& e : Registered().textures)
        if (InFolder(e.path, folder)) out.push_back(e.texture);
    return out;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    const auto& texts = Registered().texts;
    auto it = texts.find(path);
    if (it == texts.end()) return std::nullopt;
    return it->second;
}

void Resources::Remove(std::string_view path) {
    Registry& r = Registered();
    // The same path may be registered as several kinds, so each container is searched. The maps go
    // through find because erasing by key would need a std::string.
    if (auto it = r.builders.find(path); it != r.builders.end()) r.builders.erase(it);
    ForgetBuilt(path);
    std::erase_if(r.sprites, [&](const SpriteEntry& e) { return e.path == path; });
    std::erase_if(r.textures, [&](const TextureEntry& e) { return e.path == path; });
    if (auto it = r.texts.find(path); it != r.texts.end()) r.texts.erase(it);
}

void Resources::Clear() {
    Registry& r = Registered();
    r.builders.clear();
    r.sprites.clear();
    r.textures.clear();
    r.texts.clear();
    // No path means all built templates, but only those of the current engine.
    ForgetBuilt(std::nullopt);
}

}  // namespace engine
