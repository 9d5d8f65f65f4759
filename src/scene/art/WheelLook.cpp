/*
 * Reads and checks the wheel looks, then builds each look's pieces and material on first use and
 * keeps them. Load comes first, then the cache and painting switches, then PrepareFaces, which
 * starts workers that paint faces ahead, and then Parts. Parts gets a face through TakeFace, which
 * prefers a picture painted ahead, then the cache, then painting on the spot; a deferred face
 * takes the same path later, through FillPendingFace. Workers and main thread meet in each job's
 * atomic state, which decides who may touch its picture.
 */
#include "scene/art/WheelLook.h"

#include <cmath>
#include <thread>

#include "engine/core/WorkerThreads.h"   // LowerThreadPriority
#include "engine/storage/ArtCache.h"
#include "scene/art/ArtMath.h"
#include "scene/art/ArtReader.h"

namespace scene::art {

using engine::JsonValue;

/// One face painted ahead. `state` hands the picture from the worker to the main thread: the
/// worker writes `face` (or leaves it empty when the face went to the art cache) before moving
/// kPainting to kDone, the main thread reads it only after seeing kDone. The main thread sets kTaken when it needs the face: from kDone it takes the
/// picture; from kPending or kPainting it paints its own, and no worker keeps one.
struct WheelArtLibrary::FacePainters {
    enum State : int { kPending, kPainting, kDone, kTaken };
    struct Job {
        WheelLook look;
        std::atomic<int> state{kPending};
        engine::TexturePtr face;
    };
    // Filled before the first worker starts and not resized afterwards, so workers read it without
    // a lock. Jobs are held by pointer because an atomic member cannot be moved when the vector
    // grows.
    std::vector<std::unique_ptr<Job>> jobs;
    const WheelArtLibrary* library = nullptr;
    int size = 0;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;

