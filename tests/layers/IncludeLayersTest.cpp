// The layering of src/ holds: no #include runs up a layer, nothing but the app shell uses the GL
// backend, every include is of a library the includer links, and libraries link only downward.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "layers/LayerRules.h"

namespace fs = std::filesystem;
using layers::CheckInclude;
using layers::LibraryGraph;

namespace {

// A small graph in the shape of the real one.
LibraryGraph SampleGraph() {
    // Name "-" marks a folder left out of its parent's library. The GL and sdk/utils folders
    // appear twice, once left out and once as a library of their own, while sdk/android is left
    // out and built by none. Owner has to tell these cases apart.
    LibraryGraph g;
    g.Add({"wg_engine_core", "src/engine/core", {}});
    g.Add({"wg_engine_render", "src/engine/render", {"wg_engine_core"}});
    g.Add({"wg_engine_render_gl", "src/engine/render/gl", {"wg_engine_render"}});
    g.Add({"-", "src/engine/render/gl", {}});
    g.Add({"wg_engine_physics", "src/engine/physics", {"wg_engine_core"}});
    g.Add({"wg_sdk", "src/sdk", {"wg_engine_core"}});
    g.Add({"-", "src/sdk/android", {}});
    g.Add({"-", "src/sdk/utils", {}});
    g.Add({"wg_sdk_utils", "src/sdk/utils", {"wg_sdk"}});
    g.Add({"wg_gameplay", "src/gameplay", {"wg_sdk_utils", "wg_engine_render"}});
    return g;
}

}  // namespace

TEST(IncludeLayers, RulesAllowDownwardIncludesOnly) {
    struct Case {
        const char* from;
        const char* include;
        bool allowed;
    };
    // These cases pass no graph, so they exercise the layer order, the GL rule and the app shell
    // rule without any link check. GL and shell folders under engine/ share the lowest rank, which
    // is why the refusals among them come from the special rules and not from the order.
    const Case cases[] = {
        {"src/gameplay/Knife.cpp", "engine/core/Scene.h", true},
        {"src/gameplay/Knife.cpp", "services/BridgeController.h", true},
        {"src/menus/MainMenu.cpp", "gameplay/GamePlayCTl.h", true},       // menus above gameplay
        {"src/gameplay/GamePlayCTl.cpp", "menus/MainMenu.h", false},
        {"src/services/BridgeController.cpp", "sdk/api/SdkProxy.h", true},   // services over sdk
        {"src/services/ServiceController.cpp", "sdk/utils/SdkProxyController.h", true},
        {"src/sdk/utils/AdsController.cpp", "sdk/api/BannerAd.h", true},
        {"src/sdk/utils/AdsController.cpp", "engine/storage/Prefs.h", true},
        {"src/sdk/api/SdkProxy.cpp", "sdk/utils/SdkProxyController.h", false},
        {"src/sdk/api/SdkProxy.cpp", "services/BridgeController.h", false},
        {"src/sdk/desktop/Sandbox.cpp", "gameplay/Func.h", false},
        {"src/sdk/utils/Toast.cpp", "menus/MainMenu.h", false},
        {"src/engine/ui/Label.cpp", "gameplay/Func.h", false},
        {"src/engine/ui/Label.cpp", "engine/render/TextMetrics.h", true},
        {"src/engine/ui/Label.cpp", "engine/render/gl/Renderer.h", false},
        {"src/scene/Hud.cpp", "engine/render/gl/GlContext.h", false},
        {"src/engine/render/gl/Renderer.cpp", "engine/render/gl/GlContext.h", true},
        {"src/engine/platform/app/App.cpp", "engine/render/gl/GlContext.h", true},
        {"src/app/main.cpp", "engine/platform/app/App.h", true},
        {"src/scene/GameSceneBuilder.cpp", "engine/platform/app/App.h", false},
        {"src/scene/GameSceneBuilder.cpp", "engine/platform/StateRegistry.h", true},
        {"src/scene/Hud.cpp", "app/Main.h", false},
        {"src/gameplay/Knife.cpp", "Local.h", true},   // not one of our folders: not checked
    };
    for (const Case& c : cases) {
        const auto why = CheckInclude(c.from, c.include, nullptr);
        // CheckInclude returns the reason for a refusal, so an empty result means allowed. The
        // reason is printed on a mismatch to show which rule fired.
        EXPECT_EQ(!why.has_value(), c.allowed) << c.from << " -> " << c.include << ": " << why.value_or("allowed");
    }
}

