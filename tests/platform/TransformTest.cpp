#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "platform/Engine.h"
#include "platform/Random.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(TransformTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {0, 90, 0}, {30, 45, 60}, {10, 200, 350}, {80, 10, 5}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        Quaternion back = Quaternion::Euler(q.EulerAngles());
        EXPECT_TRUE(q == back) << e.ToString();
    }
    // Yaw of 90 degrees turns forward (+z) into right (+x).
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right(), "yaw");
}

TEST(TransformTest, ReparentingKeepsWorldOrLocalPlacement) {
    engine::Engine engine;
    GameObject* parent = GameObject::Create("parent");
    parent->transform->SetPosition({10, 0, 0});
    parent->transform->SetRotation(Quaternion::Euler(0, 90, 0));
    parent->transform->SetLocalScale({2, 2, 2});

    GameObject* a = GameObject::Create("a");
    a->transform->SetPosition({10, 0, 5});
    a->transform->SetParent(parent->transform, true);
    ExpectNear(a->transform->Position(), {10, 0, 5}, "world stays");
    ExpectNear(a->transform->LossyScale(), {1, 1, 1}, "world scale stays");

    GameObject* b = GameObject::Create("b");
    b->transform->SetLocalPosition({0, 0, 1});
    b->transform->SetParent(parent->transform, false);
    ExpectNear(b->transform->Position(), {12, 0, 0},
               "local kept: rotated and scaled by the parent");
    ExpectNear(parent->transform->InverseTransformPoint(b->transform->Position()), {0, 0, 1},
               "inverse");

    EXPECT_EQ(parent->transform->Find("b"), b->transform);
    b->transform->SetAsFirstSibling();
    EXPECT_EQ(parent->transform->GetChild(0), b->transform);
    parent->transform->SetParent(b->transform);  // a cycle is refused
    EXPECT_EQ(parent->transform->Parent(), nullptr);
}

// World values are kept between calls; every way an ancestor or the object
// itself can move must show at once in what it reports.
TEST(TransformTest, KeptWorldValuesFollowEveryChangeAboveAndHere) {
    engine::Engine engine;
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root->transform);
    GameObject* leaf = GameObject::Create("leaf", mid->transform);
    leaf->transform->SetLocalPosition({0, 0, 1});
    ExpectNear(leaf->transform->Position(), {0, 0, 1}, "start");

    struct Step {
        const char* what;
        std::function<void()> change;
        Vector3 position;
        Vector3 scale;
    };
    GameObject* other = GameObject::Create("other");
    other->transform->SetPosition({0, 5, 0});
    const Step steps[] = {
        {"root moves",
         [&] {
             root->transform->SetPosition({10, 0, 0});
         },
         {10, 0, 1},
         {1, 1, 1}},
        {"mid turns",
         [&] { mid->transform->SetLocalRotation(Quaternion::Euler(0, 90, 0)); },
         {11, 0, 0},
         {1, 1, 1}},
        {"root grows",
         [&] {
             root->transform->SetLocalScale({2, 2, 2});
         },
         {12, 0, 0},
         {2, 2, 2}},
        {"leaf moves",
         [&] {
             leaf->transform->SetLocalPosition({0, 0, 2});
         },
         {14, 0, 0},
         {2, 2, 2}},
        {"mid changes parent",
         [&] { mid->transform->SetParent(other->transform, false); },
         {2, 5, 0},
         {1, 1, 1}},
        {"other moves",
         [&] {
             other->transform->Translate({0, 1, 0}, true);
         },
         {2, 6, 0},
         {1, 1, 1}},
        {"leaf leaves", [&] { leaf->transform->SetParent(nullptr, true); }, {2, 6, 0}, {1, 1, 1}},
        {"old parent moves",
         [&] {
             other->transform->SetPosition({0, 0, 0});
         },
         {2, 6, 0},
         {1, 1, 1}},
    };
    for (const Step& step : steps) {
        const uint64_t stamp = leaf->transform->WorldStamp();
        step.change();
        ExpectNear(leaf->transform->Position(), step.position, step.what);
        ExpectNear(leaf->transform->LossyScale(), step.scale, step.what);
        const bool leafMoved = std::string(step.what) != "old parent moves";
        EXPECT_EQ(leaf->transform->WorldStamp() != stamp, leafMoved) << step.what;
    }
    const uint64_t still = leaf->transform->WorldStamp();
    EXPECT_EQ(leaf->transform->WorldStamp(), still) << "asking again changes nothing";
    EXPECT_NE(GameObject::Create("new")->transform->WorldStamp(), still);
}

