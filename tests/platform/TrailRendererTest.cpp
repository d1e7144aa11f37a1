#include <gtest/gtest.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/TrailRenderer.h"

namespace {

using namespace engine;

// The trail keeps its first point's time and last point's position beside
// the list; whatever empties, thins or restarts the list, the points laid
// after it must be the ones a trail that reads its list would lay.
TEST(TrailRendererTest, PointsFollowFadesClearsAndRestarts) {
    Engine engine;
    GameObject* money = GameObject::Create("Money");
    auto* trail = money->AddComponent<TrailRenderer>();
    trail->time = 0.25f;  // a point fades on the third frame after it was laid
    trail->minVertexDistance = 0.5f;
    const auto xs = [trail] {
        std::vector<float> out;
        for (const auto& p : trail->Points()) out.push_back(p.position.x);
        return out;
    };
    const auto moveTo = [&](float x) {
        money->transform->SetPosition({x, 0, 0});
        engine.Step(0.1f);
    };
    for (float x : {0.0f, 0.2f, 1.0f, 2.0f}) moveTo(x);
    EXPECT_EQ(xs(), (std::vector<float>{1, 2})) << "the first faded; a short step lays nothing";
    moveTo(2.1f);
    moveTo(2.2f);
    EXPECT_EQ(xs(), (std::vector<float>{2})) << "another faded; the far one stays last";
    moveTo(2.6f);
    EXPECT_EQ(xs(), (std::vector<float>{2.6f})) << "the last point faded, so a new one starts";
    moveTo(2.7f);
    EXPECT_EQ(xs(), (std::vector<float>{2.6f})) << "measured from the new last point";
    trail->Clear();
    moveTo(2.8f);
    EXPECT_EQ(xs(), (std::vector<float>{2.8f})) << "a cleared trail starts where it stands";
    trail->SetEnabled(false);
    engine.Step(0.1f);
    trail->SetEnabled(true);
    moveTo(2.9f);
    EXPECT_EQ(xs(), (std::vector<float>{2.9f})) << "re-enabled: a fresh trail";
    trail->emitting = false;
    engine.StepFrames(3, 0.1f);
    EXPECT_TRUE(xs().empty());
    trail->emitting = true;
    moveTo(3.0f);
    moveTo(3.1f);
    EXPECT_EQ(xs(), (std::vector<float>{3})) << "emitting again after it emptied";
}

}  // namespace