TEST(IncludeLayers, IncludesMustBeOfLinkedLibraries) {
    const LibraryGraph g = SampleGraph();
    // The GL folder is listed both as left out and as built, at equal depth, and the built library
    // wins. Camera.h one folder up still belongs to the render library.
    EXPECT_EQ(g.Owner("src/engine/render/gl/Renderer.cpp")->name, "wg_engine_render_gl");
    EXPECT_EQ(g.Owner("src/engine/render/Camera.h")->name, "wg_engine_render");
    EXPECT_EQ(g.Owner("src/sdk/utils/Toast.h")->name, "wg_sdk_utils");
    EXPECT_EQ(g.Owner("src/sdk/android/AdListener.h"), nullptr);   // left out of wg_sdk, built by none
    EXPECT_EQ(g.Owner("tests/gameplay/RunFlowTest.cpp"), nullptr);

    // As above, no reason means the include is allowed. Neither library is a direct dependency of
    // wg_gameplay, so these two lines pass through the closure.
    EXPECT_FALSE(CheckInclude("src/gameplay/Knife.cpp", "engine/core/Scene.h", &g));   // through render
    EXPECT_FALSE(CheckInclude("src/gameplay/Knife.cpp", "sdk/api/SdkProxy.h", &g));    // through sdk_utils
    // Physics lies below gameplay, so the layer order accepts this include. Only the missing link
    // refuses it, which is why the test looks for that wording.
    const auto why = CheckInclude("src/gameplay/Knife.cpp", "engine/physics/Rigidbody.h", &g);
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("wg_gameplay does not link wg_engine_physics"), std::string::npos) << *why;
}

TEST(IncludeLayers, TargetsLinkOnlyDownwardAndOnlyTheShellLinksGl) {
    LibraryGraph g = SampleGraph();
    // Each bad target breaks one rule. The sdk one links upward from rank 1 to rank 4; the ui one
    // links within rank 0 and is caught by the GL rule alone. The app target links the same GL
    // library and passes because its folder is part of the shell.
    g.Add({"wg_bad_sdk", "src/sdk/desktop", {"wg_gameplay"}});
    g.Add({"wg_bad_ui", "src/engine/ui", {"wg_engine_render_gl"}});
    g.Add({"wg_engine_app", "src/engine/platform/app", {"wg_engine_render_gl"}});
    EXPECT_TRUE(layers::CheckTarget(g, "wg_gameplay").empty());
    EXPECT_TRUE(layers::CheckTarget(g, "wg_engine_app").empty());
    EXPECT_EQ(layers::CheckTarget(g, "wg_bad_sdk").size(), 1u);
    EXPECT_EQ(layers::CheckTarget(g, "wg_bad_ui").size(), 1u);
}

TEST(IncludeLayers, ReadsQuotedIncludesOnly) {
    // The sample mixes an angle include, a trailing comment, spaces around the hash, a commented
    // line that mentions #include, and an include inside #if. The last one is expected in the
    // result because conditions are not evaluated.
    const auto found = layers::QuotedIncludes(
        "#include <vector>\n"
        "#include \"engine/core/Scene.h\"   // the scene\n"
        "  #  include \"gameplay/Func.h\"\n"
        "// #include is how a header comes in\n"
        "#if X\n#include \"sdk/api/SdkProxy.h\"\n#endif\n");
    EXPECT_EQ(found, (std::vector<std::string>{"engine/core/Scene.h", "gameplay/Func.h", "sdk/api/SdkProxy.h"}));
}

// The real tree against the real build graph.
TEST(IncludeLayers, SourceTreeKeepsTheLayers) {
    const fs::path root = WG_SOURCE_DIR;
    const LibraryGraph graph = LibraryGraph::Read(std::string(WG_BINARY_DIR) + "/layers/libraries.txt");
    // With an empty graph Owner finds no target for any path, and CheckInclude lets such paths
    // through. Without this stop the link check would pass without checking anything.
    ASSERT_FALSE(graph.targets().empty()) << "no library graph under " << WG_BINARY_DIR << "/layers";
    ASSERT_NE(graph.targets().count("wg_engine_render_gl"), 0u);

    // Problems are collected over the whole tree and reported together, so one run shows every
    // broken include and link instead of the first one.
    std::vector<std::string> problems;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        ++files;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // The rules compare prefixes written with forward slashes, such as "src/". generic_string
        // gives that form on Windows too, where the native separator would match no layer.
        const std::string repoPath = fs::relative(entry.path(), root).generic_string();
        for (const auto& include : layers::QuotedIncludes(text.str())) {
            // Quoted includes are looked up from src/ only. A name that does not exist there, such
            // as a header beside its source file or from another library, is not held to the
            // layers.
            if (!fs::exists(root / "src" / include)) continue;   // not one of ours
            if (auto why = CheckInclude(repoPath, include, &graph)) problems.push_back(*why);
        }
    }
    for (const auto& [key, target] : graph.targets())
        for (auto& why : layers::CheckTarget(graph, key)) problems.push_back(why);

    // A floor on the file count keeps a walk that found almost nothing from counting as a pass.
    EXPECT_GT(files, 100);
    std::string all;
    for (const auto& p : problems) all += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << problems.size() << " layering problem(s):" << all;
}