// Setting the same world rotation or angles again may be skipped only while
// the result would be the same bits: whatever happened in between, the local
// rotation must equal that of a twin that is set once, after the same events.
TEST(TransformTest, SettingARotationAgainFollowsEverythingThatHappenedBetween) {
    engine::Engine engine;
    struct Tree {
        GameObject* top;
        GameObject* mid;
        GameObject* leaf;
        GameObject* elsewhere;
    };
    const auto grow = [](const char* name) {
        Tree t{GameObject::Create(name), nullptr, nullptr, GameObject::Create("elsewhere")};
        t.mid = GameObject::Create("mid", t.top->transform);
        t.leaf = GameObject::Create("leaf", t.mid->transform);
        t.top->transform->SetRotation(Quaternion::Euler(10, 20, 30));
        t.mid->transform->SetLocalPosition({1, 2, 3});
        t.elsewhere->transform->SetRotation(Quaternion::Euler(0, 45, 0));
        return t;
    };
    struct Row {
        const char* what;
        std::function<void(Tree&)> between;
    };
    const Row rows[] = {
        {"nothing", [](Tree&) {}},
        {"the parent turns",
         [](Tree& t) { t.mid->transform->SetLocalRotation(Quaternion::Euler(0, 33, 0)); }},
        {"the top turns",
         [](Tree& t) {
             t.top->transform->Rotate({5, 0, 0});
         }},
        {"the parent moves",
         [](Tree& t) {
             t.mid->transform->SetLocalPosition({4, 0, 0});
         }},
        {"its local rotation is set",
         [](Tree& t) { t.leaf->transform->SetLocalRotation(Quaternion::Euler(1, 2, 3)); }},
        {"its local angles are set",
         [](Tree& t) {
             t.leaf->transform->SetLocalEulerAngles({7, 8, 9});
         }},
        {"it changes parent",
         [](Tree& t) { t.leaf->transform->SetParent(t.elsewhere->transform, false); }},
        {"it leaves its parent", [](Tree& t) { t.leaf->transform->SetParent(nullptr, false); }},
        {"the parent turns twice before anyone looks",
         [](Tree& t) {
             t.mid->transform->SetLocalRotation(Quaternion::Euler(0, 10, 0));
             t.mid->transform->SetLocalRotation(Quaternion::Euler(0, 20, 0));
         }},
    };
    const Quaternion asked{0.1f, 0.7f, 0.2f, 0.6f};  // not normalised
    const Vector3 angles{12.5f, 300.0f, 41.0f};
    const auto same = [](Quaternion a, Quaternion b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    };
    for (const Row& row : rows) {
        for (bool byAngles : {false, true}) {
            const auto set = [&](engine::Transform* t) {
                if (byAngles)
                    t->SetEulerAngles(angles);
                else
                    t->SetRotation(asked);
            };
            Tree kept = grow("kept");
            Tree twin = grow("twin");
            set(kept.leaf->transform);
            row.between(kept);
            set(kept.leaf->transform);
            row.between(twin);
            set(twin.leaf->transform);
            EXPECT_TRUE(
                same(kept.leaf->transform->LocalRotation(), twin.leaf->transform->LocalRotation()))
                << row.what << (byAngles ? ", by angles" : "");
            for (Tree* t : {&kept, &twin}) {
                if (t->leaf->transform->Parent() == nullptr) engine::DestroyImmediate(t->leaf);
                engine::DestroyImmediate(t->top);
                engine::DestroyImmediate(t->elsewhere);
            }
        }
    }
}

