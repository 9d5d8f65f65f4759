// The app shell and the automation, in process: a small test scene run headless with
// --fixed-step and driven by scripts.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>   // pushes the window events a desktop would send

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/StateRegistry.h"
#include "engine/platform/app/App.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiCollider.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

using namespace engine;
using nlohmann::json;

namespace {

// What the probe saw; outlives the scene, so OnApplicationQuit is recorded too.
struct ProbeLog {
    std::vector<double> updateTimes;       // game time in each Update
    // Filled in the same Update as updateTimes, so the same index in both lists means the same
    // frame.
    std::vector<double> updateRealTimes;
    std::vector<std::string> events;       // "pause 1", "pause 0", "quit", "down x,y", "back"
};

// Records what a component of the scene sees, frame by frame.
struct Probe : Component {
    // The probe keeps references to the log's vectors, not copies. The log must therefore outlive
    // the component, which lets OnApplicationQuit still write to it while the scene is shutting
    // down.
    explicit Probe(ProbeLog& log) : updateTimes(log.updateTimes), updateRealTimes(log.updateRealTimes), events(log.events) {}
    std::vector<double>& updateTimes;
    std::vector<double>& updateRealTimes;
    std::vector<std::string>& events;
    // Runs last in Update, after this frame's times and input are recorded. An SDL event pushed
    // from here can thus show up in the log no earlier than the next frame.
    std::function<void(Probe&)> onUpdate;
    void Update() override {
        updateTimes.push_back(time().time());
        updateRealTimes.push_back(time().realtimeSinceStartup());
        const Input& in = Input::Current();
        // Canvas coordinates are cut to whole numbers towards zero, so a tap at -100, 250.5 is
        // logged as "down -100,250".
        if (in.pointerDown())
            events.push_back("down " + std::to_string(int(in.pointerCanvas().x)) + "," +
                             std::to_string(int(in.pointerCanvas().y)));
        if (in.backPressed()) events.push_back("back");
        if (onUpdate) onUpdate(*this);
    }
    void OnApplicationPause(bool paused) override { events.push_back(paused ? "pause 1" : "pause 0"); }
    void OnApplicationQuit() override { events.push_back("quit"); }
};

// The scene's objects, read back after a run.
struct TestScene {
    // Probe and status point into the scene of the current run. After AppRun::Run returns, read
    // results from log, clicks and randomHashAtBuild instead.
    Probe* probe = nullptr;
    Label* status = nullptr;
    int clicks = 0;
    std::uint64_t randomHashAtBuild = 0;
    ProbeLog log;

