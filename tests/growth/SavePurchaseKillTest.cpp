/*
 * Runs purchases in a child process, kills it with SIGKILL and checks that a later load from the
 * same folder gives back the state the child reported. A test hands its case table to RunKilled,
 * which starts this same executable once per case and passes the role, case name, folder and two
 * pipe descriptors through the environment. In the child, PlayKilledChild leads to RunAsChild,
 * which finds the case by name, runs its buy half, writes one line of numbers and then blocks. The
 * parent reads that line, kills the child, rebuilds the world and runs the restore half of the
 * same case. The two halves must list the same values in the same order, because they are compared
 * as text.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "HiringFixture.h"
#include "PartsFixture.h"
#include "ads/QLRewardedAdResult.h"
#include "growth/kiosk/KioskBuyer.h"
#include "growth/kiosk/KioskSettings.h"
#include "support/ChildProcess.h"

extern char** environ;

namespace {

// These names are the contract between KillChildAfterItsReport, which sets them, and RunAsChild,
// which refuses to go on if one is absent. The descriptors travel as decimal text and keep their
// numbers in the child, because plain pipe() descriptors stay open across a spawn.
constexpr const char* kCaseVariable = "SAVE_PURCHASE_KILL_CASE";
constexpr const char* kDirVariable = "SAVE_PURCHASE_KILL_DIR";
constexpr const char* kReportVariable = "SAVE_PURCHASE_KILL_REPORT_FD";
constexpr const char* kHoldVariable = "SAVE_PURCHASE_KILL_HOLD_FD";

// Puts a space after each number, the last one too, so {900, 1} becomes "900 1 ". The child's
// report and the parent's restored values both pass through here, which makes a plain string
// comparison enough.
std::string Join(const std::vector<int>& values) {
    std::ostringstream out;
    for (int v : values) out << v << ' ';
    return out.str();
}

// A purchase, killed with SIGKILL one frame after it, is found whole by the
// next run on the same folder: what the player paid for and the wallet that
// paid it, exactly as the killed process held them.
template <class Base>
class KilledPurchase : public Base {
protected:
    // The name is both the trace label and the key by which the child finds its case, so names
    // must be unique within a table: the first match runs and does not return to the loop unless
    // its report fails.
    struct Case {
        const char* name;
        // In the child: builds the scene, saves a start, buys (the purchase's
        // frame included) and returns the wallet and what was bought.
        std::function<std::vector<int>()> buy;
        // In the next run: builds the scene again and reads the same values.
        std::function<std::vector<int>()> restore;
    };

    // Steps frames until `done`, so a test waits for what it expects and not
    // for a number of frames; false when it never comes.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        // The condition is tested before each step, so nothing is stepped if it already holds, and
        // it is evaluated once more after the loop. It must therefore bear repeated calls. The
        // default of 600 frames is ten seconds of game time.
        for (int i = 0; i < maxFrames && !done(); ++i) this->engine->Step(1 / 60.f);
        return done();
    }

    // Steps the player off a pay tile and waits until the tile has let go.
    void StepOffAndWaitForTheTile() {
        int exits = 0;
        // Subscribing before the player moves catches an exit raised during the move itself. The
        // handler refers to a local counter, so it must be removed before this method returns; the
        // wait uses EXPECT, which lets a timeout still reach Unsubscribe.
        engine::EventHandle handle = Score::onSpendingMoneyExit.Subscribe([&exits] { ++exits; });
        this->StepOff();
        EXPECT_TRUE(StepUntil([&exits] { return exits > 0; }));
        Score::onSpendingMoneyExit.Unsubscribe(handle);
    }

    // Returns only when something failed: on the good path the process is killed inside the read
    // below or leaves through _exit.
    void RunAsChild(const std::vector<Case>& cases) {
        const char* name = std::getenv(kCaseVariable);
        const char* folder = std::getenv(kDirVariable);
        const char* report = std::getenv(kReportVariable);
        const char* hold = std::getenv(kHoldVariable);
        if (!name || !folder || !report || !hold) {
            ADD_FAILURE() << "a killed child needs its case, folder and pipes";
            return;
        }
        // Trades the folder this fixture has used so far for the parent's. The new path has to be
        // set before Restart and CreateWorld, so that the world comes up on the folder the parent
        // will read later.
        std::error_code ignored;
        std::filesystem::remove_all(this->dir, ignored);
        this->dir = folder;
        engine::Application::SetPersistentDataPath(this->dir);
        this->Restart();
        this->CreateWorld();
        for (const Case& c : cases) {
            if (std::string(c.name) != name) continue;
            const std::vector<int> held = c.buy();
            this->engine->Step(1 / 60.f);  // the frame after the purchase
            const std::string line = Join(held) + "\n";
            // The report goes out after the extra frame, since the parent kills as soon as it sees
            // the newline. A direct write leaves nothing in a stream buffer that the kill could
            // lose.
            ASSERT_EQ(write(std::atoi(report), line.data(), line.size()),
                      static_cast<ssize_t>(line.size()));
            // Blocks until the kill; returns only if the test has gone.
            char byte = 0;
            // The parent never writes to this pipe, so the read ends only when the last write end
            // closes. _exit then skips destructors and exit handlers, so no clean-up code runs on
            // the way out.
            [[maybe_unused]] const ssize_t got = read(std::atoi(hold), &byte, 1);
            _exit(3);
        }
        FAIL() << "no case " << name;
    }

    // Stops at the first case whose child sends no complete line, since there is nothing to
    // compare with. A mismatch in values only marks the test failed and lets the next case run.
    void RunKilled(const std::vector<Case>& cases, const std::string& childRole) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            this->Restart();
            // Empties the folder so that one case cannot load the saves of the case before it. The
            // folder itself stays, because the child's log is opened inside it.
            for (const auto& entry : std::filesystem::directory_iterator(this->dir))
                std::filesystem::remove_all(entry.path());
            const std::string held = KillChildAfterItsReport(childRole, c.name);
            ASSERT_FALSE(held.empty())
                << "the child reported nothing; see " << this->dir << "/child.log";
            // This process must start afresh here, or restore could read values held in memory
            // from before the child ran and not what the child left on disk.
            this->Restart();
            this->CreateWorld();
            EXPECT_EQ(Join(c.restore()) + "\n", held);
        }
    }

private:
    // The child's report line, read when it comes; empty if it ended first.
    std::string KillChildAfterItsReport(const std::string& childRole, const char* caseName) {
        // In each pair index 0 is the read end and 1 the write end. The child writes to report[1]
        // and waits on hold[0]; the parent keeps report[0] and hold[1].
        int report[2], hold[2];
        EXPECT_EQ(pipe(report), 0);
        EXPECT_EQ(pipe(hold), 0);
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
        env.push_back("RESTAURANT_TEST_CHILD=" + childRole);
        env.push_back(std::string(kCaseVariable) + "=" + caseName);
        env.push_back(std::string(kDirVariable) + "=" + this->dir);
        env.push_back(std::string(kReportVariable) + "=" + std::to_string(report[1]));
        env.push_back(std::string(kHoldVariable) + "=" + std::to_string(hold[0]));
        std::vector<char*> argv = {const_cast<char*>(self.c_str()), nullptr};
        // The pointers are taken only after the last push_back into env: a growing vector moves
        // its strings, and a short string's characters move with it. Both env and self must
        // outlive the spawn call.
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = this->dir + "/child.log";
        // File actions run in the order they are added, so standard output is the log by the time
        // standard error is duplicated from it. Both streams then share one file offset and do not
        // overwrite each other.
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // The child holds only its own ends, so a test that goes ends it too.
        posix_spawn_file_actions_addclose(&actions, report[0]);
        posix_spawn_file_actions_addclose(&actions, hold[1]);
        pid_t child = 0;
        const int spawned =
            posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its copies of the child's ends. With report[1] still open here, the
        // read loop would never see end of file after a child that died early, and the test would
        // hang.
        close(report[1]);
        close(hold[0]);
        std::string line;
        if (spawned == 0) {
            char byte = 0;
            while (read(report[0], &byte, 1) == 1) {
                line += byte;
                if (byte == '\n') break;
            }
            // The kill precedes the wait because a healthy child is blocked and would not end by
            // itself. A child that has already exited stays unreaped until waitpid, so the kill
            // does no harm and the status shows a normal exit.
            kill(child, SIGKILL);
            int status = 0;
            EXPECT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed";
        } else {
            ADD_FAILURE() << "posix_spawn failed: " << spawned;
        }
        close(report[0]);
        close(hold[1]);
        // A line without its newline was cut short, so it counts as no report.
        return line.empty() || line.back() != '\n' ? std::string() : line;
    }
};

// The child process plays one case of a fixture outside the test runner, as
// a test would: set-up, the purchase, the report, then the wait for the kill.
template <class Fixture>
int PlayKilledChild() {
    // Deriving from the fixture gives access to its protected set-up and cases, and supplying
    // TestBody makes the otherwise abstract test class one that can be created directly.
    struct Child : Fixture {
        void TestBody() override { this->RunAsChild(this->Cases()); }
        int Play() {
            this->SetUp();
            TestBody();
            this->TearDown();
            return 3;  // never killed: the parent reports it
        }
    };
    Child child;
    return child.Play();
}

// ---- The reception desk and a kiosk ----

class SavePurchaseReceptionKillTest : public KilledPurchase<hiring_test::ReceptionFixture> {
protected:
    // An unlocked desk and 1000 in the wallet, saved.
    void OpenDeskWithMoney() {
        // The save made here holds 1000 and no hire. If the purchase never reached the disk, the
        // next run would find this start again and the comparison would fail.
        BuildDesk();
        engine->Step(1 / 60.f);
        desk->Activate();
        wallet->SetScore(1000);
        SaveManager::I()->Save();
        engine->Step(1 / 60.f);
    }

    // Waits at most 180 frames, three seconds, and ignores a timeout: missing waiters then show up
    // as a difference in the returned values.
    std::vector<int> HireState() {
        BuildDesk();
        // The saved hires come back one second after the desk starts.
        StepUntil([this] { return Waiters() > 0; }, 180);
        return HiredNow();
    }

    std::vector<int> HiredNow() {
        return {wallet->score, desk->boughtWaiterCount, Waiters(),
                SaveManager::I()->unlockedWaiters.at(PlatformType::Burger)[0]};
    }

    // At a price of 400 the wallet goes from 1000 to 600. The frame stepped before returning comes
    // ahead of the caller's BuyKiosk.
    KioskBuyer* HotdogStand() {
        engine::GameObject* area = engine::GameObject::Create("SaleArea");
        auto* buyer = area->AddComponent<KioskBuyer>();
        buyer->kioskSettings = std::make_shared<KioskSettings>();
        buyer->kioskSettings->kioskStyle = KioskStyle::Hotdog;
        buyer->kioskSettings->buyPrice = 400;
        buyer->kioskSettings->upgrades.emplace_back(100, 10);
        engine->Step(1 / 60.f);
        return buyer;
    }

    std::vector<Case> Cases() {
        return {
            {"a waiter hired with money",
             [this] {
                 OpenDeskWithMoney();
                 desk->BuyWaiter(0);
                 engine->Step(1 / 60.f);
                 EXPECT_EQ(wallet->score, 900);
                 return HiredNow();
             },
             [this] { return HireState(); }},
            {"a waiter hired with an ad",
             [this] {
                 OpenDeskWithMoney();
                 AdButton(Row(0))->RewardedAdResultCallback(QLRewardedAdResult::Finished);
                 engine->Step(1 / 60.f);
                 EXPECT_EQ(desk->boughtWaiterCount, 1);
                 return HiredNow();
             },
             [this] { return HireState(); }},
            {"money part-paid into the desk",
             [this] {
                 BuildDesk();
                 wallet->SetScore(1000);
                 SaveManager::I()->Save();
                 StandAt(desk->transform->Position());
                 // How much is paid by the time this stops depends on the frames, so the case
                 // asserts only bounds and lets the reported numbers be the expectation. A price
                 // still above 0 shows that the desk was not paid off.
                 EXPECT_TRUE(StepUntil([this] { return wallet->score < 900; }));
                 StepOffAndWaitForTheTile();
                 EXPECT_GT(desk->price, 0);
                 return std::vector<int>{wallet->score, desk->price};
             },
             [this] {
                 BuildDesk();
                 engine->Step(1 / 60.f);
                 return std::vector<int>{wallet->score, desk->price};
             }},
            {"a kiosk bought with money",
             [this] {
                 wallet->SetScore(1000);
                 SaveManager::I()->Save();
                 HotdogStand()->BuyKiosk();
                 engine->Step(1 / 60.f);
                 EXPECT_EQ(wallet->score, 600);
                 return std::vector<int>{wallet->score,
                                         SaveManager::I()->LoadKioskUnlock(KioskStyle::Hotdog)};
             },
             [this] {
                 // No stand is built in the next run: the unlock is read straight from the save
                 // manager.
                 return std::vector<int>{wallet->score,
                                         SaveManager::I()->LoadKioskUnlock(KioskStyle::Hotdog)};
             }},
        };
    }
};

// Built during static initialisation, before main runs. Its name must stay the same as the role
// string passed to RunKilled in the test below.
const test::ChildRole kReceptionChild("desk-purchase-killed-after-a-frame",
                                      PlayKilledChild<SavePurchaseReceptionKillTest>);

TEST_F(SavePurchaseReceptionKillTest, EachPurchaseSurvivesAKillOneFrameLater) {
    RunKilled(Cases(), "desk-purchase-killed-after-a-frame");
}

// ---- Extension pads ----

class SavePurchasePadKillTest : public KilledPurchase<parts_test::PartsTest> {
protected:
    // The pad that sells the next part, once it has started and read its price.
    ExtendRestaurant* StartedPad() {
        // May still return null, or a pad without a price, after a timeout; callers turn a null
        // pad into -1 so that the list keeps its three values.
        StepUntil([] { return OpenPad() != nullptr && OpenPad()->price > 0; });
        return OpenPad();
    }

    std::vector<int> PartState() {
        BuildPlatform();
        ExtendRestaurant* pad = StartedPad();
        return {wallet->score, parts->extendPartCount, pad ? pad->price : -1};
    }

    std::vector<Case> Cases() {
        return {
            {"money part-paid into a pad",
             [this] {
                 BuildPlatform();
                 wallet->SetScore(60);
                 SaveManager::I()->Save();
                 StandAt(scenePad->transform->Position());
                 EXPECT_TRUE(StepUntil([this] { return wallet->score < 40; }));
                 StepOffAndWaitForTheTile();
                 EXPECT_EQ(parts->extendPartCount, 0);
                 // The middle 0 stands for the part count checked just above and keeps the order
                 // PartState uses: wallet, parts, price of the open pad.
                 return std::vector<int>{wallet->score, 0, scenePad->price};
             },
             [this] { return PartState(); }},
            {"an extension part granted by an ad",
             [this] {
                 BuildPlatform();
                 wallet->SetScore(250);
                 engine->Step(1 / 60.f);
                 SaveManager::I()->Save();
                 scenePad->ExtendPartWithAd();
                 engine->Step(1 / 60.f);
                 ExtendRestaurant* next = StartedPad();
                 return std::vector<int>{wallet->score, parts->extendPartCount,
                                         next ? next->price : -1};
             },
             [this] { return PartState(); }},
            {"an extension part bought by standing",
             [this] {
                 BuildPlatform();
                 wallet->SetScore(250);
                 SaveManager::I()->Save();
                 StandAt(scenePad->transform->Position());
                 EXPECT_TRUE(StepUntil([this] { return parts->extendPartCount == 1; }));
                 StepOff();
                 ExtendRestaurant* next = StartedPad();
                 return std::vector<int>{wallet->score, parts->extendPartCount,
                                         next ? next->price : -1};
             },
             [this] { return PartState(); }},
        };
    }
};

const test::ChildRole kPadChild("pad-purchase-killed-after-a-frame",
                                PlayKilledChild<SavePurchasePadKillTest>);

TEST_F(SavePurchasePadKillTest, EachPurchaseSurvivesAKillOneFrameLater) {
    RunKilled(Cases(), "pad-purchase-killed-after-a-frame");
}

}  // namespace