    // Joins before the members go, since the workers still use jobs and next. stop also serves as
    // FaceTexture's cancel flag, so a face in progress ends at its next row.
    ~FacePainters() {
        stop.store(true, std::memory_order_relaxed);
        for (std::thread& t : workers) t.join();
    }
    Job* Find(int id) const {
        for (const auto& j : jobs)
            if (j->look.id == id) return j.get();
        return nullptr;
    }
    void Work() {
        for (std::size_t i = next.fetch_add(1); i < jobs.size() && !stop.load(std::memory_order_relaxed);
             i = next.fetch_add(1)) {
            Job& job = *jobs[i];
            int expected = kPending;
            if (!job.state.compare_exchange_strong(expected, kPainting, std::memory_order_acq_rel)) continue;
            // With a cache the face waits there, read back at first use (a millisecond), so
            // twenty faces painted ahead do not sit in memory; without one it waits here.
            if (!library->HasCachedFace(job.look)) {
                job.face = FaceTexture(job.look, size, 1, &stop);
                // A face is dropped here only if the cache really kept it; without a cache, or
                // after a failed write, it stays in memory for TakeFace. A null face means stop
                // was set.
                if (job.face && library->StoreFace(job.look, *job.face, false)) job.face.reset();
            }
            // The main thread may have given up waiting and painted it itself.
            expected = kPainting;
            // On success, release order publishes face to whoever then reads kDone with acquire;
            // on failure nobody will fetch the picture, so its memory is freed now.
            if (!job.state.compare_exchange_strong(expected, kDone, std::memory_order_acq_rel)) job.face.reset();
        }
    }
};

// Defaulted here rather than in the header because unique_ptr needs the full FacePainters type to
// destroy it.
WheelArtLibrary::WheelArtLibrary(WheelArtLibrary&&) noexcept = default;
WheelArtLibrary& WheelArtLibrary::operator=(WheelArtLibrary&&) noexcept = default;
WheelArtLibrary::~WheelArtLibrary() = default;

void WheelArtLibrary::PrepareFaces(const std::vector<int>& ids, int threads) {
    if (painters_ || !paintFaces_) return;
    painters_ = std::make_unique<FacePainters>();
    FacePainters& p = *painters_;
    p.size = settings_.textureSize;
    // The workers reach the settings and the cache through this pointer, so the library must stay
    // at its address while they run.
    p.library = this;
    for (int id : ids) {
        const WheelLook* look = Look(id);
        // Also skips an id listed twice: a second job for one look would be wasted work, as Find
        // returns the first.
        if (!look || parts_.count(id) || p.Find(id)) continue;
        p.jobs.push_back(std::make_unique<FacePainters::Job>());
        p.jobs.back()->look = *look;
    }
    if (p.jobs.empty()) return;
    const int count = std::clamp(threads, 1, int(p.jobs.size()));
    for (int t = 0; t < count; ++t) p.workers.emplace_back([&p] {
        engine::LowerThreadPriority();
        p.Work();
    });
}

// True also when the picture went to the art cache and the job's face is empty; FacePainted is the
// stricter test that it waits in memory.
bool WheelArtLibrary::FacePrepared(int id) const {
    const FacePainters::Job* job = painters_ ? painters_->Find(id) : nullptr;
    return job && job->state.load(std::memory_order_acquire) == FacePainters::kDone;
}

bool WheelArtLibrary::PreparingFaces() const {
    if (!painters_) return false;
    for (const auto& job : painters_->jobs) {
        const int state = job->state.load(std::memory_order_acquire);
        if (state == FacePainters::kPending || state == FacePainters::kPainting) return true;
    }
    return false;
}

// Problems are noted in r, and only the check at the end turns them into a failed Result, so the
// lines in between keep running after one and must cope with bad values.
engine::Result<WheelArtLibrary> WheelArtLibrary::Load(const std::filesystem::path& file) {
    ArtReader r(file.filename().string());
    const JsonValue root = r.Open(file);
    WheelArtLibrary lib;
    WheelArtSettings& s = lib.settings_;
    const JsonValue shape = root["shape"];
    s.shape.radius = r.Number(shape["radius"], "shape.radius", s.shape.radius);
    s.shape.thickness = r.Number(shape["thickness"], "shape.thickness", s.shape.thickness);
    s.shape.bevel = r.Number(shape["bevel"], "shape.bevel", s.shape.bevel);
    s.axisOffset = r.Number(shape["axisOffset"], "shape.axisOffset", s.axisOffset);
    if (std::abs(s.axisOffset) > s.shape.radius) r.Fail("shape.axisOffset", "must lie within the wheel's radius of its centre");
    s.shape.rimSegments = r.Integer(shape["rimSegments"], "shape.rimSegments", s.shape.rimSegments);
    if (s.shape.radius <= 0 || s.shape.thickness <= 0 || s.shape.bevel < 0 || s.shape.rimSegments < 12)
        r.Fail("shape", "needs a positive radius and thickness, a bevel >= 0 and at least 12 rim segments");
    const JsonValue pieces = root["pieces"];
    s.intactPieces = r.Integer(pieces["intact"], "pieces.intact", s.intactPieces);
    s.brokenPieces1 = r.Integer(pieces["broken1"], "pieces.broken1", s.brokenPieces1);
    s.brokenPieces2 = r.Integer(pieces["broken2"], "pieces.broken2", s.brokenPieces2);
    if (s.intactPieces < 1 || s.brokenPieces1 < 2 || s.brokenPieces2 < 2 || s.intactPieces > 32 ||
        s.brokenPieces1 > 32 || s.brokenPieces2 > 32)
        r.Fail("pieces", "must be 1..32 intact pieces and 2..32 pieces in each broken set");
    s.textureSize = r.Integer(root["textureSize"], "textureSize", s.textureSize);
    if (s.textureSize < 16 || s.textureSize > 2048) r.Fail("textureSize", "must be 16..2048 pixels");

    const JsonValue looks = root["looks"];
    if (!looks.IsArray()) r.Fail("looks", "must be a list");
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const JsonValue j = looks[i];
        const std::string at = At("looks", i);
        WheelLook l;
        l.id = r.Integer(j["id"], at + ".id", 0, 20);
        l.name = r.Text(j["name"], at + ".name");
        if (r.ok() && l.name.empty()) r.Fail(at + ".name", "must not be empty");
        l.base = r.Choice(j["base"], at + ".base", {"wood", "stone", "metal", "paint"}, "wood");
        l.pattern = r.Choice(j["pattern"], at + ".pattern",
                             {"rings", "cracks", "spokes", "bullseye", "stripes", "checker", "dots", "petals", "star",
                              "spiral", "swirl"},
                             "rings");
        const JsonValue colors = j["colors"];
        if (!colors.IsArray() || colors.size() != 3) r.Fail(at + ".colors", "must hold three colours (light, mid, dark)");
        l.light = r.Colour(colors[0], at + ".colors[0]");
        l.mid = r.Colour(colors[1], at + ".colors[1]");
        l.dark = r.Colour(colors[2], at + ".colors[2]");
        // Ink and rim fall back on the dark colour, the rim on a version scaled by 0.8, so the
        // palette has to be read first.
        l.ink = r.Colour(j["ink"], at + ".ink", l.dark);
        l.rim = r.Colour(j["rim"], at + ".rim", Scale(l.dark, 0.8f));
        l.rimWidth = r.Number(j["rimWidth"], at + ".rimWidth", l.rimWidth);
        if (l.rimWidth < 0.02f || l.rimWidth > 0.3f) r.Fail(at + ".rimWidth", "must be between 0.02 and 0.3");
        l.rimStyle = r.Choice(j["rimStyle"], at + ".rimStyle", {"plain", "studs", "band"}, "plain");
        l.stud = r.Colour(j["stud"], at + ".stud", engine::Color::Hex(0xc9ced6));
        l.hub = r.Choice(j["hub"], at + ".hub", {"none", "knot", "bolt", "gem"}, "none");
        l.cracks = r.Integer(j["cracks"], at + ".cracks", l.cracks);
        if (l.cracks < 0 || l.cracks > 24) r.Fail(at + ".cracks", "must be 0..24");
        l.ringCount = r.Number(j["rings"], at + ".rings", l.ringCount);
        if (l.ringCount < 1 || l.ringCount > 40) r.Fail(at + ".rings", "must be 1..40");
        l.specular = r.Number(j["specular"], at + ".specular", l.specular);
        l.shininess = r.Number(j["shininess"], at + ".shininess", l.shininess);
        l.metallic = r.Number(j["metallic"], at + ".metallic", l.metallic);
        l.chips = r.Colour(j["chips"], at + ".chips", l.mid);
        // The default seed follows from the id, so looks without one of their own still differ:
        // look 2 gets 17 + 62 = 79.
        l.seed = r.Unsigned(j["seed"], at + ".seed", std::uint32_t(17 + l.id * 31));
        if (lib.looks_.count(l.id)) r.Fail(at + ".id", "repeats look " + std::to_string(l.id));
        lib.looks_[l.id] = std::move(l);
    }
    // Ordinary() fetches look 0 with at(), and Parts falls back on it for unknown ids, so a
    // library lacking it must not leave this function.
    for (int id = 0; id <= 20 && r.ok(); ++id)
        if (!lib.looks_.count(id)) r.Fail("looks", "has no look " + std::to_string(id));
    if (!r.ok()) return engine::Result<WheelArtLibrary>::Fail(r.error());
    return engine::Result<WheelArtLibrary>::Ok(std::move(lib));
}

