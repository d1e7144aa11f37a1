/*
 * Reads a scene's layout file into a map from object name to placement, then answers lookups and
 * creates objects from it. Load turns the file into a JSON document and FromJson checks it entry
 * by entry, so a bad entry costs that one object and not the scene. Lookups all go through Find;
 * Position and Place warn when a name is absent, while Has and Entry stay silent and suit optional
 * objects.
 */
#include "scenes/SceneLayout.h"

#include <fstream>
#include <sstream>

#include "core/ScriptableBase.h"
#include "platform/JsonRead.h"
#include "platform/Log.h"
#include "platform/Transform.h"

namespace scenes {
namespace {

// An absent field counts as success and leaves `out` at its default; false means the field is
// there but is not three numbers. `out` is written after all checks, so it is never half filled.
bool ReadVector(const nlohmann::json& entry, const char* field, engine::Vector3& out) {
    auto it = entry.find(field);
    if (it == entry.end()) return true;
    if (!it->is_array() || it->size() != 3) return false;
    for (const auto& v : *it)
        if (!v.is_number()) return false;
    out = {engine::json::Get<float>((*it)[0]), engine::json::Get<float>((*it)[1]),
           engine::json::Get<float>((*it)[2])};
    return true;
}

// Entry returns a reference, so the null for an absent name has to be an object that outlives the
// call.
const nlohmann::json& NullJson() {
    static const nlohmann::json null;
    return null;
}

}  // namespace

SceneLayout SceneLayout::Load(const std::string& name) {
    const std::string path = ScriptableBase::AssetsFolder() + "/scenes/" + name + ".json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Error("Scene layout " + path +
                           " cannot be read; every object stands at its default");
        SceneLayout empty;
        // Kept even when the file is missing, so later warnings can still say which layout lacks
        // an object.
        empty.name_ = name;
        return empty;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The last argument turns off exceptions: bad text gives a discarded value, which the next
    // check catches.
    nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) {
        engine::Log::Error("Scene layout " + path +
                           " is not JSON; every object stands at its default");
        // An empty object makes FromJson return an empty layout without logging a second error for
        // the same file.
        document = nlohmann::json::object();
    }
    return FromJson(document, name);
}

SceneLayout SceneLayout::FromJson(const nlohmann::json& document, const std::string& name) {
    SceneLayout layout;
    layout.name_ = name;
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        if (!document.empty())
            engine::Log::Error("Scene layout '" + name + "' has no \"objects\" list");
        return layout;
    }
    for (const auto& entry : document["objects"]) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
            engine::Log::Warning("Scene layout '" + name + "': an entry without a name is skipped");
            continue;
        }
        const std::string objectName = entry["name"].get<std::string>();
        Placement p;
        p.entry = entry;
        // Stops at the first bad vector. One malformed field drops the whole entry, so the object
        // is treated as absent and not placed with half its values.
        bool ok = ReadVector(entry, "position", p.position) &&
                  ReadVector(entry, "rotation", p.rotation) && ReadVector(entry, "scale", p.scale);
        if (auto tag = entry.find("tag"); tag != entry.end()) {
            if (tag->is_string())
                p.tag = tag->get<std::string>();
            else
                ok = false;
        }
        if (auto active = entry.find("active"); active != entry.end()) {
            if (active->is_boolean())
                p.active = active->get<bool>();
            else
                ok = false;
        }
        if (!ok) {
            engine::Log::Warning("Scene layout '" + name + "': entry '" + objectName +
                                 "' has a malformed field and is skipped");
            continue;
        }
        // emplace leaves an existing key untouched, which is how the first of two equal names
        // wins.
        if (!layout.placements_.emplace(objectName, std::move(p)).second)
            engine::Log::Warning("Scene layout '" + name + "': '" + objectName +
                                 "' appears twice; the first entry is used");
    }
    return layout;
}

// The pointer leads into the map, so it is valid as long as the layout is; null means the name is
// absent.
const SceneLayout::Placement* SceneLayout::Find(std::string_view objectName) const {
    auto it = placements_.find(objectName);
    return it == placements_.end() ? nullptr : &it->second;
}

bool SceneLayout::Has(std::string_view objectName) const {
    return Find(objectName) != nullptr;
}

engine::Vector3 SceneLayout::Position(std::string_view objectName, engine::Vector3 fallback) const {
    if (const Placement* p = Find(objectName)) return p->position;
    engine::Log::Warning("Scene layout '" + name_ + "' has no '" + std::string(objectName) + "'");
    return fallback;
}

const nlohmann::json& SceneLayout::Entry(std::string_view objectName) const {
    const Placement* p = Find(objectName);
    return p ? p->entry : NullJson();
}

engine::GameObject* SceneLayout::Place(const std::string& objectName, engine::Transform* parent,
                                       engine::Vector3 fallback) const {
    // Created before the lookup, so callers get an object even for an unknown name. In that case
    // only the position is set, from the fallback.
    engine::GameObject* object = engine::GameObject::Create(objectName, parent);
    const Placement* p = Find(objectName);
    if (!p) {
        engine::Log::Warning("Scene layout '" + name_ + "' has no '" + objectName + "'");
        object->transform->SetPosition(fallback);
        return object;
    }
    // Position is in world space even under a parent, while scale is relative to that parent.
    object->transform->SetPosition(p->position);
    object->transform->SetEulerAngles(p->rotation);
    object->transform->SetLocalScale(p->scale);
    if (p->tag) object->tag = *p->tag;
    if (!p->active) object->SetActive(false);
    return object;
}

}  // namespace scenes