// Writing back the very value a transform holds keeps what its subtree
// derived (no new stamp); any other value, however close, is a change that the
// subtree shows at once.
TEST(TransformTest, OnlyADifferentValueCountsAsAChange) {
    engine::Engine engine;
    GameObject* root = GameObject::Create("root");
    GameObject* leaf = GameObject::Create("leaf", root->transform);
    root->transform->SetPosition({1, 2, 3});
    root->transform->SetRotation({0, 1, 0, 0});  // half a turn about y: exact when normalised
    root->transform->SetLocalScale({2, 2, 2});
    leaf->transform->SetLocalPosition({0, 0, 1});
    engine::Transform* r = root->transform;
    struct Row {
        const char* what;
        std::function<void()> write;
        bool changes;
    };
    const Row rows[] = {
        {"same local position", [&] { r->SetLocalPosition(r->LocalPosition()); }, false},
        {"same world position", [&] { r->SetPosition(r->Position()); }, false},
        {"same local rotation", [&] { r->SetLocalRotation(r->LocalRotation()); }, false},
        {"same world rotation", [&] { r->SetRotation(r->Rotation()); }, false},
        {"same scale", [&] { r->SetLocalScale(r->LocalScale()); }, false},
        {"a millionth further",
         [&] {
             r->SetPosition(r->Position() + Vector3{1e-6f, 0, 0});
         },
         true},
        {"a hair larger",
         [&] {
             r->SetLocalScale(r->LocalScale() + Vector3{0, 0, 1e-6f});
         },
         true},
        {"a hair turned",
         [&] {
             r->SetLocalRotation(r->LocalRotation() * Quaternion::AngleAxis(1e-3f, Vector3::up()));
         },
         true},
    };
    for (const Row& row : rows) {
        const uint64_t stamp = leaf->transform->WorldStamp();
        const Vector3 before = leaf->transform->Position();
        row.write();
        const Vector3 after = leaf->transform->Position();
        EXPECT_EQ(leaf->transform->WorldStamp() != stamp, row.changes) << row.what;
        // The kept value is the one a fresh derivation gives, bit for bit.
        const Vector3 fresh = r->TransformPoint(leaf->transform->LocalPosition());
        EXPECT_TRUE(after.x == fresh.x && after.y == fresh.y && after.z == fresh.z) << row.what;
        if (!row.changes) {
            EXPECT_TRUE(after.x == before.x && after.y == before.y && after.z == before.z)
                << row.what;
        }
    }
}

