/*
 * Checks that instantiating a tree of objects gives a copy whose references name the copy's own
 * objects where the target lies inside the copied tree, and keep their target where it lies
 * outside. The fixture builds a template whose Holder carries references in several containers,
 * and Tree locates the matching objects in the template or a copy. Each RemapCase pairs a way to
 * read one reference with the object it should name, and is checked on source and copy alike, so a
 * copy that alters its source fails too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace {

using engine::GameObject;
using engine::Ref;

class Marker : public engine::Component {};

// Has no copy constructor and no default constructor: a copy never has it.
class Uncopyable : public engine::Component {
public:
    explicit Uncopyable(int) {}
    Uncopyable(const Uncopyable&) = delete;
};

// A reference nested in a plain struct must be remapped too, although the struct itself does
// nothing special when copied.
struct Target {
    Ref<GameObject> object;
    int weight = 0;
};

// Holds references of every shape a game component uses.
class Holder : public engine::Component {
public:
    Ref<GameObject> root, grandchild, outside, otherTemplate;
    Ref<Marker> onChild;
    Ref<engine::Transform> childTransform;
    Ref<Uncopyable> lacking;
    std::vector<Ref<GameObject>> list;
    std::map<std::string, Ref<Marker>> byName;
    std::optional<Ref<GameObject>> maybe;
    Target record;
    // What the references named when Awake ran.
    GameObject* grandchildAtAwake = nullptr;

    // Keeps the raw pointer, so a test can tell later what the reference named at that moment; on
    // a copy, null shows that Awake has not run yet.
    void Awake() override { grandchildAtAwake = grandchild.Get(); }
};

// The objects of a template or of one of its copies:
// root [Holder] -> Lid [Marker, Uncopyable] -> Hinge, and root -> Base.
struct Tree {
    GameObject* root;
    GameObject* lid;
    GameObject* hinge;
    GameObject* base;

    // Finds the objects by child position, not by name, so it still works after a rename. Lid must
    // be child 0 of the root, Base child 1, and Hinge child 0 of Lid.
    static Tree Of(GameObject* root) {
        GameObject* lid = root->transform->GetChild(0)->gameObject;
        return {root, lid, lid->transform->GetChild(0)->gameObject,
                root->transform->GetChild(1)->gameObject};
    }
    Holder* holder() const { return root->GetComponent<Holder>(); }
    Marker* marker() const { return lid->GetComponent<Marker>(); }
};

// What lies outside the copied tree.
struct World {
    GameObject* outside;
    GameObject* otherTemplate;
};

class InstantiateRemapTest : public ::testing::Test {
protected:
    InstantiateRemapTest() {
        world = {GameObject::Create("Shelf"), GameObject::CreateTemplate("Other")};
        GameObject* root = GameObject::CreateTemplate("Crate");
        auto* holder = root->AddComponent<Holder>();
        // Creation order gives the child positions that Tree::Of relies on: Lid before Base.
        GameObject* lid = GameObject::Create("Lid", root->transform);
        auto* marker = lid->AddComponent<Marker>();
        auto* uncopyable = lid->AddComponent<Uncopyable>(1);
        GameObject* hinge = GameObject::Create("Hinge", lid->transform);
        GameObject::Create("Base", root->transform);

        // The references are set once the whole tree exists, since they name objects made after
        // the holder.
        holder->root = root;
        holder->grandchild = hinge;
        holder->outside = world.outside;
        holder->otherTemplate = world.otherTemplate;
        holder->onChild = marker;
        holder->childTransform = lid->transform;
        holder->lacking = uncopyable;
        // The cases read this list by index: entries 0 and 2 lie inside the tree, entry 1 outside.
        holder->list = {hinge, world.outside, lid};
        holder->byName = {{"lid", marker}};
        holder->maybe = hinge;
        holder->record = {lid, 3};
        original = Tree::Of(root);
    }

    // A copy of the template; it lacks the uncopyable component, which is reported.
    GameObject* CopyTemplate() {
        engine::LogCapture log;
        GameObject* copy = engine::Instantiate(original.root);
        EXPECT_TRUE(log.Contains("Cannot copy a component of 'Lid'"));
        return copy;
    }

    engine::Engine engine;
    World world{};
    Tree original{};
};

// Both functions return the common base Object, so one test body can compare references to game
// objects, transforms and components.
struct RemapCase {
    const char* name;
    std::function<const engine::Object*(const Holder&)> read;
    // What the reference held by `tree`'s holder must name.
    std::function<const engine::Object*(const Tree& tree, const World&)> want;
};

// The same want is asked of copy and source. For ComponentTheCopyLacks, GetComponent finds the
// component in the template and gives null in the copy, so the copied reference must be null
// instead of still naming the template's component.
const RemapCase kCases[] = {
    {"RootObject", [](const Holder& h) { return h.root.Get(); },
     [](const Tree& t, const World&) { return t.root; }},
    {"GrandchildObject", [](const Holder& h) { return h.grandchild.Get(); },
     [](const Tree& t, const World&) { return t.hinge; }},
    {"ComponentOnChild", [](const Holder& h) { return h.onChild.Get(); },
     [](const Tree& t, const World&) { return t.marker(); }},
    {"TransformOfChild", [](const Holder& h) { return h.childTransform.Get(); },
     [](const Tree& t, const World&) { return t.lid->transform; }},
    // Absent in a copy, which has no such component.
    {"ComponentTheCopyLacks", [](const Holder& h) { return h.lacking.Get(); },
     [](const Tree& t, const World&) { return t.lid->GetComponent<Uncopyable>(); }},
    {"SceneObjectOutside", [](const Holder& h) { return h.outside.Get(); },
     [](const Tree&, const World& w) { return w.outside; }},
    {"OtherTemplateOutside", [](const Holder& h) { return h.otherTemplate.Get(); },
     [](const Tree&, const World& w) { return w.otherTemplate; }},
    {"VectorEntryInside", [](const Holder& h) { return h.list.at(0).Get(); },
     [](const Tree& t, const World&) { return t.hinge; }},
    {"VectorEntryOutside", [](const Holder& h) { return h.list.at(1).Get(); },
     [](const Tree&, const World& w) { return w.outside; }},
    {"VectorEntryChild", [](const Holder& h) { return h.list.at(2).Get(); },
     [](const Tree& t, const World&) { return t.lid; }},
    {"MapValue", [](const Holder& h) { return h.byName.at("lid").Get(); },
     [](const Tree& t, const World&) { return t.marker(); }},
    {"Optional", [](const Holder& h) { return h.maybe.value().Get(); },
     [](const Tree& t, const World&) { return t.hinge; }},
    {"RecordField", [](const Holder& h) { return h.record.object.Get(); },
     [](const Tree& t, const World&) { return t.lid; }},
};

class InstantiateRemapCases : public InstantiateRemapTest,
                              public ::testing::WithParamInterface<RemapCase> {};

TEST_P(InstantiateRemapCases, CopyNamesItsOwnCounterpart) {
    const RemapCase& c = GetParam();
    const Tree copy = Tree::Of(CopyTemplate());
    EXPECT_EQ(c.read(*copy.holder()), c.want(copy, world));
    EXPECT_EQ(c.read(*original.holder()), c.want(original, world)) << "the template is unchanged";
}

TEST_P(InstantiateRemapCases, CopyOfACopyNamesItsOwnCounterpart) {
    const RemapCase& c = GetParam();
    const Tree first = Tree::Of(CopyTemplate());
    // Calls Instantiate directly: CopyTemplate copies the original template and expects a report
    // about the uncopyable component, which first no longer has.
    const Tree second = Tree::Of(engine::Instantiate(first.root));
    EXPECT_EQ(c.read(*second.holder()), c.want(second, world));
    EXPECT_EQ(c.read(*first.holder()), c.want(first, world));
}

// GoogleTest needs these names to be unique and free of spaces and punctuation, which is why the
// case names are written as single words.
INSTANTIATE_TEST_SUITE_P(References, InstantiateRemapCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstantiateRemapTest, RenamingAChildAfterTheReferenceWasSetChangesNothing) {
    original.hinge->name = "Pin";
    original.lid->name = "Cover";
    // CopyTemplate would fail here, since it waits for a report naming 'Lid' and the lid is now
    // called 'Cover'.
    engine::LogCapture log;
    const Tree copy = Tree::Of(engine::Instantiate(original.root));
    EXPECT_EQ(copy.holder()->grandchild.Get(), copy.hinge);
    EXPECT_EQ(copy.holder()->onChild.Get(), copy.marker());
    EXPECT_EQ(copy.hinge->name, "Pin");
}

TEST_F(InstantiateRemapTest, InactiveTemplateGivesAnInactiveCopyWithItsOwnReferences) {
    original.root->SetActive(false);
    original.lid->SetActive(false);
    const Tree copy = Tree::Of(CopyTemplate());
    EXPECT_FALSE(copy.root->ActiveSelf());
    EXPECT_FALSE(copy.lid->ActiveSelf());
    EXPECT_EQ(copy.holder()->grandchild.Get(), copy.hinge);
    EXPECT_EQ(copy.holder()->onChild.Get(), copy.marker());
    EXPECT_EQ(copy.holder()->grandchildAtAwake, nullptr) << "an inactive copy does not wake";
    // Activating the root is enough to wake the holder, which sits on it; the lid stays inactive.
    copy.root->SetActive(true);
    EXPECT_EQ(copy.holder()->grandchildAtAwake, copy.hinge);
}

TEST_F(InstantiateRemapTest, AwakeAlreadySeesTheCopysOwnChildren) {
    // If references were remapped after Awake, the holder would have stored the template's hinge.
    const Tree copy = Tree::Of(CopyTemplate());
    EXPECT_EQ(copy.holder()->grandchildAtAwake, copy.hinge);
}

TEST_F(InstantiateRemapTest, ComponentOverloadReturnsTheRemappedComponent) {
    engine::LogCapture log;
    // The object holding the component is copied with its children, and the result is the copy's
    // Holder.
    Holder* holder = engine::Instantiate(original.holder());
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder, original.holder());
    EXPECT_EQ(holder->root.Get(), holder->gameObject);
    EXPECT_EQ(holder->grandchild.Get(), Tree::Of(holder->gameObject).hinge);
}

TEST_F(InstantiateRemapTest, CopyOfASubtreeKeepsReferencesToItsParent) {
    GameObject* scene = GameObject::Create("Scene");
    GameObject* child = GameObject::Create("Child", scene->transform);
    GameObject* leaf = GameObject::Create("Leaf", child->transform);
    auto* holder = child->AddComponent<Holder>();
    holder->root = scene;
    holder->grandchild = leaf;
    // Copying starts at child, so scene lies outside the copied tree and the reference to it is
    // kept, while leaf has a counterpart in the copy.
    GameObject* copy = engine::Instantiate(child);
    auto* copied = copy->GetComponent<Holder>();
    EXPECT_EQ(copied->root.Get(), scene);
    EXPECT_EQ(copied->grandchild.Get(), copy->transform->GetChild(0)->gameObject);
}

// Copies its references through temporaries and a growing vector, as a
// hand-written copy constructor may; the copy must hold remapped references
// and no record may outlive its temporary (the sanitizers watch the rest).
class Shuffler : public engine::Component {
public:
    Shuffler() = default;
    // The base is named explicitly because a hand-written copy constructor would otherwise
    // default-construct Component.
    Shuffler(const Shuffler& other) : engine::Component(other) {
        std::vector<Ref<GameObject>> scratch = other.targets;
        // Alternates the two source entries: even places get the first, odd places the second.
        // Nothing is reserved, so the vector reallocates as it grows and its references change
        // address while the copy is still under way.
        for (int i = 0; i < 64; ++i) targets.push_back(scratch[static_cast<std::size_t>(i) % 2]);
        Ref<GameObject> temporary = other.targets.front();
        first = temporary;
        // The raw pointer names the template's object, so the copy ends up right only if this
        // assignment is tracked like the copying of a reference.
        raw = other.targets.front().Get();
    }
    std::vector<Ref<GameObject>> targets;
    Ref<GameObject> first;
    // Written from a raw pointer, so still recorded.
    Ref<GameObject> raw;
};

TEST_F(InstantiateRemapTest, CopyConstructorTemporariesAndGrowingVectors) {
    GameObject* root = GameObject::CreateTemplate("Shuffle");
    GameObject* inside = GameObject::Create("Inside", root->transform);
    auto* shuffler = root->AddComponent<Shuffler>();
    // Two entries become 64 in the copy: places 0, 2, 4 and so on must name the copy's Inside, and
    // places 1, 3, 5 and so on the Shelf, which lies outside.
    shuffler->targets = {inside, world.outside};
    GameObject* copy = engine::Instantiate(root);
    GameObject* ownInside = copy->transform->GetChild(0)->gameObject;
    const auto& targets = copy->GetComponent<Shuffler>()->targets;
    ASSERT_EQ(targets.size(), 64u);
    for (std::size_t i = 0; i < targets.size(); ++i)
        EXPECT_EQ(targets[i].Get(), i % 2 == 0 ? ownInside : world.outside) << i;
    EXPECT_EQ(copy->GetComponent<Shuffler>()->first.Get(), ownInside);
    EXPECT_EQ(copy->GetComponent<Shuffler>()->raw.Get(), ownInside);
}

// Tries to copy another template from inside its own copy constructor.
class Nester : public engine::Component {
public:
    // Statics carry the template in and the result out, since a copy constructor is handed just
    // its source.
    static inline GameObject* toCopy = nullptr;
    static inline GameObject* nestedResult = nullptr;
    Nester() = default;
    Nester(const Nester& other) : engine::Component(other), self(other.self) {
        // self is already copied when this runs, so the refused call must not disturb the
        // remapping still due for it.
        nestedResult = engine::Instantiate(toCopy);
    }
    Ref<GameObject> self;
};

TEST_F(InstantiateRemapTest, InstantiateFromACopyConstructorIsRefused) {
    GameObject* root = GameObject::CreateTemplate("Nest");
    root->AddComponent<Nester>()->self = root;
    Nester::toCopy = world.otherTemplate;
    // Starts as non-null, so the null checked below must come from the refused call.
    Nester::nestedResult = world.otherTemplate;
    engine::LogCapture log;
    GameObject* copy = engine::Instantiate(root);
    EXPECT_EQ(Nester::nestedResult, nullptr);
    EXPECT_TRUE(
        log.Contains("Instantiate of 'Other' from a component's copy constructor is refused"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Nester>()->self.Get(), copy);
    // Outside a copy, instantiating works again.
    EXPECT_NE(engine::Instantiate(world.otherTemplate), nullptr);
}

TEST_F(InstantiateRemapTest, ReferencesCopiedOutsideInstantiateAreKept) {
    // The hinge lies inside the template, but with no Instantiate under way a plain copy goes on
    // naming it.
    Ref<GameObject> copy = original.holder()->grandchild;
    std::vector<Ref<GameObject>> list = original.holder()->list;
    EXPECT_EQ(copy.Get(), original.hinge);
    EXPECT_EQ(list.at(0).Get(), original.hinge);
}

}  // namespace
