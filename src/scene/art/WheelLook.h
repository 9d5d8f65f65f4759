#pragma once
// The looks of the wheels: the ordinary wooden wheel (look 0: end-grain rings, radial cracks, a
// darker rim) and the 20 boss looks (1..20), each with its own base (wood, stone, metal, paint),
// pattern, palette, rim and hub, and the boss's name. Data: assets/art/wheels.json, which also
// holds the wheel's shape (wheel-local units) and how many wedge pieces each set has.
//
// WheelArtLibrary turns a look into what a wheel prefab needs: one face material (a disc texture
// mapped over the wheel's x-z plane, its rim band colouring the rim wall) and the three piece
// sets: intact (straight, even cuts) and two broken sets (jagged, uneven), every piece centred on
// its own middle. Made on first use per look and shared by every wheel of that look. Main thread.
//
// Painting a face takes milliseconds, too long for the frame that first shows a look, so the
// faces can be painted ahead on worker threads (PrepareFaces); first use then only takes the
// finished picture. A face not finished by then is painted there, as without preparing. Either
// way a look's face has the same pixels. With an art cache (SetCache) a face painted once is
// kept between launches and read back instead of painted.
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "scene/art/WheelMesh.h"
#include "engine/storage/Result.h"

namespace engine {
class ArtCache;
}

namespace scene::art {

struct WheelLook {
    int id = 0;                  ///< 0: the ordinary wheel; 1..20 the boss looks
    std::string name;            ///< shown on the stage label in a boss turn
    std::string base = "wood";   ///< wood, stone, metal, paint
    /// Pattern over the base: rings (wood rings only), cracks, spokes, bullseye, stripes,
    /// checker, dots, petals, star, spiral, swirl.
    std::string pattern = "rings";
    engine::Color light, mid, dark;   ///< the base's palette
    engine::Color ink;           ///< the pattern's colour
    engine::Color rim;           ///< the rim band
    float rimWidth = 0.07f;      ///< fraction of the radius
    std::string rimStyle = "plain";   ///< plain, studs (bolts round the rim), band (a bright inlay)
    engine::Color stud;          ///< studs and hub metal
    std::string hub = "none";    ///< none, knot, bolt, gem
    int cracks = 5;              ///< radial cracks (wood and stone)
    float ringCount = 11;        ///< growth rings (wood) or pattern repeats
    float specular = 0.1f, shininess = 16, metallic = 0;
    engine::Color chips;         ///< colour of the chips flying at the break
    std::uint32_t seed = 1;
};

/// What a wheel prefab is made of for one look.
struct WheelParts {
    engine::MaterialPtr face;
    std::vector<MeshPiece> intact;
    std::vector<MeshPiece> broken1;
    std::vector<MeshPiece> broken2;
    engine::Color chips;
};

struct WheelArtSettings {
    WheelShape shape;     ///< wheel-local units
    /// Where the middle of the wood lies along the wheel's axis (wheel-local units, + toward
    /// the camera). The knives and apples stand in a plane in front of the wheel's centre; a
    /// thin disc is moved forward so that this plane runs through its wood, near the front face.
    float axisOffset = 0;
    int intactPieces = 8;
    int brokenPieces1 = 5, brokenPieces2 = 6;
    int textureSize = 512;
};

class WheelArtLibrary {
public:
    WheelArtLibrary() = default;
    WheelArtLibrary(WheelArtLibrary&&) noexcept;
    WheelArtLibrary& operator=(WheelArtLibrary&&) noexcept;
    /// Stops the face painters (each stops within a row of its picture) and waits for them.
    ~WheelArtLibrary();

    /// Reads assets/art/wheels.json. The error names the member at fault; the file must hold
    /// the ordinary wheel and boss looks 1 to 20, each named.
    static engine::Result<WheelArtLibrary> Load(const std::filesystem::path& file);

    const WheelArtSettings& settings() const { return settings_; }
    /// Look `id`, or nullptr.
    const WheelLook* Look(int id) const;
    const WheelLook& Ordinary() const { return looks_.at(0); }
    /// Every look by id (0 first).
    const std::map<int, WheelLook>& looks() const { return looks_; }

