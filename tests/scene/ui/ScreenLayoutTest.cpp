// Screens as data: the layout reader refuses bad files with an error naming the file and the
// JSON path, never crashes on mangled input, builds what a layout says with buttons bound by
// handler name, and the shipped screens read back the way the game binds them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/storage/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiCollider.h"
#include "gameplay/GameFixture.h"
#include "scene/Hud.h"
#include "scene/ui/FitWidth.h"
#include "scene/ui/ScreenBuilder.h"
#include "scene/ui/ScreenLayout.h"

namespace scene::ui {
namespace {

// A small theme with each form the layouts below refer to: a colour as hex text, a colour as a
// list with alpha, and a named curve. The assertions that stop a test need a function returning
// void, so a failed parse is recorded here and an empty theme returned, and value() is not called
// on an error.
Theme TestTheme() {
    auto theme = ParseTheme(R"({"colors": {"accent": "#ff8a00", "dim": [0, 0, 0, 0.5]},
                                "curves": {"bump": [[0, 0, 0, 6], [0.3, 1, 0, 0], [1, 0, 0, 0]]}})",
                            "theme.json");
    EXPECT_TRUE(theme.ok()) << theme.error();
    return theme.ok() ? theme.value() : Theme{};
}

/// `body` as the one object of a screen.
std::string One(const std::string& body) { return R"({"objects": [)" + body + "]}"; }

