/*
 * Turns a platform's JSON document into lists of shared decoration assets. For loads the document,
 * from_json fills each list through ReadList, and For then stamps the platform type on the assets
 * and checks their names. An asset gets its common fields first and those of its kind second.
 * Ownership flags are not read here.
 */
#include "growth/decoration/DecorationCatalogue.h"

#include <set>
#include <string>

#include "platform/JsonRead.h"
#include "platform/Log.h"

// The styles are written as their names; looked up by the JSON reader.
static void from_json(const nlohmann::json& json, TableDecorationObject::TableStyle& style) {
    game_types_detail::ReadEnum(json, style);
}
static void from_json(const nlohmann::json& json, FlowerDecorationObject::FlowerStyle& style) {
    game_types_detail::ReadEnum(json, style);
}

namespace {

namespace json = engine::json;

// {"name": "Brick", "mainTexture": "wall_brick", "color": [r, g, b, a]}
std::shared_ptr<engine::Material> ReadMaterial(const nlohmann::json& entry) {
    // An entry without a color keeps the color the new material was constructed with.
    auto material = std::make_shared<engine::Material>(json::Value(entry, "name", std::string()));
    json::Member(entry, "mainTexture", material->mainTexture);
    if (auto color = entry.find("color"); color != entry.end()) {
        const auto c = json::Get<std::array<float, 4>>(*color);
        material->color = engine::Color{c[0], c[1], c[2], c[3]};
    }
    return material;
}

void ReadCommon(const nlohmann::json& entry, DecorationBase& asset) {
    json::RequireObject(entry);
    json::Member(entry, "name", asset.name);
    json::Member(entry, "index", asset.index);
    json::Member(entry, "UIImage", asset.UIImage);
    json::Member(entry, "defaultDecoration", asset.defaultDecoration);
    json::Member(entry, "price", asset.price);
}

// Keeps the file's order, which matters because the first asset of a kind serves as the fallback
// when no saved choice matches. A missing key gives an empty list, but a key holding something
// else than a list throws: nlohmann's iteration would otherwise walk an object's values or take a
// lone number as one entry.
template <class D, class Extra>
std::vector<std::shared_ptr<D>> ReadList(const nlohmann::json& document, const char* key,
                                         Extra readExtra) {
    std::vector<std::shared_ptr<D>> list;
    auto found = document.find(key);
    if (found == document.end()) return list;
    if (!found->is_array())
        throw nlohmann::json::type_error::create(
            302, std::string("member '") + key + "' is not a list", &*found);
    for (const nlohmann::json& entry : *found) {
        auto asset = std::make_shared<D>();
        ReadCommon(entry, *asset);
        readExtra(entry, *asset);
        list.push_back(std::move(asset));
    }
    return list;
}

// Stands in for the reader of extra fields where a kind has none to read, as with paintings.
void NoExtra(const nlohmann::json&, DecorationBase&) {}

}  // namespace

void from_json(const nlohmann::json& document, DecorationCatalogue& catalogue) {
    json::RequireObject(document);
    // For replaces this value with the type it was asked for.
    json::Member(document, "platformType", catalogue.platformType);
    catalogue.walls = ReadList<WallDecorationObject>(
        document, "walls", [](const nlohmann::json& entry, WallDecorationObject& wall) {
            if (auto m = entry.find("wallMaterial"); m != entry.end())
                wall.wallMaterial = ReadMaterial(*m);
        });
    catalogue.floors = ReadList<FloorDecorationObject>(
        document, "floors", [](const nlohmann::json& entry, FloorDecorationObject& floor) {
            if (auto m = entry.find("floorMaterial"); m != entry.end())
                floor.floorMaterial = ReadMaterial(*m);
        });
    catalogue.tables = ReadList<TableDecorationObject>(
        document, "tables", [](const nlohmann::json& entry, TableDecorationObject& table) {
            json::Member(entry, "style", table.style);
        });
    catalogue.paintings = ReadList<PaintingDecorationObject>(document, "paintings", NoExtra);
    catalogue.flowers = ReadList<FlowerDecorationObject>(
        document, "flowers", [](const nlohmann::json& entry, FlowerDecorationObject& flower) {
            json::Member(entry, "style", flower.style);
        });
}

std::shared_ptr<DecorationCatalogue> DecorationCatalogue::For(PlatformType type) {
    auto catalogue = ScriptableBase::Load<DecorationCatalogue>("Decorations/" + EnumName(type));
    catalogue->platformType = type;
    // Names form save keys, so a repeated one would share another asset's flags.
    std::set<std::string> seen;
    // One set of names spans all five lists, because a bought key holds no kind: on Burger, a wall
    // and a table both named "Oak" would share the key "BurgerOak". A repeat is only logged; both
    // assets stay in their lists.
    auto settle = [&](DecorationBase& asset) {
        asset.platformType = type;
        if (!seen.insert(asset.name).second)
            engine::Log::Warning("Decorations of " + EnumName(type) + ": the name '" + asset.name +
                                 "' repeats; its save keys are shared");
    };
    for (auto& a : catalogue->walls) settle(*a);
    for (auto& a : catalogue->floors) settle(*a);
    for (auto& a : catalogue->tables) settle(*a);
    for (auto& a : catalogue->paintings) settle(*a);
    for (auto& a : catalogue->flowers) settle(*a);
    return catalogue;
}