    // Called once for each run. It resets the log and the click count, so one fixture can run many
    // scripts in a row without results carrying over.
    bool Build(Scene& scene) {
        scene.AddSystem(std::make_unique<UiSystem>(scene));
        // Taken before any object is created, so nothing the objects do can have drawn from the
        // generator. That makes it comparable with a fresh Random of the same seed.
        randomHashAtBuild = scene.random().StateHash();
        log = {};
        clicks = 0;
        probe = &scene.CreateObject("Probe").AddComponent<Probe>(log);

        GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& menu = scene.CreateObject("PnlMenu", &canvas.transform());
        menu.AddComponent<Panel>();
        status = &scene.CreateObject("TxtStatus", &menu.transform()).AddComponent<Label>("ready");

        // The click handler outlives this lambda. It copies the name pointer, not the text, so
        // callers must pass string literals; it reaches clicks and status through this.
        auto addButton = [&](const char* name, Transform& parent, Vec3 at) -> GameObject& {
            GameObject& b = scene.CreateObject(name, &parent);
            b.transform().SetLocalPosition(at);
            b.AddComponent<Widget>().SetSize({200, 100});
            b.AddComponent<UiCollider>();
            b.AddComponent<Button>([this, name] {
                ++clicks;
                status->SetText(std::string("clicked ") + name);
            });
            return b;
        };
        addButton("BtnPlay", menu.transform(), {0, -200, 0});
        GameObject& dialog = scene.CreateObject("PnlDialog", &canvas.transform());
        dialog.AddComponent<Panel>(100);
        addButton("BtnPlay", dialog.transform(), {0, 300, 0});   // same name, another path
        // With the dialog inactive, the bare name BtnPlay resolves to the menu's button, the full
        // path to this one is refused as inactive, and the state's panels list holds just PnlMenu.
        dialog.SetActive(false);
        GameObject& locked = addButton("BtnLocked", menu.transform(), {0, 200, 0});
        // Active but disabled, so that a click is refused as "not clickable" and not as
        // "inactive".
        locked.GetComponent<Button>()->SetIsEnabled(false);

        // The function is called again for each state line, so clicks reads 1 and then 2 in a
        // script that clicks twice. It returns JSON text, which appears in the line as a nested
        // object.
        AddStateMember(scene, "game", [this] { return "{\"mode\":\"Normal\",\"clicks\":" + std::to_string(clicks) + "}"; });
        // Text that does not parse must become null under its key and leave the rest of the state
        // line valid.
        AddStateMember(scene, "broken", [] { return std::string("{not json"); });
        Prefs::SetInt("Coin", 25);
        Prefs::SetFloat("Volume", 0.1f);
        Prefs::SetString("Name", "knife \"one\"");
        return true;
    }
};

// The outcome of one run. States holds the parsed lines of out, in order; exitCode stays -1 until
// App::Run has returned.
struct RunResult {
    int exitCode = -1;
    std::string out, err;
    std::vector<json> states;
};

class AppRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's preferences. Anything left under the same name is removed before the run.
        dir_ = std::filesystem::temp_directory_path() /
               ("wg-app-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        options.video = VideoMode::Headless;
        options.fixedStep = true;
        options.dataDir = dir_.string();
        options.seed = 42;
        options.seedGiven = true;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs the scene once in a new App, which is gone when this returns. A script ends the run
    // when its lines are used up; with an empty script none is set, so the caller must limit the
    // run another way, such as options.frames.
    RunResult Run(const std::string& script, const std::function<void(Probe&)>& onUpdate = {}) {
        App app(options);
        std::ostringstream out, err;
        app.SetOutput(out);
        app.SetErrorOutput(err);
        if (!script.empty()) app.SetScript(std::make_unique<std::istringstream>(script));
        RunResult r;
        r.exitCode = app.Run([&](Scene& s, const AppOptions&) {
            const bool ok = scene.Build(s);
            // The hook can be attached only after Build, which creates the probe. It is in place
            // before the first Update.
            scene.probe->onUpdate = onUpdate;
            return ok;
        });
        r.out = out.str();
        r.err = err.str();
        std::istringstream lines(r.out);
        // Standard output may carry nothing but state lines: json::parse throws on anything else,
        // which fails the test.
        for (std::string line; std::getline(lines, line);) r.states.push_back(json::parse(line));
        return r;
    }

    AppOptions options;
    TestScene scene;
    std::filesystem::path dir_;
};

}  // namespace