TEST(ScreenLayout, BadLayoutsAreRefusedNamingFileAndPath) {
    const Theme theme = TestTheme();
    struct Case { std::string text; std::string expected; };
    // Far beyond the 24 levels allowed, so the reader has to stop by its own count instead of
    // following the nesting down.
    const std::string deep(5000, '[');
    // Most texts break one rule and give the path of the spot. 1e999 does not fit a double, so
    // that case asks for no more than the file name. The size cases lie just past a limit or well
    // past it: 300 letters against 256 bytes, and 600 * 1024 = 614400 spaces against 524288. In
    // the nested repeat each count of 100 is allowed alone, but together they make 100 + 100 * 100
    // = 10100 objects against 2000.
    const Case cases[] = {
        {"", "t.json: "},
        {"[1, 2]", "t.json: must be a JSON object"},
        {R"({"objects": [], "extra": 1})", "t.json: (top): unknown key \"extra\""},
        {R"({"objects": []})", "t.json: objects: must be a non-empty list"},
        {One(R"({"pos": [0, 0]})"), "objects[0].name: must be a text"},
        {One(R"({"name": ""})"), "objects[0].name: must not be empty"},
        {One(R"({"name": "A", "colour": "#fff"})"), "objects[0]: unknown key \"colour\""},
        {One(R"({"name": "A", "label": {"fontSize": "big"}})"), "objects[0].label.fontSize: must be a number from 1 to 512"},
        {One(R"({"name": "A", "label": {"fontSize": 1e999}})"), "t.json: "},
        {One(R"({"name": "A", "label": {"fontSize": 9000}})"), "objects[0].label.fontSize: must be a number"},
        {One(R"({"name": "A", "label": {}, "sprite": {"name": "x"}})"), "objects[0]: has both a label and a sprite"},
        {One(R"({"name": "A", "picture": true, "label": {}})"), "objects[0]: has a picture and another widget"},
        {One(R"({"name": "A", "picture": false})"), "objects[0].picture: must be true"},
        {One(R"({"name": "A", "size": [1, 1], "color": "teal"})"), "objects[0].color: names no colour of the theme: \"teal\""},
        {One(R"({"name": "A", "size": [1, 1], "color": "#12345"})"), "objects[0].color: must be a colour"},
        {One(R"({"name": "A", "size": [1, 1], "color": [2, 0, 0]})"), "objects[0].color[0]: must be a number from 0 to 1"},
        {One(R"({"name": "A", "depth": 3})"), "objects[0].depth: needs a widget"},
        {One(R"({"name": "A", "pos": [1]})"), "objects[0].pos: must be [x, y] or [x, y, z]"},
        {One(R"({"name": "A", "anchor": ["left", "middle"]})"), "objects[0].anchor[1]: must be one of none, bottom, top, stretch"},
        {One(R"({"name": "A", "sprite": {"name": "x", "type": "tiled"}})"), "objects[0].sprite.type: must be one of simple, sliced, filled"},
        {One(R"({"name": "A", "tweens": [{"type": "wobble"}]})"), "objects[0].tweens[0].type: must be one of position"},
        {One(R"({"name": "A", "tweens": [{"type": "scale", "curve": "wiggle"}]})"), "objects[0].tweens[0].curve: names no curve: \"wiggle\""},
        {One(R"({"name": "A", "tweens": [{"type": "scale", "curve": [[0.5, 0, 0, 0], [0.2, 1, 0, 0]]}]})"), "objects[0].tweens[0].curve[1][0]: key times must rise"},
        {One(R"({"name": "A", "tweens": [{"type": "letters", "from": [0, 0]}]})"), "objects[0].tweens[0].from: is not used by a letters tween"},
        {One(R"({"name": "A", "tweens": [{"type": "scale", "duration": -1}]})"), "objects[0].tweens[0].duration: must be a number from 0 to 600"},
        {One(R"({"name": "A", "repeat": {"count": 3}})"), "objects[0].name: must hold {i}"},
        {One(R"({"name": "A{i}", "repeat": {"count": 1000}})"), "objects[0].repeat.count: must be a whole number from 1 to 100"},
        {One(R"({"name": "A", "panel": 1.5})"), "objects[0].panel: must be a whole number"},
        {One(R"({"name": "A", "button": ""})"), "objects[0].button: must not be empty"},
        {One(R"({"name": "A", "fitWidth": 100})"), "objects[0].fitWidth: needs a widget"},
        {One(R"({"name": "A", "size": [1, 1], "fitWidth": 100})"), "objects[0].fitWidth: fits labels only"},
        {One(R"({"name": "A", "children": [{"name": "B", "grid": {"cell": [1, 1], "arrangement": "diagonal"}}]})"),
         "objects[0].children[0].grid.arrangement: must be one of horizontal, vertical"},
        {One(R"({"name": "A", "label": {"text": ")" + std::string(300, 'x') + R"("}})"), "objects[0].label.text: is longer than 256 bytes"},
        {"{\"objects\": " + deep + std::string(5000, ']') + "}", "t.json: nested deeper than 24 levels"},
        {One(R"({"name": "A{i}", "repeat": {"count": 100}, "children": [{"name": "B{i}", "repeat": {"count": 100}}]})"),
         "the screen holds more than 2000 objects"},
        {std::string(600 * 1024, ' ') + "{}", "t.json: larger than 524288 bytes"},
    };
    for (const Case& c : cases) {
        // Cut short because some of the texts run to thousands of characters.
        SCOPED_TRACE(c.text.substr(0, 120));
        auto layout = ParseScreenLayout(c.text, "t.json", theme);
        ASSERT_FALSE(layout.ok());
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with the file name, not merely hold it.
        EXPECT_EQ(layout.error().rfind("t.json: ", 0), 0u) << layout.error();
        EXPECT_NE(layout.error().find(c.expected), std::string::npos) << layout.error();
    }
}

TEST(ScreenLayout, BadThemesAreRefusedAndMissingColoursNamed) {
    struct Case { const char* text; const char* expected; };
    // A curve with a single key is refused like a misspelt name, and a size may not be negative.
    const Case cases[] = {
        {R"({"colors": [1]})", "theme.json: colors: must be an object of colour names"},
        {R"({"colors": {"accent": "orange"}})", "theme.json: colors.accent: must be a colour"},
        {R"({"colors": {}, "curves": {"bump": [[0, 0, 0, 0]]}})", "theme.json: curves.bump: must be a curve name or a list"},
        {R"({"colors": {}, "fonts": {}})", "theme.json: (top): unknown key \"fonts\""},
        {R"({"colors": {}, "sizes": {"focusRingGap": -3}})", "theme.json: sizes.focusRingGap"},
        {R"({"colors": {}, "sizes": [6]})", "theme.json: sizes: must be an object of size names"},
    };
    for (const Case& c : cases) {
        auto theme = ParseTheme(c.text, "theme.json");
        ASSERT_FALSE(theme.ok()) << c.text;
        EXPECT_NE(theme.error().find(c.expected), std::string::npos) << theme.error();
    }
    const Theme theme = TestTheme();
    EXPECT_TRUE(theme.Require({"accent", "dim"}).ok());
    // The colour that is present goes unmentioned; the message names the missing one and the file
    // it should be in.
    EXPECT_EQ(theme.Require({"accent", "bossRed"}).error(), "theme.json: colors: the colour \"bossRed\" is missing");
    auto sized = ParseTheme(R"({"colors": {}, "sizes": {"focusRingThickness": 6}})", "theme.json");
    ASSERT_TRUE(sized.ok()) << sized.error();
    // The second argument is the fallback: the theme's 6 wins over 1 here, and the next line gets
    // its own 4 back.
    EXPECT_EQ(sized.value().Size("focusRingThickness", 1), 6);
    EXPECT_EQ(sized.value().Size("focusRingGap", 4), 4) << "a size the theme lacks falls back";
}

TEST(ScreenLayout, MangledShippedScreensNeverCrashTheReader) {
    const std::filesystem::path ui = std::filesystem::path(gameplay::testing::GameAssetsDir()) / "ui";
    auto theme = LoadTheme(ui / "theme.json");
    ASSERT_TRUE(theme.ok()) << theme.error();
    // The fixed seed gives the same edits on each run, so a crash can be repeated. The standard
    // fixes the output of mt19937, and plain remainders are used because the library's
    // distributions may differ between platforms.
    std::mt19937 rng(20261225);
    // Drawn from JSON's own characters, so many edits get past the first look at the text and
    // reach the deeper checks.
    const char alphabet[] = "{}[]\",:0123456789.-eE truefalsnul#{i}";
    for (const char* file : kScreenFiles) {
        auto text = engine::Files::ReadAllText(ui / file);
        ASSERT_TRUE(text.ok()) << text.error();
        for (int round = 0; round < 150; ++round) {
            std::string mangled = *text;
            const int edits = 1 + int(rng() % 6);
            // Erasing can use up the whole text, and a remainder by a size of zero would be
            // undefined, so the loop stops then.
            for (int e = 0; e < edits && !mangled.empty(); ++e) {
                const std::size_t at = rng() % mangled.size();
                switch (rng() % 3) {
                // The size of the array includes the closing zero byte; taking one off keeps it
                // out of the text.
                case 0: mangled[at] = alphabet[rng() % (sizeof alphabet - 1)]; break;
                // Removes one to eight characters; erase stops at the end of the string when fewer
                // are left.
                case 1: mangled.erase(at, 1 + rng() % 8); break;
                default: mangled.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]); break;
                }
            }
            auto layout = ParseScreenLayout(mangled, file, *theme);
            // Some edits leave a valid layout, for example a changed digit, so both outcomes are
            // accepted. Only the form of the error is checked; the rest of the test is that the
            // reader returns at all.
            if (!layout.ok()) {
                EXPECT_EQ(layout.error().rfind(std::string(file) + ": ", 0), 0u) << layout.error();
            }
        }
    }
}

TEST(ScreenLayout, BuildsWhatTheLayoutSaysAndBindsButtonsByHandlerName) {
    const Theme theme = TestTheme();
    // One closed panel with four children, each for another part of the builder: a plain sprite, a
    // button with a label inside, a grid filled by a repeat, and a label with a width limit and
    // two tweens. The theme supplies the colours "accent" and "dim" and the curve "bump" by name.
    auto layout = ParseScreenLayout(One(R"({
        "name": "PnlTest", "panel": 40, "active": false,
        "children": [
          {"name": "Dim", "size": [100, 50], "color": "dim", "depth": -5, "sprite": {"name": "white"}, "hit": true},
          {"name": "BtnGo", "pos": [10, -20, 0], "rotation": 12, "size": [200, 80], "color": "accent", "depth": 5,
           "anchor": ["left", "top"], "sprite": {"name": "pill", "type": "sliced"}, "button": "Go",
           "children": [{"name": "Text", "label": {"term": "Continue", "fontSize": 40, "bold": true}, "depth": 7}]},
          {"name": "Bar", "pos": [0, 45], "grid": {"cell": [40, 70], "arrangement": "vertical", "pivot": [0, 0]},
           "children": [{"name": "Cell{i}", "repeat": {"count": 3, "step": [0, -70]}, "active": false,
                         "size": [24, 80], "sprite": {"name": "knife_icon"}}]},
          {"name": "TxtLong", "fitWidth": 50, "label": {"text": "a rather long text", "fontSize": 30},
           "tweens": [{"type": "scale", "from": [1, 1], "to": [1.7, 1.7, 1], "duration": 0.25, "curve": "bump"},
                      {"type": "position", "from": [0, 486], "to": [0, 506], "duration": 1.6, "style": "pingPong",
                       "curve": "easeInOut", "play": true}]}
        ]})"),
                                    "test.json", theme);
    ASSERT_TRUE(layout.ok()) << layout.error();
    ASSERT_NE(layout->Find("Cell2"), nullptr);
    // The repeat counts from 0 and moves each copy by one step, so Cell2 sits at 2 * -70 = -140.
    EXPECT_FLOAT_EQ(layout->Find("Cell2")->pos.y, -140.0f);

    engine::Scene scene;
    engine::GameObject& canvas = scene.CreateObject("UI");
    int clicks = 0;
    engine::UiActions actions;
    actions.Add({{"Go", [&clicks] { ++clicks; }}});

    engine::UiActions none;
    ScreenObjects refused;
    // The handler names have to be checked before the first object is made: the button is the
    // panel's second child, yet the panel itself must not be left behind under the canvas.
    auto missing = refused.Build(scene, canvas.transform(), *layout, none);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "test.json: objects[0].children[1].button: no handler \"Go\" is bound for this screen");
    EXPECT_EQ(canvas.transform().childCount(), 0u) << "a refused screen built objects";

    ScreenObjects screen;
    // The same layout and canvas serve again after the refusal, now with the handler bound.
    ASSERT_TRUE(screen.Build(scene, canvas.transform(), *layout, actions).ok());
    engine::GameObject* panel = screen.Find("PnlTest");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());
    ASSERT_NE(panel->GetComponent<engine::Panel>(), nullptr);
    EXPECT_EQ(panel->GetComponent<engine::Panel>()->depth(), 40);
    EXPECT_EQ(panel->GetComponent<engine::Widget>()->size(), engine::Vec2(0, 0));

    auto* button = screen.Get<engine::Button>("BtnGo");
    auto* pill = screen.Get<engine::Sprite>("BtnGo");
    // The "button" key brings two components, the button and the collider that receives the
    // pointer; the sprite comes from its own key on the same object.
    ASSERT_TRUE(button && pill && screen.Get<engine::UiCollider>("BtnGo"));
    EXPECT_EQ(pill->spriteName(), "pill");
    EXPECT_EQ(pill->type(), engine::SpriteType::Sliced);
    // The layout says "accent", which the theme resolves to #ff8a00.
    EXPECT_EQ(pill->color(), engine::Color::Hex(0xff8a00));
    EXPECT_EQ(pill->depth(), 5);
    EXPECT_EQ(pill->anchorX(), engine::AnchorX::Left);
    EXPECT_EQ(pill->anchorY(), engine::AnchorY::Top);
    EXPECT_EQ(pill->transform().localPosition(), engine::Vec3(10, -20, 0));
    EXPECT_NEAR(pill->transform().localEulerAngles().z, 12.0f, 1e-3f);
    // The button's own object is active; it is the closed panel above it that must hold the click
    // back. Opening the panel is enough to let the next click reach the handler.
    button->Click();
    EXPECT_EQ(clicks, 0) << "a button of a closed panel clicked";
    panel->SetActive(true);
    button->Click();
    EXPECT_EQ(clicks, 1);
    auto* text = screen.Get<engine::Label>("Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->term(), "Continue");
    EXPECT_TRUE(text->bold());
    EXPECT_FLOAT_EQ(text->fontSize(), 40);

    engine::GameObject* bar = screen.Find("Bar");
    ASSERT_TRUE(bar && bar->GetComponent<engine::Grid>());
    // The three cells count as children although the layout makes them inactive.
    EXPECT_EQ(bar->transform().childCount(), 3u);
    EXPECT_EQ(bar->GetComponent<engine::Grid>()->pivot(), engine::Vec2(0, 0));

    engine::GameObject* longText = screen.Find("TxtLong");
    ASSERT_NE(longText, nullptr);
    auto* fit = longText->GetComponent<FitWidth>();
    // The width limit must point at the label on its own object, since that is the text it has to
    // fit.
    ASSERT_TRUE(fit && fit->label == longText->GetComponent<engine::Label>());
    auto* pulse = longText->GetComponent<engine::TweenScale>();
    auto* bob = longText->GetComponent<engine::TweenPosition>();
    ASSERT_TRUE(pulse && bob);
    EXPECT_FALSE(pulse->enabled()) << "a tween waits for code unless it plays";
    // The layout gives two numbers, and the missing third becomes 1 for a scale, so depth is not
    // flattened to 0. A position written with two numbers gets 0 there instead.
    EXPECT_EQ(pulse->from, engine::Vec3(1, 1, 1));
    EXPECT_EQ(pulse->to, engine::Vec3(1.7f, 1.7f, 1));
    // The theme's "bump" has a key at time 0.3 with value 1, so this shows that the name was
    // resolved to that curve.
    EXPECT_FLOAT_EQ(pulse->curve.Evaluate(0.3f), 1.0f);
    EXPECT_TRUE(bob->enabled());
    EXPECT_EQ(bob->style, engine::TweenStyle::PingPong);

    // A template copied at run time: each copy a whole object with its children and button.
    const LayoutNode* go = layout->Find("BtnGo");
    ASSERT_NE(go, nullptr);
    engine::GameObject& row = scene.CreateObject("Row", &canvas.transform());
    for (int i = 0; i < 3; ++i) {
        // The copies go under a row outside the panel, and each has one child, the button's label.
        auto copy = screen.BuildOne(scene, row.transform(), *layout, *go, actions);
        ASSERT_TRUE(copy.ok()) << copy.error();
        ASSERT_NE(copy.value()->GetComponent<engine::Button>(), nullptr);
        EXPECT_EQ(copy.value()->transform().childCount(), 1u);
    }
    EXPECT_EQ(row.transform().childCount(), 3u);
    // Three more objects of this name now exist, so a lookup by name must not drift to the latest
    // copy.
    EXPECT_EQ(screen.Find("BtnGo"), &button->gameObject()) << "the first built keeps the name";
    // A single copy follows the same rule as a whole screen: with its handler unbound it is
    // refused, and the row keeps its three children.
    EXPECT_FALSE(screen.BuildOne(scene, row.transform(), *layout, *go, none).ok());
    EXPECT_EQ(row.transform().childCount(), 3u);
}

