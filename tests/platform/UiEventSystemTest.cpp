/*
 * Checks how a screen point finds a UI element and how pointer input becomes a click, a drag or
 * nothing. Most tests build a Rig with one centred button, then either post an input event, play a
 * timed script while stepping the engine, or query EventSystem directly with RaycastAll and
 * ClickAt. Expected hits follow from draw order, sorting order, canvas groups, scale and rect
 * placement, worked out in screen pixels from the bottom-left. Input state lives in the engine and
 * carries over from one table row to the next, so loops finish or release what they started before
 * going on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace {

using namespace engine;

constexpr float kDt = 1.0f / 60.0f;

// An image of `size` at `anchored` from the centre of its parent.
Image* AddImage(GameObject* parent, const char* name, Vector2 anchored, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent->transform);
    auto* image = go->AddComponent<Image>();
    // No RectTransform is added here, so the lookup relies on the object having one by the time it
    // has an Image.
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchored);
    return image;
}

// A canvas on the default 1080 x 1920 screen with a 200 x 100 button at its
// centre: the button covers x 440..640, y 910..1010.
struct Rig {
    GameObject* canvasObject;
    Canvas* canvas;
    Image* image;
    Button* button;
    int clicks = 0;

    Rig() {
        canvasObject = GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        image = AddImage(canvasObject, "Button", {0, 0}, {200, 100});
        button = image->gameObject->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
    }
    // Takes the whole tree away at once, without waiting for a frame. In the loops below, a canvas
    // left behind would still lie under the next case's pointer and could take its hit.
    ~Rig() { DestroyImmediate(canvasObject); }
    Rig(const Rig&) = delete;
};

class UiEventSystemTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(UiEventSystemTest, PointerOverUi) {
    struct Case {
        const char* name;
        void (*setup)(Rig&);
        InputEvent event;
        // The pointer asked about, which need not be the one in the event: 0 and up are fingers,
        // -1 is the mouse.
        int pointer;
        bool over;
    };
    // `corner` is exactly the button's bottom-left, 540 - 100 and 960 - 50, so a point on that
    // edge has to count as inside. `outside` is 60 px past the right edge at 640.
    const Vector2 inside{540, 960}, corner{440, 910}, outside{700, 960};
    auto none = [](Rig&) {};
    const Case cases[] = {
        {"touch on the button", none, InputEvent::TouchDown(0, inside), 0, true},
        {"touch on its corner", none, InputEvent::TouchDown(0, corner), 0, true},
        {"touch beside it", none, InputEvent::TouchDown(0, outside), 0, false},
        {"asking about another finger", none, InputEvent::TouchDown(0, inside), 1, false},
        // Before any mouse event: once a mouse has moved, it stays present.
        {"no mouse on a phone", none, InputEvent::TouchDown(0, inside), -1, false},
        {"mouse over it", none, InputEvent::MouseMove(inside), -1, true},
        {"element inactive", [](Rig& r) { r.image->gameObject->SetActive(false); },
         InputEvent::TouchDown(0, inside), 0, false},
        {"image disabled", [](Rig& r) { r.image->SetEnabled(false); },
         InputEvent::TouchDown(0, inside), 0, false},
        {"not a raycast target", [](Rig& r) { r.image->raycastTarget = false; },
         InputEvent::TouchDown(0, inside), 0, false},
        {"a group lets rays through",
         [](Rig& r) { r.canvasObject->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         InputEvent::TouchDown(0, inside), 0, false},
        {"transparent but still a target", [](Rig& r) { r.image->color.a = 0; },
         InputEvent::TouchDown(0, inside), 0, true},
        {"canvas disabled", [](Rig& r) { r.canvas->SetEnabled(false); },
         InputEvent::TouchDown(0, inside), 0, false},
        {"moved away by its anchored position",
         [](Rig& r) {
             // The button moves to x 740..940, so a touch at 540 is now to the left of it.
             r.image->GetRectTransform()->SetAnchoredPosition({300, 0});
         },
         InputEvent::TouchDown(0, inside), 0, false},
        {"scale factor 2 doubles canvas units on screen",
         [](Rig& r) {
             // The centre lands at 540 + 200 * 2 = 940 and the half width becomes 100 * 2 = 200.
             // The touch at x 1100 is inside only if both are doubled: scaling just the size would
             // end at 940, just the position at 1040.
             r.canvas->SetScaleFactor(2);
             r.image->GetRectTransform()->SetAnchoredPosition({200, 0});  // x 740..1140 px
         },
         InputEvent::TouchDown(0, {1100, 960}), 0, true},
        {"anchored to a corner follows the corner",
         [](Rig& r) {
             RectTransform* rt = r.image->GetRectTransform();
             rt->SetAnchors({1, 1}, {1, 1});
             // With the pivot in the top-right corner too, a zero anchored position puts that
             // corner of the button on the screen's own corner.
             rt->SetPivot({1, 1});
             rt->SetAnchoredPosition({0, 0});  // x 880..1080, y 1820..1920
         },
         InputEvent::TouchDown(0, {1000, 1900}), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner scope destroys the rig before the finger is lifted below, so the release
            // and the frames after it run without the button.
            Rig rig;
            c.setup(rig);
            Input::Post(c.event);  // between frames: in effect at once
            EXPECT_EQ(EventSystem::IsPointerOverGameObject(c.pointer), c.over);
        }
        // Lifts finger 0 and lets the frames take it in; otherwise the next case would start with
        // a finger still down from this one.
        Input::Post(InputEvent::TouchUp(0, {}));
        engine.StepFrames(2);
    }
}

TEST_F(UiEventSystemTest, TopmostElementIsTheLastDrawn) {
    Rig rig;
    Image* cover = AddImage(rig.canvasObject, "Cover", {0, 0}, {50, 50});
    // Hits come front to back, so index 0 is the element a pointer would get. Both images contain
    // the centre point, hence two hits.
    auto hits = EventSystem::RaycastAll({540, 960});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].graphic, cover) << "the later sibling is drawn above";

    // Siblings are drawn in order, so as first sibling the cover goes underneath the button that
    // used to be below it.
    cover->transform->SetAsFirstSibling();
    EXPECT_EQ(EventSystem::RaycastAll({540, 960})[0].graphic, rig.image);

    GameObject* popupCanvas = GameObject::Create("Popup");
    // The popup's order of 5 sits between the 10 and the 0 given to the rig's canvas below, so
    // that one change flips which canvas is in front.
    popupCanvas->AddComponent<Canvas>()->sortingOrder = 5;
    Image* popup = AddImage(popupCanvas, "Window", {0, 0}, {400, 400});
    // Created before the popup, but drawn above it by sorting order.
    rig.canvas->sortingOrder = 10;
    EXPECT_EQ(EventSystem::RaycastAll({540, 960})[0].graphic, rig.image);
    rig.canvas->sortingOrder = 0;
    EXPECT_EQ(EventSystem::RaycastAll({540, 960})[0].graphic, popup);
    // The popup canvas is a root of its own, so the rig's destructor would not remove it.
    DestroyImmediate(popupCanvas);
}

TEST_F(UiEventSystemTest, ATapFromAScriptClicksTheButtonUnderIt) {
    struct Case {
        const char* name;
        InputScript script;
        int clicks;
    };
    // A click needs the press and the release on the same button: sliding 20 px to x 560 stays on
    // it and counts, ending at x 800 is past its edge at 640 and does not. A cancelled touch never
    // becomes a click, even though it was still on the button.
    const Case cases[] = {
        {"tap on the button", InputScript().Tap(0.1, {540, 960}), 1},
        {"press and release in the same instant", InputScript().Tap(0.1, {540, 960}, 0, 0.0), 1},
        {"mouse click",
         InputScript()
             .At(0.1, InputEvent::Mouse(0, true, {500, 950}))
             .At(0.2, InputEvent::Mouse(0, false, {500, 950})),
         1},
        {"tap beside it", InputScript().Tap(0.1, {700, 960}), 0},
        {"pressed on it, released off it",
         InputScript()
             .At(0.1, InputEvent::TouchDown(0, {540, 960}))
             .At(0.2, InputEvent::TouchMove(0, {800, 960}))
             .At(0.3, InputEvent::TouchUp(0, {800, 960})),
         0},
        {"slid a little on it",
         InputScript()
             .At(0.1, InputEvent::TouchDown(0, {540, 960}))
             .At(0.2, InputEvent::TouchMove(0, {560, 960}))
             .At(0.3, InputEvent::TouchUp(0, {560, 960})),
         1},
        {"cancelled by the system",
         InputScript()
             .At(0.1, InputEvent::TouchDown(0, {540, 960}))
             .At(0.2, InputEvent::TouchCancel(0)),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        Input::Play(c.script);
        // The last scripted event is at 0.3 s, so 0.6 s leaves time for the whole script to play
        // out. That must happen before the rig goes, or leftover events would run into the next
        // case.
        engine.StepSeconds(0.6f, kDt);
        EXPECT_FALSE(Input::IsScriptPlaying());
        EXPECT_EQ(rig.clicks, c.clicks);
    }
}

TEST_F(UiEventSystemTest, DragOnAScrollViewIsNoClick) {
    Rig rig;
    // A scroll view over the button, the button inside its content.
    GameObject* view = GameObject::Create("View", rig.canvasObject->transform);
    // The view's own image gives the pointer something to hit anywhere in the view, not only on
    // the button.
    auto* viewImage = view->AddComponent<Image>();
    viewImage->GetRectTransform()->SetSizeDelta({600, 600});
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = GameObject::Create("Content", view->transform);
    auto* contentRect = content->AddComponent<RectTransform>();
    contentRect->SetSizeDelta({600, 2000});
    scroll->content = contentRect;
    scroll->horizontal = false;
    // Without inertia the content stays where the finger left it, so the frames between the
    // release at 0.20 s and the check at 0.3 s do not add to the 100 expected below.
    scroll->inertia = false;
    // Passing false keeps the local placement, so the button stays centred in the content and
    // still lies under the first touch at (540, 960).
    rig.image->transform->SetParent(content->transform, false);

    // The finger moves up 100 px in all and the content goes with it, taking the button from y
    // 910..1010 to 1010..1110. The release at y 1060 is therefore still on the button, and only
    // the fact that this was a drag keeps it from being a click.
    Input::Play(InputScript()
                    .At(0.05, InputEvent::TouchDown(0, {540, 960}))
                    .At(0.10, InputEvent::TouchMove(0, {540, 1000}))
                    .At(0.15, InputEvent::TouchMove(0, {540, 1060}))
                    .At(0.20, InputEvent::TouchUp(0, {540, 1060})));
    engine.StepSeconds(0.3f, kDt);
    EXPECT_EQ(rig.clicks, 0);
    EXPECT_NEAR(contentRect->AnchoredPosition().y, 100.0f, 1e-3f)
        << "the content followed the finger";
}

TEST_F(UiEventSystemTest, ClickAtGoesToTheNearestHandlerAbove) {
    Rig rig;
    // A label on the button catches the pointer; the click belongs to the button.
    AddImage(rig.image->gameObject, "Label", {0, 0}, {100, 40});
    // The result is the object that handled the click, not the label that was hit.
    EXPECT_EQ(EventSystem::ClickAt({540, 960}), rig.button->gameObject);
    EXPECT_EQ(rig.clicks, 1);
    // Nothing lies under this point, and the result is then null.
    EXPECT_EQ(EventSystem::ClickAt({10, 10}), nullptr);
    // The label still catches the point, but a button that is not interactable must not pass the
    // click to its listeners, so the count stays at 1.
    rig.button->interactable = false;
    EventSystem::ClickAt({540, 960});
    EXPECT_EQ(rig.clicks, 1);
}

TEST_F(UiEventSystemTest, ClickAtReachesWhatTheRaycastPutsOnTop) {
    // Overlapping layers across canvases of tied and differing sorting
    // orders, nested children, an inactive one and a group letting the
    // pointer through; each element handles clicks itself.
    GameObject* high = GameObject::Create("High");
    high->AddComponent<Canvas>()->sortingOrder = 1;
    GameObject* low = GameObject::Create("Low");
    low->AddComponent<Canvas>();
    GameObject* tie = GameObject::Create("Tie");
    tie->AddComponent<Canvas>()->sortingOrder = 1;
    std::vector<Image*> images;
    const auto add = [&](GameObject* parent, const char* name, Vector2 at, Vector2 size) {
        Image* image = AddImage(parent, name, at, size);
        // With a button on each image, the nearest handler of a hit is the hit object itself. That
        // is what lets the loop compare ClickAt with the front raycast hit directly.
        image->gameObject->AddComponent<Button>();
        images.push_back(image);
        return image->gameObject;
    };
    GameObject* back = add(low, "Back", {0, 0}, {600, 600});
    GameObject* left = add(back, "Left", {-100, 0}, {200, 200});
    add(left, "Badge", {60, 60}, {80, 80});
    GameObject* right = add(back, "Right", {50, 0}, {200, 200});
    add(right, "Hidden", {0, 0}, {100, 100})->SetActive(false);
    GameObject* group = GameObject::Create("Group", back->transform);
    group->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    // Ghost spans x 390..690, y 1110..1210, entirely over Back, so points on it should fall
    // through to Back.
    add(group, "Ghost", {0, 200}, {300, 100});
    add(high, "Popup", {200, 200}, {150, 150});
    // Popup covers x 665..815, y 1085..1235 and Tip x 740..840, y 1160..1260, on canvases of equal
    // order. Grid points such as (780, 1200) lie in both, so the raycast and the click must break
    // the tie the same way.
    add(tie, "Tip", {250, 250}, {100, 100});

    int tapped = 0;
    // A grid of 21 by 21 points, 40 px apart. It reaches 100 px beyond Back, which spans x
    // 240..840 and y 660..1260, so misses are compared as well, with null expected from both
    // calls.
    for (float x = 140; x <= 940; x += 40) {
        for (float y = 560; y <= 1360; y += 40) {
            const auto hits = EventSystem::RaycastAll({x, y});
            GameObject* expected = hits.empty() ? nullptr : hits.front().gameObject;
            EXPECT_EQ(EventSystem::ClickAt({x, y}), expected) << x << ", " << y;
            tapped += expected != nullptr;
        }
    }
    // Guards against an empty pass: if the raycast found nothing anywhere, both sides would be
    // null at each point and the loop would agree.
    EXPECT_GT(tapped, 0);
    for (GameObject* canvas : {high, low, tie}) DestroyImmediate(canvas);
}

TEST_F(UiEventSystemTest, CanvasRefitsWhenTheScreenChanges) {
    Rig rig;
    RectTransform* rt = rig.image->GetRectTransform();
    rt->SetAnchors({1, 0}, {1, 0});
    rt->SetPivot({1, 0});
    rt->SetAnchoredPosition({-10, 20});
    // No frame is stepped after this, so the canvas size and the corners read below must already
    // reflect the new resolution.
    Screen::SetResolution(1920, 1080);
    EXPECT_EQ(rig.canvas->Size(), (Vector2{1920, 1080}));
    EXPECT_EQ(rt->AnchoredPosition(), (Vector2{-10, 20}));
    auto corners = rt->GetScreenCorners();
    // Corner 0 is the bottom-left and 3 the bottom-right. Anchor and pivot are both at the
    // bottom-right, so the corner is 1920 - 10 = 1910 and 0 + 20 = 20.
    EXPECT_EQ(corners[3], (Vector2{1910, 20}))
        << "bottom-right corner stays on the screen's corner";
}

TEST_F(UiEventSystemTest, WorldSpaceCanvasIsHitThroughTheCamera) {
    GameObject* camObject = GameObject::Create("Camera");
    auto* cam = camObject->AddComponent<Camera>();
    camObject->transform->SetPosition({0, 0, -10});

    {
        Engine::BuildScope scene;  // set up before the canvas wakes, as a scene is
        GameObject* board = GameObject::Create("Board");
        board->AddComponent<Canvas>()->SetRenderMode(Canvas::Mode::WorldSpace);
        board->AddComponent<RectTransform>()->SetSizeDelta({2, 2});
        board->AddComponent<Image>();  // 2 x 2 units at the origin, facing the camera
    }

    Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
    // The board reaches from -1 to 1 in x, so a point at x 3 is clear of it. Projecting both
    // points through the camera spares the test from fixed pixel values.
    Vector3 beside = cam->WorldToScreenPoint({3, 0, 0});
    EXPECT_FALSE(EventSystem::RaycastAll({centre.x, centre.y}).empty());
    EXPECT_TRUE(EventSystem::RaycastAll({beside.x, beside.y}).empty());
}

}  // namespace

namespace {

// A panel scaled away but left active (how panels close with a tween)
// covers nothing, wherever the point is.
TEST_F(UiEventSystemTest, APanelScaledToNothingTakesNoPointer) {
    Rig rig;
    const Vector2 centre{540, 960};
    const Vector2 elsewhere{100, 300};
    // Shows the button is hit at full size, so the empty results that follow come from the scale
    // alone.
    ASSERT_EQ(EventSystem::RaycastAll(centre).size(), 1u);
    rig.image->transform->SetLocalScale({0, 0, 1});
    EXPECT_TRUE(EventSystem::RaycastAll(centre).empty());
    EXPECT_TRUE(EventSystem::RaycastAll(elsewhere).empty());
    // The canvas's first child is the button; it gets its scale back so that the next check
    // depends only on the canvas.
    rig.canvasObject->transform->Children().front()->SetLocalScale({1, 1, 1});
    // One flattened axis on a parent is enough to leave the button without any area.
    rig.canvasObject->transform->SetLocalScale({0, 1, 1});
    EXPECT_TRUE(EventSystem::RaycastAll(centre).empty());
}

}  // namespace
