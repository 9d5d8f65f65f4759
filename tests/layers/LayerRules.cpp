/*
 * Decides whether an include or a library link respects the layer order, using path prefixes for
 * the layers and a graph of targets for the links. LibraryGraph is filled line by line from the
 * build's list, then answers which target owns a path and what a target reaches. CheckInclude
 * applies the prefix rules first and asks the graph last, so it also works without one.
 * CheckTarget applies the order and GL rules to a target's direct links. Paths that match no layer
 * prefix rank -1 and are not judged by CheckInclude.
 */
#include "layers/LayerRules.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <utility>

namespace layers {

namespace {

// substr cuts to what is there, so a string shorter than the prefix compares unequal instead of
// reading past its end.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Bottom up. "sdk/utils/" comes before "sdk/" so the deeper folder wins.
constexpr std::array<std::pair<std::string_view, int>, 8> kLayers{{
    {"engine/", 0},
    {"sdk/utils/", 2},
    {"sdk/", 1},
    {"services/", 3},
    {"gameplay/", 4},
    {"menus/", 5},
    {"scene/", 6},
    {"app/", 7},
}};

// A path outside src/ becomes an empty view, which ranks -1 and so escapes the include rules. The
// result points into the argument, whose text must outlive it.
std::string_view WithoutSrc(std::string_view repoPath) {
    return StartsWith(repoPath, "src/") ? repoPath.substr(4) : std::string_view{};
}

// True when `path` lies in `folder` (a folder path without the trailing slash).
bool InFolder(std::string_view path, std::string_view folder) {
    // The slash test keeps a folder from claiming a neighbour with a longer name: "src/sdk" does
    // not hold "src/sdkx/A.h", because the character at index 7 is x. The size test comes first so
    // that index exists.
    return path.size() > folder.size() && StartsWith(path, folder) && path[folder.size()] == '/';
}

}  // namespace

int LayerRank(std::string_view srcPath) {
    // The first match wins, so the table order decides: "sdk/utils/Toast.h" gives 2, though "sdk/"
    // is a prefix of it as well.
    for (const auto& [folder, rank] : kLayers)
        if (StartsWith(srcPath, folder)) return rank;
    return -1;
}

std::string LayerName(std::string_view srcPath) {
    for (const auto& [folder, rank] : kLayers)
        if (StartsWith(srcPath, folder)) return std::string(folder.substr(0, folder.size() - 1));
    return {};
}

bool IsGlBackend(std::string_view srcPath) { return StartsWith(srcPath, "engine/render/gl/"); }

bool IsAppShell(std::string_view srcPath) {
    return StartsWith(srcPath, "engine/platform/app/") || StartsWith(srcPath, "app/");
}

LibraryGraph LibraryGraph::Read(const std::string& file) {
    LibraryGraph graph;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Target t;
        // Lines with fewer than two words, blank ones included, are skipped. A file that cannot be
        // opened yields no lines at all, hence an empty graph.
        if (!(words >> t.name >> t.folder)) continue;
        for (std::string dep; words >> dep;) t.deps.push_back(dep);
        graph.Add(std::move(t));
    }
    return graph;
}

void LibraryGraph::Add(Target target) {
    // Folders left out of a library ("-") are keyed by folder, so there can be several.
    std::string key = target.name == "-" ? "-" + target.folder : target.name;
    // Adding a target under an existing key replaces the earlier one. The key is built before the
    // move, while the name and folder are still intact.
    targets_[key] = std::move(target);
}

// Folders that hold the path are all prefixes of it, so the longer one is the deeper one. For
// src/sdk/android/AdListener.h, wg_sdk scores 7 and the left-out folder 15, so the result is
// nullptr. For src/sdk/utils/Toast.h both score 13 and the built library wins the tie. The pointer
// refers into the map and lasts as long as that entry.
const Target* LibraryGraph::Owner(std::string_view repoPath) const {
    const Target* built = nullptr;
    std::size_t builtDepth = 0, leftOutDepth = 0;
    for (const auto& [key, t] : targets_) {
        if (!InFolder(repoPath, t.folder)) continue;
        if (t.name == "-")
            leftOutDepth = std::max(leftOutDepth, t.folder.size());
        else if (t.folder.size() > builtDepth)
            built = &t, builtDepth = t.folder.size();
    }
    // A folder left out of its parent's library and built by none is in no target.
    return leftOutDepth > builtDepth ? nullptr : built;
}