/// A game built from a copy of the assets whose HUD layout a test edits.
class EditedLayout : public gameplay::testing::GameFixture {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder.
        // Leftovers under the same id are removed first, because a copy without an overwrite
        // option fails on files that already exist.
        dir_ = std::filesystem::temp_directory_path() / ("wg-layout-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::copy(gameplay::testing::GameAssetsDir(), dir_, std::filesystem::copy_options::recursive);
        // The value is copied because the pointer from getenv may become invalid once setenv
        // changes the variable. The flag is kept apart from the text so that a variable set to
        // nothing and one not set at all are each put back as they were.
        const char* old = std::getenv("WG_ASSETS_DIR");
        oldAssets_ = old ? old : "";
        hadAssets_ = old != nullptr;
    }
    void TearDown() override {
        // The fixture is taken down first, while the folder and the variable it was built with are
        // still in place.
        GameFixture::TearDown();
        if (hadAssets_) ::setenv("WG_ASSETS_DIR", oldAssets_.c_str(), 1);
        else ::unsetenv("WG_ASSETS_DIR");
        std::filesystem::remove_all(dir_);
    }
    /// Replaces `from` with `to` in the copy's hud.json.
    void EditHud(const std::string& from, const std::string& to) {
        // Has to run before the game is built, since the variable that points the game at the copy
        // is set here, after the edit is written. A text that is not found ends the method before
        // the file or the variable is touched.
        const auto hud = dir_ / "ui" / "hud.json";
        std::ifstream in(hud);
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        const auto at = s.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        // Only the first match is replaced, so the text to find must be long enough to pick out
        // the right element; the tests include the element's name for this.
        s.replace(at, from.size(), to);
        // The unnamed stream is destroyed at the end of the statement, which writes the text out
        // and closes the file before anyone reads it.
        std::ofstream(hud) << s;
        ::setenv("WG_ASSETS_DIR", dir_.c_str(), 1);
    }
    std::filesystem::path dir_;
    std::string oldAssets_;
    bool hadAssets_ = false;
};

