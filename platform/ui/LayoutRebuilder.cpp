/*
 * Gathers the active, enabled size fitters at or below a root with their depth, then fits them
 * from the deepest up, so a parent measures children already sized.
 */
#include "platform/ui/LayoutRebuilder.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

void Collect(Transform* t, int depth, std::vector<std::pair<int, ContentSizeFitter*>>& out) {
    // An inactive object makes its whole subtree inactive, so the walk stops here.
    if (!t->gameObject->ActiveInHierarchy()) return;
    for (ContentSizeFitter* f : t->gameObject->GetComponents<ContentSizeFitter>())
        if (f->IsActiveAndEnabled()) out.emplace_back(depth, f);
    for (Transform* child : t->Children()) Collect(child, depth + 1, out);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root) return;
    std::vector<std::pair<int, ContentSizeFitter*>> fitters;
    Collect(root->transform, 0, fitters);
    // Greater depth first; the stable sort leaves fitters of equal depth in hierarchy order.
    std::stable_sort(fitters.begin(), fitters.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [depth, f] : fitters) f->Fit();
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* /*root*/) {
    // Every fitter is applied after the frame's late updates anyway.
}

}  // namespace engine
