/*
 * Drives a waiter that is hired for a limited time by a rewarded ad, and checks its popup text,
 * its work, its return to the stand and what a restart keeps. A test builds the waiter with
 * AddBonusWaiter, steps a frame so it starts, hires it by handing the button an ad result, then
 * moves time with Run or RunUntil. These advance the wall clock and the engine together, because
 * the saved hire time is compared with the clock while the countdown runs in frames. Relaunch puts
 * a new engine over the same save file, so pointers taken before it must be replaced.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ads/BonusWaiterRewardedPopupButton.h"
#include "platform/Clock.h"
#include "platform/SaveFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "rewards/BonusWaiter.h"
#include "tests/core/ServiceFixture.h"

namespace service_test {
namespace {

const engine::Vector3 kStand{6.0f, 0.0f, -6.0f};
const engine::DateTime kNoon(2026, 6, 1, 12, 0, 0, engine::DateTimeKind::Utc);
constexpr float kFrame = 1.0f / 60.0f;

// Holds the waiter under test and its popup. The activation event and hiresThisRun are static and
// outlive a single test, so both are cleared before and after each one.
class BonusWaiterTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // A fixed start time makes saved hire times and the time left after a restart come out the
        // same on each run.
        engine::Clock::Set(kNoon);
        BonusWaiter::onBonusWaiterActivated.Clear();
        BonusWaiter::hiresThisRun = 0;
        // The handler captures this fixture, so TearDown has to clear the event before the fixture
        // is destroyed, or a later hire would call into a dead object.
        BonusWaiter::onBonusWaiterActivated.Subscribe([this] { ++sounds; });
    }

    void TearDown() override {
        BonusWaiter::onBonusWaiterActivated.Clear();
        BonusWaiter::hiresThisRun = 0;
        ServiceTest::TearDown();
    }

    // A bonus waiter of `seconds` standing at its stand, with its popup's
    // hire button and text; it starts on the next frame.
    BonusWaiter* AddBonusWaiter(float seconds) {
        // Lives until the return, so it covers the wiring of the fields below as well as the
        // creation of the objects.
        engine::Engine::BuildScope scope;
        engine::GameObject* object = engine::GameObject::Create("BonusWaiter");
        object->transform->SetPosition(kStand);
        // Off while the waiter stands. The tests read Enabled() as one of the signs of a hire, so
        // it must not begin enabled; the particle below starts inactive for the same reason.
        object->AddComponent<engine::NavMeshAgent>()->SetEnabled(false);
        auto* w = object->AddComponent<BonusWaiter>();
        w->tray = engine::GameObject::Create("Tray", object->transform);
        w->platform = platform;
        w->land = platform->land;
        // This is the length before any remote value. Once the waiter has started, the tests find
        // the full length in initialDuration, while duration counts down.
        w->duration = seconds;
        engine::GameObject* particle = engine::GameObject::Create("Particle", object->transform);
        particle->SetActive(false);
        w->activateParticle = particle;
        engine::GameObject* popup = engine::GameObject::Create("PopupButton");
        popup->AddComponent<engine::Button>();
        button = popup->AddComponent<BonusWaiterRewardedPopupButton>();
        button->bonusWaiter = w;
        w->popupRewardedButton = button;
        text =
            engine::GameObject::Create("PopupText", popup->transform)->AddComponent<engine::Text>();
        w->popupText = text;
        return w;
    }

    // Frames with the wall clock moving along, as on a device.
    void Run(float seconds) {
        // Whole frames are stepped until t reaches the limit, so the time run can exceed the
        // request by up to about a frame. Checks near a boundary leave room for that.
        for (float t = 0.0f; t < seconds; t += kFrame) {
            engine::Clock::Advance(kFrame);
            engine->Step(kFrame);
        }
    }

    template <class Pred>
    bool RunUntil(Pred done, float seconds) {
        // The condition is tested before each frame, so one that already holds costs no time, and
        // once more after the last frame.
        for (float t = 0.0f; t < seconds; t += kFrame) {
            if (done()) return true;
            engine::Clock::Advance(kFrame);
            engine->Step(kFrame);
        }
        return done();
    }

    // Goes straight to the ad callback, so no ad is shown. AddBonusWaiter must have set the button
    // first.
    void Hire() { button->RewardedAdResultCallback(QLRewardedAdResult::Finished); }

    // The restart of the game: a new engine and scene over the same save file.
    BonusWaiter* Relaunch(float seconds) {
        // The world is rebuilt before the waiter is added, since AddBonusWaiter reads
        // platform->land. The clock is left alone because the resume tests measure the time away
        // across this call, and sounds is zeroed so that only the new run is counted.
        Restart();
        BuildWorld();
        sounds = 0;
        return AddBonusWaiter(seconds);
    }

    bool KeySaved(const BonusWaiter* w) const {
        return engine::SaveFile().KeyExists(w->GetActivateSaveKey());
    }

    // Checks the full state of a waiter back from a hire: at its stand with an empty tray, its
    // length refilled to hireSeconds rather than left at zero, the button usable again and the
    // saved time gone, so a restart would not resume it.
    void ExpectStanding(const BonusWaiter* w, float hireSeconds) {
        EXPECT_FALSE(w->activated);
        EXPECT_FLOAT_EQ(w->duration, hireSeconds);
        EXPECT_LT(engine::Vector3::Distance(w->transform->Position(), kStand), 1e-4f);
        EXPECT_TRUE(w->foodOnTray.empty());
        EXPECT_EQ(w->tray->transform->ChildCount(), 0);
        EXPECT_FALSE(w->agent->Enabled());
        EXPECT_FALSE(w->activateParticle->ActiveSelf());
        EXPECT_FALSE(button->forceNonInteractable);
        EXPECT_FALSE(KeySaved(w));
    }

    // Both are set by AddBonusWaiter, null before it, and point at the newest popup after a
    // Relaunch.
    BonusWaiterRewardedPopupButton* button = nullptr;
    engine::Text* text = nullptr;
    int sounds = 0;
};

// One hire length with the label expected at start and after Reset(). For 45 s the start shows
// 1min because of the floor, while Reset() shows 45 / 60 = 0.75min.
struct OfferCase {
    const char* name;
    float seconds;
    const char* atStart;
    const char* afterReset;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.name;
}

class BonusWaiterOfferTest : public BonusWaiterTest,
                             public ::testing::WithParamInterface<OfferCase> {};

// The one-minute floor holds at start only.
TEST_P(BonusWaiterOfferTest, PopupOffersTheHireTime) {
    const OfferCase& c = GetParam();
    BonusWaiter* w = AddBonusWaiter(c.seconds);
    engine->Step(kFrame);
    EXPECT_EQ(text->text, c.atStart);
    // The floor touches the label only: a 45 s waiter offers 1min but still keeps 45 s as its
    // length.
    EXPECT_EQ(w->initialDuration, c.seconds);
    w->Reset();
    EXPECT_EQ(text->text, c.afterReset);
}

INSTANTIATE_TEST_SUITE_P(
    Offers, BonusWaiterOfferTest,
    ::testing::Values(OfferCase{"ThreeMinutes", 180.0f, "Hire Me for 3min", "Hire Me for 3min"},
                      OfferCase{"NinetySeconds", 90.0f, "Hire Me for 1.5min", "Hire Me for 1.5min"},
                      OfferCase{"FortyFiveSeconds", 45.0f, "Hire Me for 1min",
                                "Hire Me for 0.75min"}),
    [](const auto& info) { return std::string(info.param.name); });

// A remote document and the hire length it should lead to. The waiter is built with 90 s, so an
// expected 90 means the document was missing or refused.
struct RemoteCase {
    const char* name;
    const char* document;  // none: no document
    float seconds;
};

void PrintTo(const RemoteCase& c, std::ostream* os) {
    *os << c.name;
}

class BonusWaiterRemoteTest : public BonusWaiterTest,
                              public ::testing::WithParamInterface<RemoteCase> {};

TEST_P(BonusWaiterRemoteTest, HireTimeComesFromTheRemoteDocumentWhenItIsUsable) {
    const RemoteCase& c = GetParam();
    // Set before the waiter exists, so the value is in place when it starts.
    if (c.document) RemoteConfig::GetInstance().SetValue("BonusWaiter", c.document);
    BonusWaiter* w = AddBonusWaiter(90.0f);
    engine->Step(kFrame);
    EXPECT_FLOAT_EQ(w->initialDuration, c.seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Remote, BonusWaiterRemoteTest,
    ::testing::Values(RemoteCase{"NoDocument", nullptr, 90.0f},
                      RemoteCase{"Document", R"({"value": {"duration": 240}})", 240.0f},
                      RemoteCase{"ZeroIsRefused", R"({"value": {"duration": 0}})", 90.0f},
                      RemoteCase{"NegativeIsRefused", R"({"value": {"duration": -5}})", 90.0f},
                      RemoteCase{"Damaged", R"({"value": {"duration": "long"}})", 90.0f}),
    [](const auto& info) { return std::string(info.param.name); });

struct AdResultCase {
    const char* name;
    QLRewardedAdResult result;
    bool hired;
};

void PrintTo(const AdResultCase& c, std::ostream* os) {
    *os << c.name;
}

class BonusWaiterAdResultTest : public BonusWaiterTest,
                                public ::testing::WithParamInterface<AdResultCase> {};

TEST_P(BonusWaiterAdResultTest, OnlyAFinishedAdHiresWithTheSoundAndTheSavedTime) {
    const AdResultCase& c = GetParam();
    BonusWaiter* w = AddBonusWaiter(90.0f);
    engine->Step(kFrame);
    button->RewardedAdResultCallback(c.result);
    EXPECT_EQ(w->activated, c.hired);
    EXPECT_EQ(sounds, c.hired ? 1 : 0);
    EXPECT_EQ(BonusWaiter::hiresThisRun, c.hired ? 1 : 0);
    EXPECT_EQ(KeySaved(w), c.hired);
    EXPECT_EQ(button->forceNonInteractable, c.hired);
    EXPECT_EQ(w->agent->Enabled(), c.hired);
    EXPECT_EQ(w->activateParticle->ActiveSelf(), c.hired);
    if (c.hired) {
        // The saved value is the moment of the hire, not its end. No time passes between the
        // callback and this check, so it equals the clock exactly.
        EXPECT_EQ(engine::SaveFile().Load<engine::DateTime>(w->GetActivateSaveKey()),
                  engine::Clock::Now());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Results, BonusWaiterAdResultTest,
    ::testing::Values(AdResultCase{"Finished", QLRewardedAdResult::Finished, true},
                      AdResultCase{"Skipped", QLRewardedAdResult::Skipped, false},
                      AdResultCase{"Failed", QLRewardedAdResult::Failed, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BonusWaiterTest, CountsDownInThePopupAndStopsAtZero) {
    BonusWaiter* w = AddBonusWaiter(80.0f);
    engine->Step(kFrame);
    Hire();
    Run(4.5f);
    // 80 - 4.5 leaves 75.5 s, and the label drops the fraction. Stopping at half a second keeps
    // frame rounding from tipping it into the next second.
    EXPECT_EQ(text->text, "01:15m") << "75.5 s left";
    // Runs well past the end, to show that the countdown is held at zero and does not go negative.
    Run(80.0f);
    EXPECT_EQ(w->duration, 0.0f);
    EXPECT_EQ(text->text, "00:00m");
}

// The label's text is built only when the countdown moves, so a text written
// over it (or a label swapped in) must still show the countdown next frame.
TEST_F(BonusWaiterTest, TheCountdownComesBackOverAnotherTextAndOnAnotherLabel) {
    BonusWaiter* w = AddBonusWaiter(80.0f);
    engine->Step(kFrame);
    Hire();
    Run(4.5f);
    ASSERT_EQ(text->text, "01:15m");
    text->text = "Hired!";
    engine->Step(kFrame);
    EXPECT_EQ(text->text, "01:15m");

    engine::Text* other = engine::GameObject::Create("OtherText")->AddComponent<engine::Text>();
    w->popupText = other;
    engine->Step(kFrame);
    EXPECT_EQ(other->text, "01:15m");
    Run(1.0f);
    // 80 s less 4.5 s, two single frames and 1 s is about 74.5 s, shown as 01:14.
    EXPECT_EQ(other->text, "01:14m");
}

TEST_F(BonusWaiterTest, ServesAsABoughtWaiterAndFinishesItsCustomerAfterTheTimeIsUp) {
    AddStation({8.0f, 0.0f, -4.0f});
    BonusWaiter* w = AddBonusWaiter(2.0f);
    Customer* c = SeatedCustomer();
    ASSERT_NE(c, nullptr);
    Hire();
    // The hire lasts only 2 s, so the customer has to be taken within it for the time to run out
    // in the middle of the service.
    ASSERT_TRUE(RunUntil([&] { return c->waiter.Get() == w; }, 2.0f));
    ASSERT_TRUE(RunUntil([&] { return w->DurationExpired(); }, 3.0f));
    EXPECT_NE(w->state, WaiterState::IDLE) << "busy when the time ran out";
    EXPECT_TRUE(w->activated);

    ASSERT_TRUE(RunUntil([&] { return c->state == CustomerState::SERVED; }, 20.0f));
    EXPECT_EQ(c->waiter.Get(), w);
    ASSERT_TRUE(RunUntil([&] { return w->state == WaiterState::IDLE; }, 10.0f));
    // The expired time acts only 2 s into the idle state: at 1.9 s the waiter is still hired, and
    // at about 2.1 s it is back at its stand.
    Run(1.9f);
    EXPECT_TRUE(w->activated) << "back only 2 s after its idle start";
    Run(0.2f);
    ExpectStanding(w, 2.0f);
    EXPECT_EQ(sounds, 1);
}

TEST_F(BonusWaiterTest, AnIdleWaiterWhoseTimeRanOutServesTheNextCustomerFirst) {
    AddStation({8.0f, 0.0f, -4.0f});
    BonusWaiter* w = AddBonusWaiter(1.0f);
    engine->Step(kFrame);
    Hire();
    // Idle began while time was left, so running 0.5 s past the 1 s hire does not send the waiter
    // back. It takes a new idle start, here after serving a customer.
    Run(1.5f);
    ASSERT_TRUE(w->DurationExpired());
    EXPECT_EQ(w->state, WaiterState::IDLE);
    EXPECT_TRUE(w->activated) << "the idle state looks at the time only when it starts";

    Customer* c = SeatedCustomer();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(RunUntil([&] { return c->state == CustomerState::SERVED; }, 30.0f));
    EXPECT_EQ(c->waiter.Get(), w);
    ASSERT_TRUE(RunUntil([&] { return !w->activated; }, 15.0f));
    ExpectStanding(w, 1.0f);

    // A second hire must work after the return, which shows that the reset leaves nothing behind
    // that blocks it.
    Hire();
    EXPECT_TRUE(w->activated) << "hired again";
    EXPECT_TRUE(button->forceNonInteractable);
    EXPECT_TRUE(KeySaved(w));
    EXPECT_EQ(BonusWaiter::hiresThisRun, 2);
}

// One restart after a 60 s hire. With 50 s away and the 1 s start wait, 60 - 50 - 1 = 9 s are
// left; 75 s away is past the end. A clock turned back gives the full 60 s and no more, not 90 for
// -30.
struct ResumeCase {
    const char* name;
    double secondsAway;  // from the hire to the restart; negative: the clock went back
    bool resumes;
    float left;  // seconds once resumed
};

void PrintTo(const ResumeCase& c, std::ostream* os) {
    *os << c.name;
}

class BonusWaiterResumeTest : public BonusWaiterTest,
                              public ::testing::WithParamInterface<ResumeCase> {};

// The time away is measured after the 1 s wait of the start.
TEST_P(BonusWaiterResumeTest, ARestartResumesWhatIsLeftOfTheHire) {
    const ResumeCase& c = GetParam();
    BonusWaiter* w = AddBonusWaiter(60.0f);
    engine->Step(kFrame);
    Hire();
    engine::Clock::Advance(c.secondsAway);
    w = Relaunch(60.0f);
    // Just short of the 1 s wait, so nothing may have resumed yet; the next 0.2 s carries it over.
    Run(0.9f);
    EXPECT_FALSE(w->activated);
    Run(0.2f);
    EXPECT_EQ(w->activated, c.resumes);
    EXPECT_EQ(sounds, 0) << "a resumed hire plays no sound";
    EXPECT_EQ(BonusWaiter::hiresThisRun, 1) << "only the first hire counts";
    EXPECT_EQ(KeySaved(w), c.resumes);
    if (c.resumes) {
        // Read about 0.1 s after the resume, so the value is slightly below the expected one, and
        // the tolerance covers that.
        EXPECT_NEAR(w->duration, c.left, 0.2f);
        EXPECT_TRUE(button->forceNonInteractable);
    } else {
        EXPECT_FLOAT_EQ(w->duration, 60.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Restarts, BonusWaiterResumeTest,
                         ::testing::Values(ResumeCase{"TenSecondsBeforeTheEnd", 50.0, true, 9.0f},
                                           ResumeCase{"AfterTheEnd", 75.0, false, 0.0f},
                                           ResumeCase{"ClockTurnedBack", -30.0, true, 60.0f},
                                           ResumeCase{"ClockTurnedBackADay", -86400.0, true,
                                                      60.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each restart while the clock stays back must not grant the hire anew.
TEST_F(BonusWaiterTest, AHireResumedBehindTheClockRunsOutAcrossRestarts) {
    BonusWaiter* w = AddBonusWaiter(60.0f);
    engine->Step(kFrame);
    Hire();
    // Puts the saved hire an hour in the future, so the time away comes out negative.
    engine::Clock::Advance(-3600.0);
    w = Relaunch(60.0f);
    ASSERT_TRUE(RunUntil([&] { return w->activated; }, 2.0f));
    EXPECT_LE(w->duration, 60.0f);
    Run(40.0f);
    w = Relaunch(60.0f);
    ASSERT_TRUE(RunUntil([&] { return w->activated; }, 2.0f));
    // 60 - 40 run - 1 of start wait = 19. This holds only if the first resume saved a new start
    // time; with the old one still in the future, this restart would give 60 again.
    EXPECT_NEAR(w->duration, 19.0f, 0.5f) << "counted from the first resume";
    // More than the 19 s left, so the next restart finds the hire over and drops the key.
    Run(25.0f);
    w = Relaunch(60.0f);
    Run(1.2f);
    EXPECT_FALSE(w->activated);
    EXPECT_FALSE(KeySaved(w));
}

TEST_F(BonusWaiterTest, ADamagedSavedTimeIsDropped) {
    BonusWaiter* w = AddBonusWaiter(60.0f);
    // Stored before the first frame, so the waiter meets a string where it expects a date when it
    // starts. Running 1.2 s passes its 1 s wait.
    engine::SaveFile().Save(w->GetActivateSaveKey(), std::string("yesterday"));
    Run(1.2f);
    EXPECT_FALSE(w->activated);
    EXPECT_FALSE(KeySaved(w));
}

TEST_F(BonusWaiterTest, TheKeyIsPerPlatformType) {
    BonusWaiter* w = AddBonusWaiter(60.0f);
    EXPECT_EQ(w->GetActivateSaveKey(), "Burger_BonusWaiterActivateTime");
    // Changed on a live waiter, so the key has to be built from the current type on each call and
    // not kept from the first.
    platform->platformType = PlatformType::Sushi;
    EXPECT_EQ(w->GetActivateSaveKey(), "Sushi_BonusWaiterActivateTime");
}

}  // namespace
}  // namespace service_test