TEST_F(EditedLayout, AnEditOfTheHudFileMovesItsElementWithoutARebuild) {
    EditHud(R"("name": "TxtScore", "pos": [-330, 0])", R"("name": "TxtScore", "pos": [-300, -25])");
    // The edit comes first: the layout is read while the game is built, so a later change of the
    // file would not show in this game.
    Build(1234, false);
    ASSERT_NE(game().TxtScore_, nullptr);
    // The edited position has two numbers and lands with z = 0.
    EXPECT_EQ(game().TxtScore_->transform().localPosition(), engine::Vec3(-300, -25, 0));
    StartRun();
    EXPECT_EQ(game().TxtScore_->text(), "0");
}

TEST_F(EditedLayout, AHandlerTheGameDoesNotBindStopsTheStartNamingIt) {
    // Adds a button to an element that had none, under a handler name the game does not know; the
    // file stays well formed, so the refusal comes from binding and not from reading.
    EditHud(R"("name": "KnifeBars")", R"("name": "KnifeBars", "button": "Fly")");
    // Created ahead of BuildGame, which only returns false; the reason is looked up in the log, so
    // the capture must already be listening.
    engine::LogCapture log;
    engine::Scene scene;
    engine::AppOptions options;
    options.video = engine::VideoMode::Headless;
    // This test skips the fixture's Build, because here the start is expected to fail, and hands
    // the edited folder over through the options.
    options.assetsDir = dir_.string();
    EXPECT_FALSE(scene::BuildGame(scene, options));
    EXPECT_TRUE(log.Contains("hud.json: objects[0].children[1].button: no handler \"Fly\""));
}

}  // namespace
}  // namespace scene::ui
