#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/Math.h"

namespace scenes {

// Where a scene's objects stand, read from assets/scenes/<name>.json:
//
//   {"objects": [
//     {"name": "PlayerStart", "position": [0, 0, -6]},
//     {"name": "MapStation", "position": [8, 0, -6], "rotation": [0, 90, 0],
//      "scale": [2, 1, 2], "tag": "Untagged", "active": true},
//     ...
//   ]}
//
// Every field but "name" is optional; rotation is Euler degrees. Further
// fields of an entry are the builder's to read (Entry). Names are unique: the
// save file keys some objects by their names. A builder asks for an object
// by name; a name the file lacks stands at the fallback given (the origin by
// default), with one warning, so a scene still builds from an older file.
class SceneLayout {
public:
    struct Placement {
        engine::Vector3 position{};
        engine::Vector3 rotation{};
        engine::Vector3 scale{1, 1, 1};
        std::optional<std::string> tag;
        bool active = true;
        nlohmann::json entry;  // the whole entry, for extra fields
    };

    // A missing or malformed file is logged and gives an empty layout.
    static SceneLayout Load(const std::string& name);
    // From a document as above; bad entries are logged and skipped.
    static SceneLayout FromJson(const nlohmann::json& document, const std::string& name);

    const std::string& Name() const { return name_; }
    bool Has(std::string_view objectName) const;
    engine::Vector3 Position(std::string_view objectName, engine::Vector3 fallback = {}) const;
    // The entry's JSON (null when absent), for fields a feature adds.
    const nlohmann::json& Entry(std::string_view objectName) const;

    // Creates the object named `objectName` under `parent` at its placement
    // (world position), with its tag and active flag.
    engine::GameObject* Place(const std::string& objectName, engine::Transform* parent = nullptr,
                              engine::Vector3 fallback = {}) const;

private:
    const Placement* Find(std::string_view objectName) const;

    std::string name_;
    std::map<std::string, Placement, std::less<>> placements_;
};

}  // namespace scenes
