/*
 * Manages material slots that each hold either a shared asset or a private copy. materials_ and
 * owned_ run in parallel and must change size together; the flag decides whether GetMaterial
 * returns the slot as it is or clones it first. Installing a shared material clears the flag, and
 * copying the renderer clones the owned slots.
 */
#include "platform/render/Renderer.h"

namespace engine {

Renderer::Renderer(const Renderer& other)
    : Component(other),
      sortingOrder(other.sortingOrder),
      sortingLayerName(other.sortingLayerName),
      materials_(other.materials_),
      owned_(other.owned_) {
    for (std::size_t i = 0; i < materials_.size(); ++i)
        if (owned_[i] && materials_[i]) materials_[i] = std::make_shared<Material>(*materials_[i]);
}

std::shared_ptr<Material> Renderer::GetSharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        owned_.push_back(false);
    } else {
        materials_.front() = std::move(material);
        owned_.front() = false;
    }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    owned_.assign(materials_.size(), false);
}

Material* Renderer::GetMaterial() {
    return GetMaterial(0);
}

Material* Renderer::GetMaterial(std::size_t slot) {
    // A slot past the end grows both lists: with one slot, GetMaterial(3) leaves slots 1 and 2
    // null.
    if (slot >= materials_.size()) {
        materials_.resize(slot + 1);
        owned_.resize(slot + 1, false);
    }
    if (!owned_[slot]) {
        // This refers to the slot itself, so the copy must be finished before the slot is
        // overwritten.
        const auto& shared = materials_[slot];
        auto own = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>();
        materials_[slot] = std::move(own);
        owned_[slot] = true;
    }
    return materials_[slot].get();
}

std::vector<Material*> Renderer::GetMaterials() {
    std::vector<Material*> out;
    for (std::size_t i = 0; i < materials_.size(); ++i) out.push_back(GetMaterial(i));
    return out;
}

void Renderer::SetMaterial(const Material& material) {
    if (materials_.empty()) {
        materials_.push_back(nullptr);
        owned_.push_back(false);
    }
    materials_.front() = std::make_shared<Material>(material);
    owned_.front() = true;
}

}  // namespace engine
