/*
 * Exercises the static Resources registry: templates built on first load from a registered
 * function, sprites and textures listed by folder, and texts found by exact path. Each test
 * registers its own entries and loads them back through the same static calls. The entries are not
 * held by the fixture, so they have to be cleared after each test.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"

namespace {

using namespace engine;

class ResourcesTest : public ::testing::Test {
protected:
    // GoogleTest calls this before the fixture's members are destroyed, so the clearing happens
    // while engine still exists.
    void TearDown() override { Resources::Clear(); }
    Engine engine;
};

TEST_F(ResourcesTest, TemplatesAreBuiltOncePerEngineByPath) {
    int builds = 0;
    Resources::RegisterTemplate("UI/Panel", [&] {
        ++builds;
        GameObject* root = GameObject::CreateTemplate("Panel");
        // Made with plain Create, so the child is a template only through its parent, which the
        // check on Children() relies on.
        GameObject::Create("Child", root->transform);
        return root;
    });
    EXPECT_EQ(Resources::Load("UI/Missing"), nullptr);
    GameObject* first = Resources::Load("UI/Panel");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsTemplate());
    EXPECT_TRUE(first->transform->Children().front()->gameObject->IsTemplate());
    EXPECT_EQ(Resources::Load("UI/Panel"), first);
    EXPECT_EQ(builds, 1);

    // A template destroyed meanwhile is built again.
    DestroyImmediate(first);
    // The new pointer is not compared with first, since a freed address may be handed out again;
    // the build count proves the rebuild.
    ASSERT_NE(Resources::Load("UI/Panel"), nullptr);
    EXPECT_EQ(builds, 2);

    Resources::Remove("UI/Panel");
    EXPECT_EQ(Resources::Load("UI/Panel"), nullptr);
}

TEST_F(ResourcesTest, SpritesAndTexturesListByFolderInRegistrationOrder) {
    Resources::AddSprite("Images/B", 10, 20);
    Resources::AddSprite("Images/Sub/A", 30, 40);
    // Shares the text "Images" but not the folder: a plain prefix match would list three sprites
    // instead of two.
    Resources::AddSprite("ImagesOther/C", 1, 1);
    Resources::AddTexture("Images/T", 64, 32);

    const std::vector<Sprite> sprites = Resources::LoadAllSprites("Images");
    ASSERT_EQ(sprites.size(), 2u) << "sub-folders count, look-alike folders do not";
    EXPECT_EQ(sprites[0].name, "B");
    EXPECT_EQ(sprites[1].name, "A");
    EXPECT_EQ(sprites[1].rect, (Rect{0, 0, 30, 40}));
    EXPECT_EQ(sprites[1].pivot, (Vector2{0.5f, 0.5f}));

    // Registering a path again replaces the entry in its place.
    Resources::AddSprite("Images/B", 5, 5);
    EXPECT_EQ(Resources::LoadAllSprites("Images")[0].rect.width, 5.0f);

    const std::vector<Texture2D> textures = Resources::LoadAllTextures("Images");
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0].name, "T");
    EXPECT_EQ(textures[0].width, 64);
    EXPECT_EQ(Resources::LoadSprite("Images/Sub/A")->name, "A");
    EXPECT_FALSE(Resources::LoadSprite("Images/Nope"));
}

TEST_F(ResourcesTest, TextsLoadByExactPath) {
    Resources::AddText("Settings/Logo", "{\"a\": 1}");
    EXPECT_EQ(Resources::LoadText("Settings/Logo"), "{\"a\": 1}");
    EXPECT_FALSE(Resources::LoadText("Settings"));
    Resources::Remove("Settings/Logo");
    EXPECT_FALSE(Resources::LoadText("Settings/Logo"));
}

}  // namespace
