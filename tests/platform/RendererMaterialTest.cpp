/*
 * Checks how renderers share materials and how line and trail renderers keep their points. The
 * fixture gives two mesh renderers the same material, so a test can change one side and see
 * whether the other follows. Asking a renderer for its own material separates it from the shared
 * one, while edits to the shared material reach those still using it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace {

using namespace engine;

class RendererMaterialTest : public ::testing::Test {
protected:
    RendererMaterialTest() {
        floorMaterial = std::make_shared<Material>("Floor");
        a = GameObject::Create("FloorA")->AddComponent<MeshRenderer>();
        b = GameObject::Create("FloorB")->AddComponent<MeshRenderer>();
        a->SetSharedMaterial(floorMaterial);
        b->SetSharedMaterial(floorMaterial);
    }
    // Declared first so that it exists before the constructor body creates objects, and is
    // destroyed after the other members.
    Engine engine;
    std::shared_ptr<Material> floorMaterial;
    MeshRenderer* a;
    MeshRenderer* b;
};

TEST_F(RendererMaterialTest, OwnMaterialChangesOneRendererOnly) {
    // The first call copies the shared material for this renderer, and later calls return the same
    // copy.
    Material* own = a->GetMaterial();
    own->color = Color::red();
    own->mainTextureOffset = {0.5f, 0};
    EXPECT_EQ(a->GetMaterial(), own) << "the copy is made once";
    EXPECT_EQ(floorMaterial->color, Color::white());
    EXPECT_EQ(b->GetSharedMaterial(), floorMaterial);

    floorMaterial->color = Color::green();  // the asset, for all who share it
    EXPECT_EQ(b->GetSharedMaterial()->color, Color::green());
    EXPECT_EQ(a->GetMaterial()->color, Color::red());

    // A copy of the object gets its own copy of the own material.
    GameObject* copy = Instantiate(a->gameObject);
    Material* copied = copy->GetComponent<MeshRenderer>()->GetMaterial();
    EXPECT_NE(copied, own);
    EXPECT_EQ(copied->color, Color::red());
    copied->color = Color::black();
    EXPECT_EQ(own->color, Color::red());
}

TEST_F(RendererMaterialTest, NamedPropertiesReachTheMainOnes) {
    Material m("Green screen");
    // The named colour and the color field are one value, so setting either must show in the
    // other. Other names, such as "_Glossiness", exist once they have been set.
    m.SetColor(Material::kColor, Color::green());
    m.SetTextureOffset(Material::kMainTexture, {0, 0.25f});
    m.SetFloat("_Glossiness", 0.3f);
    EXPECT_EQ(m.color, Color::green());
    EXPECT_EQ(m.mainTextureOffset, (Vector2{0, 0.25f}));
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.3f);
    EXPECT_TRUE(m.HasProperty("_Glossiness"));
    EXPECT_FALSE(m.HasProperty("_Missing"));
    Material copy = m;
    copy.SetColor(Material::kColor, Color::black());
    EXPECT_EQ(m.color, Color::green());
}

TEST_F(RendererMaterialTest, LineAndTrailState) {
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(1, {1, 2, 3});
    {
        LogCapture log;
        // With two positions the valid indices are 0 and 1. Writing to 2 logs one message and
        // changes nothing, and reading beyond the end gives a zero vector.
        line->SetPosition(2, {});
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    EXPECT_EQ(line->GetPosition(1), (Vector3{1, 2, 3}));
    EXPECT_EQ(line->GetPosition(5), Vector3{});

    GameObject* money = GameObject::Create("Money");
    auto* trail = money->AddComponent<TrailRenderer>();
    trail->time = 0.25f;
    for (int i = 0; i < 10; ++i) {
        // Moving before the step lets that step record the new position. After the last one, the
        // points at x = 9, 8 and 7 are 0, 0.1 and 0.2 seconds old and stay, while x = 6 at 0.3 is
        // past the limit of 0.25.
        money->transform->SetPosition({float(i), 0, 0});
        engine.Step(0.1f);
    }
    EXPECT_EQ(trail->PositionCount(), 3) << "only the last quarter second remains";
    EXPECT_EQ(trail->Points().back().position, (Vector3{9, 0, 0}));
    trail->emitting = false;
    // Half a second without new points is longer than the trail's time, so the remaining ones
    // expire.
    engine.StepFrames(5, 0.1f);
    EXPECT_EQ(trail->PositionCount(), 0);
}

}  // namespace