const WheelLook* WheelArtLibrary::Look(int id) const {
    const auto it = looks_.find(id);
    return it == looks_.end() ? nullptr : &it->second;
}

engine::TexturePtr WheelArtLibrary::TakeFace(const WheelLook& look) {
    if (!paintFaces_) return nullptr;
    // The exchange claims the job and learns its former state in one step, so the worker's change
    // to kDone either came before it or fails. The face is read only after kDone, when the worker
    // no longer writes it. A second call finds kTaken and goes on to the cache.
    if (FacePainters::Job* job = painters_ ? painters_->Find(look.id) : nullptr) {
        // Not finished: painting it here (on several threads) is quicker than waiting for the
        // single worker thread that may be at it, which then drops its copy.
        if (job->state.exchange(FacePainters::kTaken, std::memory_order_acq_rel) == FacePainters::kDone && job->face)
            return std::move(job->face);
        // Done and in the cache, or not done: read below, or paint.
    }
    if (engine::TexturePtr cached = CachedFace(look)) return cached;
    engine::TexturePtr face = FaceTexture(look, settings_.textureSize);
    StoreFace(look, *face, true);
    return face;
}

namespace {
/// The cache entry of look `id`'s face at `size` pixels.
std::string FaceCacheName(int id, int size) { return "face-" + std::to_string(id) + "-" + std::to_string(size); }
}  // namespace

