#pragma once

namespace engine {

class RectTransform;

// Brings sizes that depend on content up to date.
class LayoutRebuilder {
public:
    // Applies every enabled ContentSizeFitter at or below `root` now, deepest
    // first, so a parent never reads a child's stale size.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    // The same at the end of the frame (every fitter is applied then anyway).
    static void MarkLayoutForRebuild(RectTransform* root);
};

}  // namespace engine
