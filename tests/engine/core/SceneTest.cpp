// Lifecycle, frame order, destruction, loading and finding in the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Scene;

using Journal = std::vector<std::string>;

// Writes "name:Callback" for every lifecycle call.
struct Recorder : Component {
    // Holds the journal by reference and still writes to it while the scene is torn down, so the
    // journal has to be declared before the scene.
    Recorder(Journal& j, std::string n) : journal(j), name(std::move(n)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const char* what) { journal.push_back(name + ":" + what); }
    Journal& journal;
    std::string name;
};

// Empties the journal and hands back what was in it, so each check sees only the calls since the
// last one. Called without using the result, it throws away entries of no interest.
Journal Take(Journal& j) {
    Journal out;
    out.swap(j);
    return out;
}

constexpr double kFrame = 1.0 / 60.0;

TEST(Scene, LifecycleOfAComponentOnAnActiveObject) {
    Journal j;   // outlives the scene, whose teardown still reports
    Scene scene;
    GameObject& go = scene.CreateObject("A");
    // Awake and OnEnable run inside this call because the object is active; Start waits for the
    // next frame.
    go.AddComponent<Recorder>(j, "a");
    EXPECT_EQ(Take(j), (Journal{"a:Awake", "a:OnEnable"}));

    scene.RunFrame(kFrame);
    EXPECT_EQ(Take(j), (Journal{"a:Start", "a:Update", "a:LateUpdate"}));
    scene.RunFrame(kFrame);
    EXPECT_EQ(Take(j), (Journal{"a:Update", "a:LateUpdate"}));

    go.SetActive(false);
    EXPECT_EQ(Take(j), (Journal{"a:OnDisable"}));
    scene.RunFrame(kFrame);
    EXPECT_TRUE(j.empty()) << "inactive objects get no Update";
    go.SetActive(true);
    EXPECT_EQ(Take(j), (Journal{"a:OnEnable"})) << "Awake and Start run once only";

    scene.Destroy(go);
    EXPECT_TRUE(j.empty()) << "destruction waits for the end of the frame";
    scene.RunFrame(kFrame);
    // The object was active when destroyed, so it is disabled first and only then told of its
    // destruction.
    EXPECT_EQ(Take(j), (Journal{"a:OnDisable", "a:OnDestroy"}));
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST(Scene, ComponentsOnInactiveObjectsWakeWhenTheParentActivates) {
    Journal j;   // outlives the scene, whose teardown still reports
    Scene scene;
    GameObject& parent = scene.CreateObject("P");
    parent.SetActive(false);
    GameObject& child = scene.CreateObject("C", &parent.transform());
    EXPECT_FALSE(child.activeInHierarchy());
    child.AddComponent<Recorder>(j, "c");
    auto& disabled = child.AddComponent<Recorder>(j, "d");
    // It was never enabled, so no OnDisable is reported, as the empty journal after the frame
    // shows.
    disabled.SetEnabled(false);
    scene.RunFrame(kFrame);
    EXPECT_TRUE(j.empty()) << "nothing runs, not even Awake, under an inactive parent";

    parent.SetActive(true);
    // A disabled component is woken but not enabled.
    EXPECT_EQ(Take(j), (Journal{"c:Awake", "c:OnEnable", "d:Awake"}));
    scene.RunFrame(kFrame);
    EXPECT_EQ(Take(j), (Journal{"c:Start", "c:Update", "c:LateUpdate"}));

    // OnEnable runs at once, but the Start still owed comes in the next frame, ahead of the
    // updates.
    disabled.SetEnabled(true);
    EXPECT_EQ(Take(j), (Journal{"d:OnEnable"}));
    scene.RunFrame(kFrame);
    // A frame goes phase by phase and not component by component: both Updates run before the
    // first LateUpdate.
    EXPECT_EQ(Take(j), (Journal{"d:Start", "c:Update", "d:Update", "c:LateUpdate", "d:LateUpdate"}));

    // Start waits while the object is deactivated before its first frame.
    auto& late = child.AddComponent<Recorder>(j, "e");
    // The component has had Awake and OnEnable by now, but no frame has run, so its Start is still
    // owed.
    child.SetActive(false);
    Take(j);
    scene.RunFrame(kFrame);
    EXPECT_TRUE(j.empty());
    child.SetActive(true);
    Take(j);
    scene.RunFrame(kFrame);
    // Start was kept back through the inactive frame and not lost, and it comes before the updates
    // of the older components.
    EXPECT_EQ(j.front(), "e:Start");
    (void)late;
}

// A system that records its hooks, to check where they fall in the frame.
struct FrameSystem : engine::SceneSystem {
    explicit FrameSystem(Journal& j) : journal(j) {}
    void PollInput(Scene&) override { journal.push_back("PollInput"); }
    void FixedStep(Scene&, float dt) override {
        journal.push_back("FixedStep");
        // Kept so that a test can check the step length as well as the number of steps.
        lastDt = dt;
    }
    void Render(Scene&) override { journal.push_back("Render"); }
    // The name is read here, so the object must still be intact when systems hear that it is
    // going.
    void OnObjectDestroyed(GameObject& go) override { journal.push_back("freed:" + go.name()); }
    Journal& journal;
    float lastDt = 0;
};

struct FrameProbe : Recorder {
    using Recorder::Recorder;
    // Replaces the recorder's Start, so it has to write the note itself. The routine runs up to
    // its first wait in here, which puts the NextFrame note into the following frame.
    void Start() override {
        Note("Start");
        StartRoutine(Waits());
    }
    engine::Routine Waits() {
        co_await engine::NextFrame{};
        Note("NextFrame");
        co_await engine::EndOfFrame{};
        Note("EndOfFrame");
    }
};

TEST(Scene, FrameRunsItsStepsInOrder) {
    Journal j;   // outlives the scene, whose teardown still reports
    Scene scene;
    scene.AddSystem(std::make_unique<FrameSystem>(j));
    GameObject& go = scene.CreateObject("Probe");
    go.AddComponent<FrameProbe>(j, "p");
    Take(j);
    // Gets p past its Start and first frame, so that the next frame shows it only being destroyed.
    scene.RunFrame(kFrame);
    Take(j);

    engine::MainThread::Post([&] { j.push_back("Posted"); });
    // Marked between frames, p gets neither Update nor its routine in the next one; its last two
    // callbacks come after Render.
    scene.Destroy(go);
    // Destroying stops the routine: run a second probe to see the routine steps.
    GameObject& other = scene.CreateObject("Other");
    auto& probe = other.AddComponent<FrameProbe>(j, "q");
    (void)probe;
    Take(j);
    scene.RunFrame(kFrame);
    // Posted work comes first and the freeing of objects last. Inside, p is disabled and destroyed
    // before the systems are told, and q has no NextFrame entry because it started its wait in
    // this same frame.
    EXPECT_EQ(Take(j), (Journal{"Posted", "PollInput", "FixedStep", "q:Start", "q:Update", "q:LateUpdate", "Render",
                                "p:OnDisable", "p:OnDestroy", "freed:Probe"}));
    scene.RunFrame(kFrame);
    // The NextFrame wait resumes between Update and LateUpdate, and the EndOfFrame wait set right
    // after it still resumes in the same frame, after Render.
    EXPECT_EQ(Take(j), (Journal{"PollInput", "FixedStep", "q:Update", "q:NextFrame", "q:LateUpdate", "Render",
                                "q:EndOfFrame"}));
}

TEST(Scene, FixedStepsFollowScaledTime) {
    Journal j;   // outlives the scene, whose teardown still reports
    Scene scene;
    auto& sys = scene.AddSystem(std::make_unique<FrameSystem>(j));
    // Counts the steps since the last call and empties the journal, so each number below belongs
    // only to the frames just run.
    auto steps = [&] {
        const Journal got = Take(j);
        return std::count(got.begin(), got.end(), "FixedStep");
    };
    scene.RunFrame(1.0 / 30);
    EXPECT_EQ(steps(), 2);
    EXPECT_FLOAT_EQ(sys.lastDt, 1.0f / 60);
    // Half a step's worth of time gives no step but is not lost: the second half below completes
    // it.
    scene.RunFrame(1.0 / 120);
    EXPECT_EQ(steps(), 0);
    scene.RunFrame(1.0 / 120);
    EXPECT_EQ(steps(), 1);
    // Ten seconds of frames as long as a step. Rounding errors that add up would show here as a
    // missing or doubled step.
    for (int i = 0; i < 600; ++i) scene.RunFrame(1.0 / 60);
    EXPECT_EQ(steps(), 600) << "1/60 s frames give exactly one step each";
    scene.time().SetTimeScale(0);
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(steps(), 0);
    scene.time().SetTimeScale(0.5f);
    scene.RunFrame(1.0 / 60);
    // At half speed two frames bring 1/60 s of game time together, which is one step.
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(scene.GetSystem<FrameSystem>(), &sys);

    // A cap on the game step (the app sets one) bounds the steps after a hitch.
    scene.time().SetTimeScale(1);
    scene.time().SetMaximumDeltaTime(0.1f);
    scene.RunFrame(1.0);
    // The frame of 1 s counts as 0.1 s of game time, so 6 steps run and not 60. The unscaled time
    // still reports the full second.
    EXPECT_EQ(steps(), 6);
    EXPECT_FLOAT_EQ(scene.time().deltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(scene.time().unscaledDeltaTime(), 1.0f);

    // Bad clock input is refused, not applied.
    const double before = scene.time().time();
    scene.RunFrame(-1.0);
    scene.RunFrame(std::nan(""));
    EXPECT_EQ(scene.time().time(), before);
    engine::LogCapture capture;
    scene.time().SetTimeScale(-2);
    // A negative scale ends up as 0, which stops game time instead of running it backwards.
    EXPECT_EQ(scene.time().timeScale(), 0.0f);
    EXPECT_TRUE(capture.Contains("Time scale must be"));
}

// Destroys its victim during Update; the victim comes later in update order.
struct Destroyer : Component {
    GameObject* victim = nullptr;
    bool victimSeenDestroyed = false;
    void Update() override {
        // The pointer is set for one frame only and cleared below, because the object it names is
        // freed when that frame ends.
        if (!victim) return;
        scene().Destroy(*victim);
        scene().Destroy(*victim);   // twice is harmless
        // Reading the victim is still allowed here, since Destroy only marks it until the end of
        // the frame.
        victimSeenDestroyed = victim->destroyed();
        victim = nullptr;
    }
};

TEST(Scene, DestroyIsDeferredToFrameEnd) {
    Journal j;   // outlives the scene, whose teardown still reports
    Scene scene;
    // Made before the victim so that it updates first; otherwise the victim would get one more
    // Update before it is destroyed.
    auto& killer = scene.CreateObject("Killer").AddComponent<Destroyer>();
    GameObject& victim = scene.CreateObject("Victim");
    victim.AddComponent<Recorder>(j, "v");
    GameObject& child = scene.CreateObject("Child", &victim.transform());
    child.AddComponent<Recorder>(j, "c");
    scene.RunFrame(kFrame);
    Take(j);

    killer.victim = &victim;
    scene.RunFrame(kFrame);
    EXPECT_TRUE(killer.victimSeenDestroyed);
    // No Update after being destroyed, then OnDisable/OnDestroy of the whole subtree at the end.
    EXPECT_EQ(Take(j), (Journal{"v:OnDisable", "c:OnDisable", "v:OnDestroy", "c:OnDestroy"}));
    EXPECT_EQ(scene.objectCount(), 1u);
    EXPECT_EQ(scene.Find("Victim"), nullptr);
    EXPECT_EQ(scene.Find("Child"), nullptr);
}

// Makes a new object from OnDestroy and destroys another one: both happen safely.
struct Chain : Component {
    GameObject* next = nullptr;
    void OnDestroy() override {
        // Runs while the scene is already freeing objects, so both the destroy and the create
        // below change the scene in the middle of that work.
        if (next) scene().Destroy(*next);
        scene().CreateObject("Born");
    }
};

TEST(Scene, DestroyFromOnDestroyAndComponentDestroy) {
    Journal j;   // outlives the scene, whose teardown still reports
    Scene scene;
    GameObject& a = scene.CreateObject("A");
    GameObject& b = scene.CreateObject("B");
    a.AddComponent<Chain>().next = &b;
    b.AddComponent<Recorder>(j, "b");
    GameObject& c = scene.CreateObject("C");
    auto& rec = c.AddComponent<Recorder>(j, "c");
    c.AddComponent<Recorder>(j, "c2");
    Take(j);
    scene.Destroy(a);
    c.DestroyComponent(rec);
    // One frame has to be enough: B, destroyed only from A's OnDestroy, is expected to be gone by
    // its end too.
    scene.RunFrame(kFrame);
    const Journal got = Take(j);
    // Looks for single entries instead of comparing the whole journal, so the order of these
    // callbacks is left open.
    EXPECT_NE(std::find(got.begin(), got.end(), "b:OnDestroy"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "c:OnDestroy"), got.end());
    EXPECT_EQ(std::find(got.begin(), got.end(), "c:Update"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "c2:Update"), got.end());
    // Only the destroyed component goes; the object and its other recorder stay and keep updating.
    EXPECT_EQ(c.components().size(), 1u);
    EXPECT_NE(scene.Find("Born"), nullptr);
    EXPECT_EQ(scene.Find("B"), nullptr);
}

// Loads new content from inside Update, as a menu button would.
struct Loader : Component {
    bool armed = false;
    void Update() override {
        if (!armed) return;
        // Cleared before the load so that a loader which survives it does not load again in each
        // later frame.
        armed = false;
        scene().Load([](Scene& s) { s.CreateObject("Level2"); });
    }
};

TEST(Scene, DontDestroyOnLoadKeepsObjectsAcrossLoad) {
    Journal j;   // outlives the scene, whose teardown still reports
    Scene scene;
    GameObject& keeper = scene.CreateObject("Keeper");
    keeper.AddComponent<Recorder>(j, "k");
    GameObject& keptChild = scene.CreateObject("KeptChild", &keeper.transform());
    scene.DontDestroyOnLoad(keptChild);   // a child: its root is kept
    // Added after the recorder, so k has already noted its Update when the load happens.
    auto& loader = keeper.AddComponent<Loader>();
    GameObject& level = scene.CreateObject("Level1");
    level.AddComponent<Recorder>(j, "l");
    scene.CreateObject("Deep", &level.transform()).AddComponent<Recorder>(j, "d");
    scene.RunFrame(kFrame);
    Take(j);

    scene.Load([](Scene& s) { s.CreateObject("Level1b"); });
    // No frame has run since the call: between frames a load frees the old objects at once, with
    // the same order of callbacks as a destroy.
    EXPECT_EQ(Take(j), (Journal{"l:OnDisable", "d:OnDisable", "l:OnDestroy", "d:OnDestroy"}));
    EXPECT_EQ(scene.Find("Level1"), nullptr);
    EXPECT_NE(scene.Find("Level1b"), nullptr);
    EXPECT_EQ(scene.Find("Keeper/KeptChild"), &keptChild);

    loader.armed = true;   // now from inside a frame, while the update list is being walked
    scene.RunFrame(kFrame);
    // The kept object finishes the frame in which the load happened, LateUpdate included.
    EXPECT_EQ(Take(j), (Journal{"k:Update", "k:LateUpdate"}));
    EXPECT_EQ(scene.Find("Level1b"), nullptr);
    EXPECT_NE(scene.Find("Level2"), nullptr);
    // Keeper and Level2 are the roots; with KeptChild below Keeper the scene holds three objects.
    ASSERT_EQ(scene.roots().size(), 2u);
    EXPECT_EQ(scene.roots()[0], &keeper);
    EXPECT_EQ(scene.objectCount(), 3u);
}

TEST(Scene, FindByNameAndPathTagsAndLayers) {
    Scene scene;
    GameObject& canvas = scene.CreateObject("Canvas");
    GameObject& menu = scene.CreateObject("PnlMenu", &canvas.transform());
    // This first Panel has no children. A search that settled on it would miss the Btn under its
    // twin, so a path has to try each sibling of the same name.
    GameObject& first = scene.CreateObject("Panel", &canvas.transform());
    GameObject& second = scene.CreateObject("Panel", &canvas.transform());
    GameObject& play = scene.CreateObject("BtnPlay", &menu.transform());
    GameObject& deep = scene.CreateObject("Btn", &second.transform());
    // Finding by name or path ignores this, while finding by tag skips whatever is inactive in the
    // hierarchy.
    menu.SetActive(false);
    (void)first;

    struct Case {
        const char* query;
        GameObject* expected;
    };
    const Case cases[] = {
        {"Canvas", &canvas},
        {"BtnPlay", &play},                  // by name anywhere, inactive too
        {"Canvas/PnlMenu/BtnPlay", &play},   // full path
        {"PnlMenu/BtnPlay", &play},          // a path may start below the roots
        {"Canvas/Panel/Btn", &deep},         // the second "Panel" holds it
        {"/Canvas/PnlMenu", &menu},
        {"/PnlMenu", nullptr},               // a leading slash means from a root
        {"Canvas/Nope", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(scene.Find(c.query), c.expected) << c.query;
    EXPECT_EQ(play.Path(), "Canvas/PnlMenu/BtnPlay");
    // This path starts below the transform itself, so Canvas is not part of it.
    EXPECT_EQ(canvas.transform().Find("PnlMenu/BtnPlay"), &play.transform());

    play.SetTag("Knife");
    deep.SetTag("Knife");
    // Both buttons carry the tag, but play sits under the inactive menu until the line that
    // activates it.
    EXPECT_EQ(scene.FindWithTag("Knife"), &deep) << "inactive objects are skipped";
    EXPECT_EQ(scene.FindAllWithTag("Knife").size(), 1u);
    menu.SetActive(true);
    EXPECT_EQ(scene.FindAllWithTag("Knife").size(), 2u);
    EXPECT_TRUE(deep.CompareTag("Knife"));
    EXPECT_EQ(canvas.tag(), "Untagged");

    canvas.SetLayerRecursively(5);
    EXPECT_EQ(deep.layer(), 5);
    EXPECT_EQ(play.layer(), 5);
}

TEST(Transform, ReparentingKeepsWorldPoseAndActivation) {
    Scene scene;
    GameObject& a = scene.CreateObject("A");
    GameObject& b = scene.CreateObject("B");
    GameObject& c = scene.CreateObject("C", &a.transform());
    a.transform().SetLocalPosition({1, 2, 3});
    a.transform().SetLocalEulerAngles({0, 90, 0});
    a.transform().SetLocalScale({2, 2, 2});
    c.transform().SetLocalPosition({1, 0, 0});
    // The local point (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and moved by (1, 2,
    // 3), which gives (1, 2, 1).
    const engine::Vec3 world = c.transform().position();
    EXPECT_NEAR(world.x, 1, 1e-5);
    EXPECT_NEAR(world.y, 2, 1e-5);
    EXPECT_NEAR(world.z, 1, 1e-5) << "a quarter turn about y takes +x to -z";

    const auto before = c.transform().version();
    b.transform().SetLocalPosition({-5, 0, 0});
    b.SetActive(false);
    // The default keeps the world pose, so the local values are worked out again for the new
    // parent.
    c.transform().SetParent(&b.transform());
    EXPECT_GT(c.transform().version(), before);
    EXPECT_FALSE(c.activeInHierarchy());
    const engine::Vec3 kept = c.transform().position();
    EXPECT_NEAR(kept.x, world.x, 1e-5);
    EXPECT_NEAR(kept.z, world.z, 1e-5);
    // The new parent is not scaled, so the factor of 2 that used to come from A now has to sit in
    // the child's own scale.
    EXPECT_NEAR(c.transform().lossyScale().x, 2, 1e-5);

    const auto v = c.transform().version();
    b.transform().SetLocalPosition({0, 0, 0});
    EXPECT_GT(c.transform().version(), v) << "a parent's move changes the child's version";
    // B goes from -5 to 0 along x and takes the child with it, 5 to the right.
    EXPECT_NEAR(c.transform().position().x, world.x + 5, 1e-5);

    c.transform().SetParent(nullptr, false);
    // The child's own active flag was never cleared; only B held it inactive, so leaving B is
    // enough to wake it.
    EXPECT_TRUE(c.activeInHierarchy());
    EXPECT_EQ(scene.roots().back(), &c);
}

}  // namespace