// A turn or a new scale of an object keeps its world position, and asking for
// a position derives nothing else; every reported value must still equal, bit
// for bit, what a tree built afresh from the same local values reports, after
// any mix of turns, scalings and moves here and above, read or not between.
TEST(TransformTest, AKeptPositionMatchesAFreshTreeAfterTurnsAndMoves) {
    engine::Engine engine;
    struct Chain {
        engine::Transform* at[3];
    };
    const auto grow = [](const char* name) {
        Chain c{};
        engine::Transform* parent = nullptr;
        for (auto*& t : c.at) {
            t = GameObject::Create(name, parent)->transform;
            parent = t;
        }
        return c;
    };
    Chain kept = grow("kept");
    kept.at[0]->SetPosition({3, 0, -2});
    kept.at[0]->SetRotation(Quaternion::Euler(0, 30, 0));
    kept.at[1]->SetLocalPosition({1, 2, 0.5f});
    kept.at[1]->SetLocalScale({2, 1, 0.5f});
    kept.at[2]->SetLocalPosition({0.25f, -1, 3});
    const auto sameBits = [](const auto& a, const auto& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    // A copy holds the very local values and has derived nothing yet.
    const auto check = [&](const std::string& what) {
        Chain fresh{};
        fresh.at[0] = engine::Instantiate(kept.at[0]->gameObject, nullptr)->transform;
        for (int i = 1; i < 3; ++i) fresh.at[i] = fresh.at[i - 1]->GetChild(0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(sameBits(kept.at[i]->Position(), fresh.at[i]->Position()))
                << what << ", position of " << i;
            EXPECT_TRUE(sameBits(kept.at[i]->Rotation(), fresh.at[i]->Rotation()))
                << what << ", rotation of " << i;
            EXPECT_TRUE(sameBits(kept.at[i]->LossyScale(), fresh.at[i]->LossyScale()))
                << what << ", scale of " << i;
        }
        engine::DestroyImmediate(fresh.at[0]->gameObject);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    engine::Transform** t = kept.at;
    const Step steps[] = {
        {"the middle turns",
         [t] {
             t[1]->Rotate({0, 40, 0});
         }},
        {"the middle grows",
         [t] {
             t[1]->SetLocalScale(t[1]->LocalScale() + Vector3{0.5f, 0, 0});
         }},
        {"the leaf turns", [t] { t[2]->SetLocalRotation(Quaternion::Euler(10, 0, 5)); }},
        {"the leaf turns, then moves",
         [t] {
             t[2]->SetRotation(Quaternion::Euler(0, 0, 90));
             t[2]->SetLocalPosition({1, 1, 1});
         }},
        {"the middle turns, then the top moves",
         [t] {
             t[1]->SetLocalRotation(Quaternion::Euler(0, 70, 0));
             t[0]->SetPosition({-1, 4, 0});
         }},
        {"the top turns, then the middle moves",
         [t] {
             t[0]->Rotate({0, 15, 0});
             t[1]->SetLocalPosition({0, 0, 2});
         }},
        {"the top grows, then the leaf moves in the world",
         [t] {
             t[0]->SetLocalScale(t[0]->LocalScale() + Vector3{0, 0.25f, 0});
             t[2]->SetPosition({5, 5, 5});
         }},
        // Positions asked for below a change, then another change above.
        {"the middle turns, the leaf is found, the middle moves",
         [t] {
             t[1]->Rotate({0, 25, 0});
             t[2]->Position();
             t[1]->SetLocalPosition(t[1]->LocalPosition() + Vector3{0.5f, 0, 0});
         }},
        {"the top moves, the leaf is found, the top moves again",
         [t] {
             t[0]->SetPosition(t[0]->Position() + Vector3{0, 0, 1});
             t[2]->Position();
             t[0]->SetPosition(t[0]->Position() + Vector3{1, 0, 0});
         }},
        {"the top turns, the leaf is found, the middle grows",
         [t] {
             t[0]->Rotate({0, 5, 0});
             t[2]->Position();
             t[1]->SetLocalScale(t[1]->LocalScale() * 0.9f);
             t[2]->Position();
             t[0]->Rotate({0, 5, 0});
         }},
        {"the leaf looks somewhere",
         [t] {
             t[2]->LookAt({0, 0, 0});
         }},
    };
    // How much is asked between the steps: nothing, the positions alone (which
    // leave rotations stale), or everything.
    for (int asked = 0; asked < 3; ++asked) {
        for (const Step& step : steps) {
            const uint64_t stamp = t[2]->WorldStamp();
            if (asked >= 1)
                for (auto* each : kept.at) each->Position();
            step.change();
            if (asked >= 1)
                for (auto* each : kept.at) each->Position();
            if (asked == 2)
                for (auto* each : kept.at) each->Rotation();
            EXPECT_NE(t[2]->WorldStamp(), stamp) << step.what;
            check(std::string(step.what) + ", asked " + std::to_string(asked));
        }
    }
}

TEST(RandomTest, SeededSequencesRepeatAndStayInRange) {
    engine::Random::InitState(7);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(engine::Random::Range(0, 10));
    engine::Random::InitState(7);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(engine::Random::Range(0, 10), first[i]);

    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        int v = engine::Random::Range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        int w = engine::Random::RangeInclusive(1, 3);
        ASSERT_GE(w, 1);
        ASSERT_LE(w, 3);
        sawMin |= w == 1;
        sawMax |= w == 3;
        float f = engine::Random::Range(1.0f, 3.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 3.0f);
        ASSERT_LE(engine::Random::InsideUnitCircle().SqrMagnitude(), 1.0f);
    }
    EXPECT_TRUE(sawMin && sawMax);
    EXPECT_EQ(engine::Random::Range(5, 5), 5) << "an empty range gives its minimum";
}

TEST(RandomTest, ElementsComeFromTheListAndAnEmptyListGivesNone) {
    engine::Random::InitState(3);
    const std::vector<int> items{4, 8, 15};
    std::vector<bool> seen(3, false);
    for (int i = 0; i < 300; ++i) {
        const int* pick = engine::Random::ElementOrNull(items);
        ASSERT_NE(pick, nullptr);
        ASSERT_TRUE(pick >= items.data() && pick < items.data() + items.size());
        seen[static_cast<std::size_t>(pick - items.data())] = true;
    }
    EXPECT_EQ(seen, std::vector<bool>(3, true));
    EXPECT_EQ(engine::Random::ElementOrNull(std::vector<int>{}), nullptr);
}

}  // namespace