TEST_F(AppRun, FixedStepFramesAdvanceExactlyOneSixtieth) {
    const RunResult r = Run("frames 5\nstate\nwait 0.5\nstate\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_EQ(r.states[0]["frame"], 5);
    EXPECT_NEAR(r.states[0]["time"].get<double>(), 5.0 / 60, 1e-9);
    EXPECT_NEAR(r.states[0]["realTime"].get<double>(), 5.0 / 60, 1e-9);
    EXPECT_EQ(r.states[1]["frame"], 35) << "wait 0.5 is 30 frames of 1/60 s";
    ASSERT_EQ(scene.log.updateTimes.size(), 35u);
    for (std::size_t n = 0; n < scene.log.updateTimes.size(); ++n) {
        // The clock moves before Update runs, so the first entry is already 1/60 s and the last,
        // at index 34, is 35/60 s.
        EXPECT_NEAR(scene.log.updateTimes[n], double(n + 1) / 60, 1e-9) << "frame " << n;
        EXPECT_NEAR(scene.log.updateRealTimes[n], double(n + 1) / 60, 1e-9) << "frame " << n;
    }
}

TEST_F(AppRun, FramesOptionQuitsAfterNFramesAndSeedSeedsTheScene) {
    options.frames = 7;
    const RunResult r = Run("");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(scene.log.updateTimes.size(), 7u);
    EXPECT_EQ(scene.randomHashAtBuild, Random(42).StateHash());
    EXPECT_FALSE(Prefs::IsOpen()) << "a clean exit closes the preferences store";
    EXPECT_TRUE(std::filesystem::exists(dir_ / "data")) << "preferences live under --data-dir";
}

TEST_F(AppRun, ClickByNameAndPathRunsTheHandlerThroughThePointer) {
    const RunResult r = Run(
        "# a comment line\n"
        "click BtnPlay   # the active one of two objects named BtnPlay\n"
        "state\n"
        "click Canvas/PnlMenu/BtnPlay\n"
        "state\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_EQ(r.states[0]["labels"]["TxtStatus"], "clicked BtnPlay");
    EXPECT_EQ(r.states[0]["game"]["clicks"], 1);
    EXPECT_EQ(r.states[1]["game"]["clicks"], 2);
    EXPECT_EQ(r.states[0]["frame"], 2) << "a click is a press frame and a release frame";
    ASSERT_GE(scene.log.events.size(), 1u);
    // The point is BtnPlay's own position: its parents sit at the origin, so local 0, -200 is also
    // its place on the canvas.
    EXPECT_EQ(scene.log.events[0], "down 0,-200") << "the press went through Input like a player's";
}

TEST_F(AppRun, CommandsThatCannotRunStopTheScriptWithTheLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"frames 1\nclick BtnNothing\nstate\n", "line 2: no button named \"BtnNothing\""},
        {"click Canvas/PnlDialog/BtnPlay\n", "line 1: button \"Canvas/PnlDialog/BtnPlay\" is inactive"},
        {"\n\nclick BtnLocked\n", "line 3: button \"BtnLocked\" is not clickable"},
        {"wait soon\n", "line 1: bad number \"soon\""},
        {"frames -3\n", "line 1: bad number \"-3\""},
        {"tap 10\n", "line 1: tap takes no point or X Y"},
        {"tap 1 y\n", "line 1: bad number \"y\""},
        {"key home\n", "line 1: unknown key \"home\""},
        {"drag 1 2 3\n", "line 1: drag needs X1 Y1 X2 Y2 [FRAMES]"},
        {"drag 1 2 3 z\n", "line 1: bad number \"z\""},
        {"drag 0 0 10 10 0\n", "line 1: bad frame count \"0\" (1 to 600)"},
        {"jump\n", "line 1: unknown command \"jump\""},
        {"screenshot a.png\n", "line 1: screenshot needs a rendered frame"},
    };
    for (const Case& c : cases) {
        const RunResult r = Run(c.script);
        EXPECT_EQ(r.exitCode, 1) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "got: " << r.err;
        // In the first case a state command follows the bad line; an empty list shows that the
        // script stopped there.
        EXPECT_TRUE(r.states.empty()) << c.script;
        EXPECT_EQ(scene.clicks, 0);
    }
}

