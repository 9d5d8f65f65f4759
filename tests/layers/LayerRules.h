#pragma once
// The layering of src/ as rules a test can check: the order of the layers, which folder is built
// into which library, and which of our libraries each one links (as the build wrote it to
// <build>/layers/libraries.txt). Paths are relative to the repository root ("src/gameplay/Knife.h")
// for source files and relative to src/ for what an #include names ("engine/core/Scene.h").
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace layers {

/// The layers from the bottom up; a file may include its own layer and any below it:
/// engine < sdk < sdk/utils (the SDK services layer) < services < gameplay < menus < scene < app.
/// -1 for a path in no layer. `srcPath` is relative to src/.
int LayerRank(std::string_view srcPath);
/// The layer's folder ("engine", "sdk/utils", ...), "" when none.
std::string LayerName(std::string_view srcPath);

/// True for the GL backend (engine/render/gl/) and for the app shell that may use it
/// (engine/platform/app/, app/).
bool IsGlBackend(std::string_view srcPath);
bool IsAppShell(std::string_view srcPath);

/// One of our targets: the folder it is built from and the targets it links (direct only).
struct Target {
    std::string name;
    std::string folder;   ///< relative to the repository root, e.g. "src/engine/render"
    std::vector<std::string> deps;
};

/// The build's targets, and the folder-to-target and closure queries over them.
class LibraryGraph {
public:
    /// Reads "name folder dep dep ..." lines. Empty when the file cannot be read.
    static LibraryGraph Read(const std::string& file);
    void Add(Target target);

    /// The target built from the deepest folder that holds `repoPath`, or nullptr.
    const Target* Owner(std::string_view repoPath) const;
    /// Every target `name` links, directly or through others.
    std::set<std::string> Closure(const std::string& name) const;
    const std::map<std::string, Target>& targets() const { return targets_; }

private:
    std::map<std::string, Target> targets_;
};

/// The quoted includes of a C++ source text, in order ("engine/core/Scene.h").
std::vector<std::string> QuotedIncludes(std::string_view text);

/// Why `fromRepoPath` may not include `includeSrcPath`, or nullopt when it may. Checks the layer
/// order, the GL backend rule, and (when `graph` knows both folders) that the includer's target
/// links the included one's.
std::optional<std::string> CheckInclude(std::string_view fromRepoPath, std::string_view includeSrcPath,
                                        const LibraryGraph* graph);

/// Why the target `name` may not link what it links (a library of a higher layer, or the GL
/// backend outside the app shell), one reason each; empty when it is sound.
std::vector<std::string> CheckTarget(const LibraryGraph& graph, const std::string& name);

}  // namespace layers
