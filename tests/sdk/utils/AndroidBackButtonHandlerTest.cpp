// AndroidBackButtonHandler: press twice within 3 s to open the exit dialog.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "sdk/utils/AndroidBackButtonHandler.h"
#include "sdk/utils/FakeSdk.h"
#include "sdk/utils/Localization.h"
#include "sdk/utils/PlayFabManager.h"

namespace {

using Pivra::Utils::AndroidBackButtonHandler;

// Milliseconds, at file scope because the handler's clock is set as a plain function without a
// fixture to refer to.
double fakeNowMs = 0;
double FakeClock() { return fakeNowMs; }

class BackButtonTest : public wgtest::SdkScene {
protected:
    void SetUp() override {
        SdkScene::SetUp();
        engine::Input::SetCurrent(&input);
        AndroidBackButtonHandler::SetClock(&FakeClock);
        fakeNowMs = 1'700'000'000'000.0;
        scene.CreateObject("AndroidBackButtonHandler").AddComponent<AndroidBackButtonHandler>();
        scene.RunFrame(1.0 / 60);
    }
    // Input and clock are set through static calls, and the input is a member of this fixture, so
    // both are withdrawn before it is destroyed.
    void TearDown() override {
        AndroidBackButtonHandler::SetClock(nullptr);
        engine::Input::SetCurrent(nullptr);
        SdkScene::TearDown();
    }
    // Presses and releases back at `atSeconds` after the first press.
    void PressAt(double atSeconds, double start) {
        fakeNowMs = start + atSeconds * 1000;
        input.InjectKeyDown(engine::Key::Back);
        Frame();
        input.InjectKeyUp(engine::Key::Back);
        Frame();
    }
    // One frame, with the injected keys as its input (the input system does this in the game).
    void Frame() {
        input.BeginFrame();
        scene.RunFrame(1.0 / 60);
    }
    engine::Input input;
};

// Only a press that toasts opens a new window. With presses at 0, 1 and 2 s, the first toasts and
// the other two both fall within 3 s of it: one toast, two exits. With 0, 3.1 and 4 s, the second
// comes too late and toasts again, and the third is 0.9 s after that: two toasts, one exit.
TEST_F(BackButtonTest, SecondPressWithinThreeSecondsOpensTheExitDialog) {
    struct Case {
        const char* name;
        std::vector<double> presses;
        std::size_t toasts, exits;
    } cases[] = {
        {"once", {0}, 1, 0},
        {"again at 2.9 s", {0, 2.9}, 1, 1},
        {"again at 3.1 s", {0, 3.1}, 2, 0},
        {"at 0, 1 and 2 s", {0, 1, 2}, 1, 2},
        {"at 0, 3.1 and 4 s", {0, 3.1, 4}, 2, 1},
    };
    double start = fakeNowMs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start += 60'000;   // well apart from the previous case
        // Toasts and requests pile up over the whole test, so each case compares against the
        // counts before it.
        const std::size_t toastsBefore = Toasts().size(), exitsBefore = client->Count("Exit");
        for (double t : c.presses) PressAt(t, start);
        EXPECT_EQ(Toasts().size() - toastsBefore, c.toasts);
        EXPECT_EQ(client->Count("Exit") - exitsBefore, c.exits);
    }
    EXPECT_EQ(Toasts().front(), "再按一次退出");
}

// The key is down for two frames without a toast; the frame that sees the release brings it.
TEST_F(BackButtonTest, HoldingTheKeyDoesNothingUntilItIsReleased) {
    input.InjectKeyDown(engine::Key::Back);
    Frame();
    Frame();
    EXPECT_TRUE(Toasts().empty());
    input.InjectKeyUp(engine::Key::Back);
    Frame();
    EXPECT_EQ(Toasts().size(), 1u);
}

// Needs no scene: the login callbacks are only counted here, not run.
TEST(SdkSettingsRecords, StartAsTheyAreDescribed) {
    Pivra::Utils::PlayFabManager manager;
    EXPECT_FALSE(manager.isLoggedIn);
    EXPECT_EQ(manager.MaxTry, 1);
    EXPECT_TRUE(manager.isNewPlayer);
    EXPECT_EQ(manager.customIDType, Pivra::Utils::PlayFabManager::CustomIDType::DeviceUnion);
    manager.AddEventWhenLoginSuccess([] {});
    manager.AddEventWhenLoginFail([] {});
    EXPECT_EQ(manager.eventsWhenLogInSuccess.size() + manager.eventsWhenLogInFail.size(), 2u);
    // Absent text stays absent rather than turning into empty text.
    EXPECT_EQ(Pivra::Utils::Localization::GetTranslation(std::nullopt), std::nullopt);
    EXPECT_EQ(Pivra::Utils::Localization::GetTranslation("木"), "木");
}

}  // namespace