engine::TexturePtr WheelArtLibrary::CachedFace(const WheelLook& look) const {
    if (!cache_) return nullptr;
    const int size = settings_.textureSize;
    auto bytes = cache_->Read(FaceCacheName(look.id, size), cacheKey_);
    // Four bytes a pixel: at 512 pixels square the entry must hold 1,048,576 bytes. Any other
    // length counts as not cached, and TakeFace paints the face again.
    if (!bytes || bytes->size() != std::size_t(size) * std::size_t(size) * 4) return nullptr;
    auto tex = std::make_shared<engine::Texture>(size, size, std::move(*bytes));
    tex->wrap = engine::TextureWrap::Clamp;
    return tex;
}

bool WheelArtLibrary::HasCachedFace(const WheelLook& look) const {
    // Checked without reading the picture in: the painters ask this of every face at start-up.
    const std::uint64_t size = std::uint64_t(settings_.textureSize);
    return cache_ && cache_->PayloadSize(FaceCacheName(look.id, settings_.textureSize), cacheKey_) == size * size * 4;
}

bool WheelArtLibrary::StoreFace(const WheelLook& look, const engine::Texture& face, bool background) const {
    if (!cache_) return false;
    const std::string name = FaceCacheName(look.id, settings_.textureSize);
    // The direct write reports its outcome, which Work needs before letting go of its picture. The
    // background one returns true as soon as it is handed over, so that result says nothing about
    // the write.
    if (!background) return cache_->Store(name, cacheKey_, face.pixels());
    cache_->StoreInBackground(name, cacheKey_, face.pixels());
    return true;
}

const WheelParts& WheelArtLibrary::Parts(int id) {
    const WheelLook& look = Look(id) ? *Look(id) : Ordinary();
    // The slot is keyed by the look found, not by the id asked for, so all unknown ids share the
    // ordinary wheel's parts.
    auto& slot = parts_[look.id];
    if (slot) return *slot;
    auto p = std::make_shared<WheelParts>();
    const std::uint32_t seed = look.seed;
    // Each set gets its own seed derived from the look's: 17 gives 17, 120 and 226, so the two
    // broken sets are not cut from the same numbers.
    p->intact = WheelPieces(settings_.shape, settings_.intactPieces, false, seed);
    p->broken1 = WheelPieces(settings_.shape, settings_.brokenPieces1, true, seed * 7 + 1);
    p->broken2 = WheelPieces(settings_.shape, settings_.brokenPieces2, true, seed * 13 + 5);
    auto face = std::make_shared<engine::Material>();
    // The queue shares the material with the parts handed out, so a texture set later reaches
    // every wheel of the look. With painting off nothing is queued, and TakeFace returns nullptr
    // at once.
    if (deferFaces_ && paintFaces_ && !FacePainted(look.id)) pendingFaces_.push_back({look.id, face});
    else face->texture = TakeFace(look);
    face->specular = look.specular;
    face->shininess = look.shininess;
    face->metallic = look.metallic;
    p->face = face;
    p->chips = look.chips;
    slot = p;
    return *slot;
}

bool WheelArtLibrary::FacePainted(int id) const {
    const FacePainters::Job* job = painters_ ? painters_->Find(id) : nullptr;
    return job && job->state.load(std::memory_order_acquire) == FacePainters::kDone && job->face;
}

engine::TexturePtr WheelArtLibrary::FillPendingFace() {
    if (pendingFaces_.empty()) return nullptr;
    // Copied, because pop_front destroys the entry; the copy also keeps the material alive while
    // the face is fetched.
    const PendingFace next = pendingFaces_.front();
    pendingFaces_.pop_front();
    next.material->texture = TakeFace(Look(next.look) ? *Look(next.look) : Ordinary());
    return next.material->texture;
}

}  // namespace scene::art