TEST_F(AppRun, StateLineCarriesEveryKey) {
    const RunResult r = Run("frames 1\nstate\nquit\nstate\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.states.size(), 1u) << "nothing runs after quit";
    const json& s = r.states[0];
    for (const char* key : {"frame", "time", "realTime", "panels", "labels", "prefs", "toasts", "log", "game"})
        EXPECT_TRUE(s.contains(key)) << key;
    EXPECT_EQ(s["panels"], json::array({"PnlMenu"}));
    EXPECT_EQ(s["prefs"]["Coin"], 25);
    // The stored value is 0.1f, which widened to double is about 0.1000000015 and would not equal
    // 0.1. The match needs the state to write the float in its short decimal form.
    EXPECT_EQ(s["prefs"]["Volume"], 0.1);
    EXPECT_EQ(s["prefs"]["Name"], "knife \"one\"");
    EXPECT_EQ(s["game"]["mode"], "Normal");
    EXPECT_TRUE(s["broken"].is_null());
    EXPECT_TRUE(s["toasts"].is_array());
    ASSERT_TRUE(s["log"].is_array());
    EXPECT_LE(s["log"].size(), 50u);
    EXPECT_EQ(scene.log.events.back(), "quit") << "quit sends OnApplicationQuit";
}

TEST_F(AppRun, TapKeyBackAndToastsReachTheSceneAndTheState) {
    const RunResult r = Run("tap\ntap -100 250.5\nkey back\nstate\n", [](Probe& p) {
        // The first Update sees a frame count of 0, so the toast is shown once.
        if (p.time().frameCount() == 0) PlatformServices::Current().ShowToast("Rewarded");
    });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The script has no quit command: running out of lines also sends OnApplicationQuit.
    EXPECT_EQ(scene.log.events, (std::vector<std::string>{"down 0,0", "down -100,250", "back", "quit"}));
    ASSERT_EQ(r.states.size(), 1u);
    EXPECT_EQ(r.states[0]["toasts"], json::array({"Rewarded"}));
    // Three input commands take six frames, which fits a press frame and a release frame for each.
    EXPECT_EQ(r.states[0]["frame"], 6);
}

TEST_F(AppRun, FocusAndMinimisePauseAndResumeAndWindowCloseQuits) {
    // The events a desktop sends, pushed into SDL's queue as the window system would.
    auto push = [](Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        // SDL copies the event into its queue, so the local may go out of scope.
        SDL_PushEvent(&e);
    };
    // The app stays paused while focus is lost or the window is minimised, and resumes when
    // neither holds. Update keeps running meanwhile, which this hook relies on to push the later
    // events.
    const RunResult r = Run("frames 100\n", [&](Probe& p) {
        switch (p.time().frameCount()) {
        case 1: push(SDL_WINDOWEVENT_FOCUS_LOST); break;
        case 2: push(SDL_WINDOWEVENT_MINIMIZED); break;     // still paused: no second pause
        case 3: push(SDL_WINDOWEVENT_RESTORED); break;      // focus still lost
        case 4: push(SDL_WINDOWEVENT_FOCUS_GAINED); break;
        case 6: {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            break;
        }
        default: break;
        }
    });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(scene.log.events, (std::vector<std::string>{"pause 1", "pause 0", "quit"}));
    // Frame counts 0 to 6 make seven updates; the quit is pushed during the last of them.
    EXPECT_EQ(scene.log.updateTimes.size(), 7u) << "the quit event ends the run before the next frame";
}

TEST_F(AppRun, QuitRequestAndBuilderFailure) {
    RunResult r = Run("frames 100\n", [](Probe& p) {
        // The frame that asks to quit is finished, and no other follows: counts 0, 1 and 2 give
        // three updates, far short of the script's 100.
        if (p.time().frameCount() == 2) PlatformServices::Current().Quit();
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(scene.log.updateTimes.size(), 3u);
    EXPECT_EQ(scene.log.events.back(), "quit");

    App app(options);
    std::ostringstream err;
    app.SetErrorOutput(err);
    // A builder that returns false ends the run with exit code 1 and a message, and the
    // preferences store is closed on this path too.
    EXPECT_EQ(app.Run([](Scene&, const AppOptions&) { return false; }), 1);
    EXPECT_NE(err.str().find("could not start"), std::string::npos);
    EXPECT_FALSE(Prefs::IsOpen());
}

TEST_F(AppRun, SdlEventsFeedTheSameInputAsAutomation) {
    // Mouse, touch and keys as the desktop delivers them; the app maps window pixels onto the
    // canvas (540 × 960 shows the 720 × 1280 canvas at 0.75).
    auto mouse = [](Uint32 type, int x, int y) {
        // Mouse positions are window pixels from the top left. Pixel 135, 240 divided by 0.75 is
        // 180, 320 on the canvas; measured from its centre with y up, that is 180 - 360 = -180 and
        // 640 - 320 = 320.
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    };
    auto key = [](Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    };
    // Touch positions are fractions of the window, not pixels: 0.75 × 720 - 360 = 180 and 640 -
    // 0.25 × 1280 = 320.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    };
    const RunResult r = Run("frames 20\n", [&](Probe& p) {
        switch (p.time().frameCount()) {
        case 1: mouse(SDL_MOUSEBUTTONDOWN, 135, 240); break;
        case 2: mouse(SDL_MOUSEBUTTONUP, 135, 240); break;
        case 3: key(SDL_KEYDOWN, SDLK_SPACE); break;        // taps where the pointer is
        case 4: key(SDL_KEYUP, SDLK_SPACE); break;
        // Press and release arrive together here, and the press must still be seen as one "back".
        case 5: key(SDL_KEYDOWN, SDLK_ESCAPE); key(SDL_KEYUP, SDLK_ESCAPE); break;
        case 7: key(SDL_KEYDOWN, SDLK_AC_BACK); key(SDL_KEYUP, SDLK_AC_BACK); break;
        // Both fingers go down in the same frame. If the second were followed too, the log would
        // hold an extra press near -288, 512.
        case 9: finger(SDL_FINGERDOWN, 5, 0.75f, 0.25f); finger(SDL_FINGERDOWN, 6, 0.1f, 0.1f); break;
        case 10: finger(SDL_FINGERUP, 6, 0.1f, 0.1f); finger(SDL_FINGERUP, 5, 0.75f, 0.25f); break;
        // Return presses at the pointer's last place, where the first finger was lifted, so the
        // log shows 180,320 a second time.
        case 12: key(SDL_KEYDOWN, SDLK_RETURN); break;
        default: break;
        }
    });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(scene.log.events, (std::vector<std::string>{"down -180,320", "down -180,320", "back", "back",
                                                          "down 180,320", "down 180,320", "quit"}))
        << "the second finger is ignored while the first is down";
}
