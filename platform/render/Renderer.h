#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/render/Material.h"

namespace engine {

// Base of everything drawn in the world. A renderer draws with a list of
// material slots. The shared materials are the assets, changed for every
// renderer that uses them; GetMaterial gives this renderer its own copy of a
// slot the first time it is asked (later calls return the same copy), so a
// change made through it shows on this renderer only. Copying a renderer (a
// template instance) copies its own materials too, never sharing them.
class Renderer : public Component {
public:
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";

    // Enabled on an active object.
    bool IsVisible() const { return IsActiveAndEnabled(); }

    std::shared_ptr<Material> GetSharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    // This renderer's own copy of the first slot (created empty when there is
    // no slot); never null.
    Material* GetMaterial();
    Material* GetMaterial(std::size_t slot);
    // Own copies of every slot.
    std::vector<Material*> GetMaterials();
    // Makes `material` this renderer's own first slot.
    void SetMaterial(const Material& material);
    std::size_t MaterialCount() const { return materials_.size(); }

    Renderer() = default;
    Renderer(const Renderer& other);

private:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> owned_;  // per slot: this renderer's own copy
};

}  // namespace engine