    /// The material and pieces of look `id` (an unknown id gets the ordinary wheel's).
    const WheelParts& Parts(int id);
    /// With `defer`, Parts leaves a new look's face off its material unless it is painted ahead
    /// and waiting in memory, and FillPendingFace puts it on (read from the art cache, or
    /// painted): a frame that spawns several new looks (a run's column of six) then does not
    /// read and upload all their faces at once. Meanwhile the material draws untextured, so a
    /// look must be shown only from the frame its face is filled: the game fills one a frame, in
    /// the order asked for, after the frame's spawns and before it draws, and only the first
    /// wheel a run spawns is in sight. Off by default. Main thread.
    void SetDeferFaces(bool defer) { deferFaces_ = defer; }
    /// Puts the longest-waiting deferred face on its material and returns it; nullptr when none
    /// waits.
    engine::TexturePtr FillPendingFace();
    /// Deferred faces not filled yet.
    std::size_t pendingFaces() const { return pendingFaces_.size(); }
    /// The face texture of a look at `size` pixels square (a disc filling the square), painted
    /// on `threads` threads (0: a few, as the machine allows). Any thread may call it. Returns
    /// nullptr only when `cancel` is given and becomes true before the picture is done.
    static engine::TexturePtr FaceTexture(const WheelLook& look, int size, int threads = 0,
                                          const std::atomic<bool>* cancel = nullptr);

    /// Keeps painted faces in `cache` (not owned; it must outlive this library and its painters)
    /// under `key` (the art data's key, ArtDataKey) and looks there first. Call before
    /// PrepareFaces and Parts.
    void SetCache(engine::ArtCache* cache, std::uint64_t key) {
        cache_ = cache;
        cacheKey_ = key;
    }
    /// Off for a game that draws nothing: faces are neither painted nor read from the cache, and
    /// a look's material has no texture. Call before PrepareFaces and Parts.
    void SetPaintFaces(bool paint) { paintFaces_ = paint; }
    /// Look's face from the cache, or nullptr. Any thread.
    engine::TexturePtr CachedFace(const WheelLook& look) const;
    /// True when the cache holds look's face, whole and made from this art. Any thread.
    bool HasCachedFace(const WheelLook& look) const;

    /// Starts painting the faces of looks `ids` (unknown ids and looks already made are skipped)
    /// on `threads` worker threads, one face per thread at a time, in the order given. Call once.
    void PrepareFaces(const std::vector<int>& ids, int threads);
    /// True when look `id`'s face has been painted ahead and not yet taken by Parts.
    bool FacePrepared(int id) const;
    /// True while faces asked for by PrepareFaces are still waiting for or being painted.
    bool PreparingFaces() const;

private:
    struct FacePainters;   ///< the prepared faces and their worker threads (WheelLook.cpp)
    /// Look's face: the one painted ahead when it is finished, else cached, else painted now.
    engine::TexturePtr TakeFace(const WheelLook& look);
    /// True when look `id`'s face was painted ahead and waits in memory (taking it is cheap).
    bool FacePainted(int id) const;
    /// Keeps a painted face in the cache (when there is one): written by the calling thread, or
    /// in the background when `background` (main thread only). False when not kept.
    bool StoreFace(const WheelLook& look, const engine::Texture& face, bool background) const;
    WheelArtSettings settings_;
    std::map<int, WheelLook> looks_;
    std::map<int, std::shared_ptr<WheelParts>> parts_;
    std::unique_ptr<FacePainters> painters_;
    engine::ArtCache* cache_ = nullptr;
    std::uint64_t cacheKey_ = 0;
    bool paintFaces_ = true;
    bool deferFaces_ = false;
    struct PendingFace {
        int look = 0;
        engine::MaterialPtr material;
    };
    std::deque<PendingFace> pendingFaces_;   ///< oldest first
};


}  // namespace scene::art