// A name is queued only when first inserted into seen, so the walk ends even if targets link in a
// circle. Dependencies unknown to the graph stay in the result but lead no further. The starting
// name is absent unless a circle leads back to it.
std::set<std::string> LibraryGraph::Closure(const std::string& name) const {
    std::set<std::string> seen;
    std::vector<std::string> todo{name};
    while (!todo.empty()) {
        const std::string next = std::move(todo.back());
        todo.pop_back();
        auto it = targets_.find(next);
        if (it == targets_.end()) continue;
        for (const auto& dep : it->second.deps)
            if (seen.insert(dep).second) todo.push_back(dep);
    }
    return seen;
}

// Works line by line and expects the hash as the first character after blanks, which passes over
// // comments. A line without a closing quote is dropped, and preprocessor conditions are ignored.
std::vector<std::string> QuotedIncludes(std::string_view text) {
    std::vector<std::string> found;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        std::size_t i = line.find_first_not_of(" \t");
        if (i == std::string_view::npos || line[i] != '#') continue;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string_view::npos || line.substr(i, 7) != "include") continue;
        i = line.find_first_not_of(" \t", i + 7);
        if (i == std::string_view::npos || line[i] != '"') continue;
        const std::size_t close = line.find('"', i + 1);
        if (close == std::string_view::npos) continue;
        found.emplace_back(line.substr(i + 1, close - i - 1));
    }
    return found;
}

std::optional<std::string> CheckInclude(std::string_view fromRepoPath, std::string_view includeSrcPath,
                                        const LibraryGraph* graph) {
    const std::string_view from = WithoutSrc(fromRepoPath);
    const int fromRank = LayerRank(from), includeRank = LayerRank(includeSrcPath);
    // A path in no layer, on either side, ends the check here, before the link rules.
    if (fromRank < 0 || includeRank < 0) return std::nullopt;
    const std::string what = std::string(fromRepoPath) + " includes \"" + std::string(includeSrcPath) + "\": ";
    if (includeRank > fromRank)
        return what + "the " + LayerName(from) + " layer may not include the " + LayerName(includeSrcPath) +
               " layer above it";
    // The backend ranks 0 like the rest of engine/, so the order test above cannot keep engine or
    // game code out of it. The shell folder under engine/platform/app needs its own rule below for
    // the same reason.
    if (IsGlBackend(includeSrcPath) && !IsGlBackend(from) && !IsAppShell(from))
        return what + "only the app shell (engine/platform/app, app) uses the GL backend; game and engine "
                      "code use the render components in engine/render";
    if (IsAppShell(includeSrcPath) && !IsAppShell(from))
        return what + "only src/app uses the app shell";
    if (!graph) return std::nullopt;
    const Target* a = graph->Owner(fromRepoPath);
    // Owner expects repository paths, so the src/ that includes leave out is put back. If either
    // side has no target, or both have the same one, there is no link to demand.
    const Target* b = graph->Owner("src/" + std::string(includeSrcPath));
    if (!a || !b || a == b || graph->Closure(a->name).count(b->name)) return std::nullopt;
    return what + a->name + " does not link " + b->name + " (add it to " + a->name +
           "'s dependencies in src/CMakeLists.txt, if the layers allow it)";
}

std::vector<std::string> CheckTarget(const LibraryGraph& graph, const std::string& name) {
    std::vector<std::string> problems;
    auto self = graph.targets().find(name);
    if (self == graph.targets().end()) return problems;
    // The added slash matters because layer prefixes end in one: "sdk/utils" alone would match
    // "sdk/" and rank 1, while "sdk/utils/" ranks 2. The string is kept in a variable because
    // folder is a view into it.
    const std::string selfFolder = self->second.folder + "/";
    const std::string_view folder = WithoutSrc(selfFolder);
    for (const auto& dep : self->second.deps) {
        auto it = graph.targets().find(dep);
        if (it == graph.targets().end()) continue;
        // Copied into a string because the joined path is a temporary that is gone after this
        // statement; a view would dangle.
        const std::string depFolder = std::string(WithoutSrc(it->second.folder + "/"));
        if (LayerRank(depFolder) > LayerRank(folder))
            problems.push_back(name + " links " + dep + " of the " + LayerName(depFolder) +
                               " layer above it");
        if (IsGlBackend(depFolder) && !IsAppShell(folder))
            problems.push_back(name + " links the GL backend " + dep + "; only the app shell may");
    }
    return problems;
}

}  // namespace layers
