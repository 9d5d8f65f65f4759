#pragma once
// The generated sprite atlas: every named UI sprite (dots, toggles, buttons, coin, icons, knife
// icons) is drawn by our own code into one RGBA image on the CPU. The UI asks it for sizes
// (pixel-perfect sizing) without a GPU; the renderer uploads the image once and draws from it.
// Sprites painted later (the knife icons painted in the background) are Appended into room
// reserved for them at Build: only their rectangles change, and the renderer uploads only those
// (changesSince). An atlas read back whole from the art cache is loaded sealed, in place
// (LoadSealed): its pixels stay in the cache file's mapped pages until the renderer has them,
// and its mip chain is averaged on a worker thread meanwhile (TakeMips). Main thread only.
//
// Pages: the room reserved for later sprites (the knife icons, which only a few screens show)
// fills the top rows. The rows from mainRow() down, the *main page*, hold every other sprite,
// so the renderer can keep a texture of the main page alone for screens that draw nothing
// from the reserved room, and make a texture of the whole image only once a frame draws from
// it. A texture of the page samples as one of the whole image does at every mip level L whose
// height both images divide (2^L | height and 2^L | the page's height: then a texel of the
// page's level L is a texel of the whole image's, and a v coordinate lands on the same one),
// so the page starts at a multiple of kMainPageAlign rows. (Its uvs are the same texels
// counted from another row, rounded to floats on their own.) The sprites painted at Build
// that lie above the main page (the icons of the knife in use, which a run's bar shows) get a
// second page of their own: the rectangle round them, its rows kNowPageAlign aligned with as
// many more on either side (so that filtering at their edges reads the same texels), its
// columns from the left edge to a power of two (so that its u coordinates are the whole
// image's scaled by a power of two, rounded alike).
#include <cstdint>
#include <functional>   // SpritePainter
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/AtlasMips.h"

namespace engine {

struct AtlasSprite {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;   ///< pixels in the atlas image
    int border = 0;                           ///< nine-slice border in pixels (0 = none)
    Vec2 uvMin{0, 0}, uvMax{1, 1};            ///< in the whole image
    /// The page it lies in, padding included (SpriteAtlas::pages(); -1: only in the whole image).
    int page = -1;
    Vec2 pageUvMin{0, 0}, pageUvMax{1, 1};    ///< in that page (meaningful when page >= 0)
};

/// Paints a sprite into `pixels` (RGBA8, `width` × `height`, row 0 at the top).
using SpritePainter = std::function<void(std::uint8_t* pixels, int width, int height)>;

class SpriteAtlas {
public:
    /// Pixels of transparent gap round every sprite; the outermost ring of each sprite is copied
    /// into it so that bilinear filtering at a sprite's edge never picks up a neighbour.
    static constexpr int kPad = 2;
    /// The main page's first row is a multiple of this (see the file comment); Build rounds the
    /// image's height to 16 rows, so at least the levels up to 4 always match, and up to 9
    /// when the height allows (a sprite drawn so small that a smaller level is sampled is
    /// under a pixel).
    static constexpr int kMainPageAlign = 512;
    /// The second page's rows are aligned to this, with as many more on either side.
    static constexpr int kNowPageAlign = 64;
    /// The part of the image a page holds: rows [row0, row0 + rows), columns [col0, col0 + cols).
    struct Page {
        int row0 = 0, rows = 0;
        int col0 = 0, cols = 0;
        bool operator==(const Page&) const = default;
    };
    /// Bumped when Save's format changes; part of PendingLayoutHash, so that an art cache
    /// written in another format reads as stale.
    static constexpr int kSaveVersion = 2;

    /// Adds a sprite of the given size drawn by `paint`. Packing happens in Build.
    void Add(std::string name, int width, int height, SpritePainter paint, int border = 0);
    /// Keeps room in the next Build for `count` sprites of `width` × `height` pixels that will be
    /// Appended later.
    void Reserve(int count, int width, int height);
    /// Memory for the image outside the heap (an art cache entry written in place): `bytes`,
    /// zero at first, kept alive and writable by `owner`. `write` puts bytes at an offset of it
    /// without bringing `bytes`' pages into memory, and `drop` lets the pages of a range go
    /// from memory again (their bytes stay where they live).
    struct ImageFile {
        std::shared_ptr<void> owner;
        std::span<std::uint8_t> bytes;
        std::function<bool(std::size_t offset, const std::uint8_t* data, std::size_t size)> write;
        std::function<void(std::size_t offset, std::size_t size)> drop;
    };
    /// Gives an ImageFile of `bytes` bytes, or nothing (the image is then held in the heap).
    using ImageFileMaker = std::function<std::optional<ImageFile>(std::size_t bytes)>;
    /// Packs every added sprite (and the reserved room) into one image and paints them. Call
    /// once after adding; a second Build starts over with what was added since. With `file`
    /// the image lives in the memory it gives: the rows of the main page are written through
    /// it, the rows above (the reserved room, which only a texture of the whole image reads)
    /// with its `write`, so that they stay out of memory while the room fills.
    void Build(const ImageFileMaker& file = {});
    /// Adds a sprite painted elsewhere (`rgba`: width × height × 4 bytes, row 0 at the top) to
    /// the built atlas (null only in a layout-only atlas): into reserved or spare room when there
    /// is some, else below everything,
    /// doubling the image's height when it is full (which changes every sprite's uv, and the
    /// whole image is uploaded again). The name must be new.
    void Append(std::string name, int width, int height, const std::uint8_t* rgba, int border = 0);
    /// A hash of what Build would pack now: every added sprite's name, size and border, the
    /// room reserved and kSaveVersion (not how they are painted: the art cache's key adds the
    /// art's version).
    std::uint64_t PendingLayoutHash() const;
    /// The atlas as built (size, sprites, pixels), as bytes to keep in the art cache: the
    /// sprite table (SaveTable), then the image.
    std::vector<std::uint8_t> Save() const;
    /// The size, the main page's row and every sprite's place: Save without the image.
    std::vector<std::uint8_t> SaveTable() const;
    /// What Save gives, in two pieces to be written one after the other (by any thread): the
    /// sprite table, and the image itself, shared rather than copied (a sealed atlas's pixels
    /// no longer change, and the share keeps them alive after ReleasePixels); the image is
    /// null when it lives in an ImageFile (it is stored where it is). Only for a sealed atlas
    /// that still has its pixels.
    std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> SavePieces() const;
    /// Replaces the atlas with one Saved before and drops what was added and not built, as if
    /// Build had painted it. False (and nothing changed) when `bytes` are not a whole,
    /// consistent atlas: at most 16384 pixels a side, 65536 sprites with names of at most 1024
    /// bytes, every sprite inside the image.
    bool Load(std::vector<std::uint8_t>&& bytes);
    /// As Load, for bytes the atlas does not copy (a cache file mapped into memory): `owner`
    /// keeps them alive and readable until the pixels are released, and the atlas is sealed at
    /// once (complete: nothing is Appended to it).
    bool LoadSealed(std::shared_ptr<const void> owner, std::span<const std::uint8_t> bytes);
    /// As LoadSealed, with the table (SaveTable) and the image apart: only `image` is kept.
    /// `drop` (may be empty) lets the memory of a byte range of `image` go (it is read back
    /// from where it lives when touched), as ImageFile::drop.
    bool LoadSealed(std::span<const std::uint8_t> table, std::shared_ptr<const void> owner,
                    std::span<const std::uint8_t> image, std::function<void(std::size_t, std::size_t)> drop = {});

    /// The texels `sprite` covers with its padding (inclusive).
    static AtlasMips::Rect PaddedRect(const AtlasSprite& sprite);
    /// The rectangles every sprite covers with its padding, neighbours merged.
    std::vector<AtlasMips::Rect> SpriteRects() const;
    /// The same cut to `page` and moved to its corner.
    std::vector<AtlasMips::Rect> SpriteRects(const Page& page) const;
    /// `rects` cut to `page` and moved to its corner; empty ones dropped.
    static std::vector<AtlasMips::Rect> ClipTo(std::span<const AtlasMips::Rect> rects, const Page& page);
    /// The small mip levels of the pages of an atlas loaded sealed, in pages() order, which
    /// LoadSealed has a worker thread average meanwhile (every sprite's rectangle made, so that
    /// any later update of a sprite comes out exact); waits for it. Empty when there are none
    /// (a built atlas: the renderer makes its own), and once taken.
    std::vector<AtlasMips> TakeMips();
    /// The small mip levels of the whole image of a sealed atlas whose image is read back or
    /// made in place and has a room above its pages, which a worker averages once it is
    /// sealed (reading its rows and letting them go again), so that a texture of the
    /// whole image made later only copies; waits for it. No levels when there are none.
    AtlasMips TakeWholeMips();

    /// nullptr for an unknown name.
    const AtlasSprite* Find(std::string_view name) const;
    /// Every sprite, sorted by name.
    const std::vector<AtlasSprite>& sprites() const { return sprites_; }
    /// The image, RGBA8, row 0 at the top (empty when layout-only or released).
    /// The rows above the main page of an image in an ImageFile may lag behind until SyncFile.
    std::span<const std::uint8_t> pixels() const {
        return sealed_ ? sealedView_ : file_.owner ? std::span<const std::uint8_t>(file_.bytes) : std::span<const std::uint8_t>(pixels_);
    }
    int width() const { return width_; }
    int height() const { return height_; }
    /// The first row of the main page (0 when nothing is reserved: the whole image is main).
    int mainRow() const { return mainRow_; }
    /// The pages a renderer may keep instead of the whole image: the main page, then the band
    /// of the sprites painted at Build above it (when there are such).
    std::vector<Page> pages() const;
    /// Bumped by every change (Build, Append).
    std::uint64_t version() const { return version_; }
    /// Bumped when the image is made anew (Build, growth): everything must be uploaded again.
    std::uint64_t imageVersion() const { return imageVersion_; }

    /// A rectangle of the image (pixels, padding included) changed at `version`.
    struct Change {
        std::uint64_t version;
        int x, y, width, height;
    };
    /// The rectangles changed after `version` since the image was last made anew, oldest first.
    /// Only meaningful while imageVersion() is the one the caller uploaded.
    std::vector<Change> changesSince(std::uint64_t version) const;

    /// A layout-only atlas (a game that draws nothing) places and sizes every sprite exactly as
    /// a painted one would, so the UI measures the same, but holds no pixels: Build calls no
    /// painter, Append takes no pixels (rgba may be null), pixels() stays empty and Save gives
    /// nothing worth keeping. Set before Build; changing it drops what was built.
    void SetLayoutOnly(bool layoutOnly);
    bool layoutOnly() const { return layoutOnly_; }

    /// Says that no sprite will be Appended any more (every sprite is in and saved): the renderer
    /// uploads what it lacks and then calls ReleasePixels, so the image lives on the GPU alone.
    /// Counts as a change (version) so that the renderer sees it. Build and Load undo it.
    void Seal();
    bool sealed() const { return sealed_; }
    /// Frees the pixels of a sealed atlas; sprites, sizes and uvs stay. Append, Save and a fresh
    /// upload need the pixels: a scene that wants to add sprites starts the atlas over.
    void ReleasePixels();
    /// Lets the memory of the image's rows [y0, y1) go when the image lives in an ImageFile
    /// (they are read back from it when touched again); nothing otherwise. For a reader done
    /// with rows it brought into memory (an upload of the reserved room).
    void ReleaseRows(int y0, int y1) const;
    /// Starts writing what Build and Append put in an ImageFile's rows above the main page, on
    /// a thread of its own (a write a row of the sprites side by side: a frame's appends along
    /// a shelf). They are kept until then; Seal and the next few Appends flush them anyway.
    /// Call after a batch of Appends.
    void FlushFile() const;
    /// FlushFile, then waits for the writes: afterwards pixels() shows every row. For a reader
    /// of the rows above the main page.
    void SyncFile() const;
    /// The newest version whose changes pixels() shows in full without waiting for a write:
    /// version() unless rows Appended above the main page of an ImageFile are still waiting
    /// for FlushFile or being written. A reader that must not wait (a frame's upload) takes
    /// the changes up to it and the rest later. Main thread, like FlushFile.
    std::uint64_t ReadableVersion() const;

    /// The atlas of the running game (filled by the scene at start-up).
    static SpriteAtlas& Main();

private:
    struct Pending { std::string name; int w, h, border; SpritePainter paint; };
    struct Room { int x, y, w, h; };   ///< free room for a sprite (inside the padding)
    /// Copies a painted sprite to (x, y) with its edge extruded into the padding.
    void Blit(const std::uint8_t* rgba, int w, int h, int x, int y);
    AtlasSprite MakeSprite(std::string name, int x, int y, int w, int h, int border) const;
    void Grow();
    /// Back to a changeable atlas (Build and Load start over).
    void Unseal();
    /// Reads what SaveTable wrote at the front of `bytes` (setting the size on success): the
    /// sprites, the rows they use and where the pixels begin, which is where `bytes` end
    /// unless `withImage`, when the whole image follows. False when inconsistent.
    bool Parse(std::span<const std::uint8_t> bytes, bool withImage, std::vector<AtlasSprite>& sprites, int& used,
               std::size_t& pixelsAt);
    /// The changeable image (in the heap or an ImageFile).
    std::uint8_t* Image() { return file_.owner ? file_.bytes.data() : pixels_.data(); }
    /// Takes `sprites` as the whole atlas after a Load.
    void Adopt(std::vector<AtlasSprite>&& sprites, int used);
    std::vector<Pending> pending_;
    std::vector<AtlasSprite> sprites_;   ///< sorted by name
    std::vector<std::uint8_t> pixels_;   ///< the image while it may change (empty once sealed or in file_)
    ImageFile file_;                     ///< the image while it may change, when it lives there
    std::function<void(std::size_t, std::size_t)> drop_;   ///< ImageFile::drop of the image's file
    bool inFile_ = false;                ///< the image (changeable or sealed) lives in an ImageFile
    /// A padded sprite's rows above the main page, waiting for FlushFile (x, y: its corner).
    struct FileBlock {
        int x, y, w, h;
        std::vector<std::uint8_t> rgba;
    };
    mutable std::vector<FileBlock> fileBlocks_;
    mutable std::future<bool> fileWrite_;   ///< the last FlushFile's writes, under way
    /// The oldest version among the changes in fileBlocks_ and among those fileWrite_ writes
    /// (0: none); ReadableVersion is the one before the older of them.
    mutable std::uint64_t blocksSince_ = 0, writingSince_ = 0;
    /// Takes the result of the last FlushFile's writes (waiting for them), logging a failure.
    void FinishWrite() const;
    static constexpr std::size_t kMaxFileBlocks = 8;
    /// Rows of level 0 round a band that averaging its levels may read (StartWholeMips).
    static constexpr int kBandMargin = 16;
    /// Rows StartWholeMips reads between letting the ones behind go.
    static constexpr int kDropRows = 256;
    mutable std::vector<std::uint8_t> rowScratch_;   ///< a row of blocks written with ImageFile::write
    /// The image of a sealed atlas (a view of memory `sealedOwner_` keeps), shared with saves
    /// still being made; empty once released.
    std::shared_ptr<const void> sealedOwner_;
    std::span<const std::uint8_t> sealedView_;
    /// The same image when the atlas made it (sealed from its own pixels), for SavePieces.
    std::shared_ptr<const std::vector<std::uint8_t>> sealedImage_;
    std::future<std::vector<AtlasMips>> mips_;   ///< being made for a sealed load
    std::future<AtlasMips> wholeMips_;           ///< being made for a sealed image in place
    /// Starts wholeMips_ (see TakeWholeMips).
    void StartWholeMips();
    std::vector<Room> room_;             ///< reserved room not yet taken
    std::vector<Change> changes_;
    int width_ = 0, height_ = 0;
    int used_ = 0;                       ///< rows packed so far, from the top
    int mainRow_ = 0;
    Page now_;                           ///< the second page (no rows: none)
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;   ///< the open shelf for Appends below `used_`
    std::uint64_t version_ = 0;
    std::uint64_t imageVersion_ = 0;
    bool layoutOnly_ = false;
    bool sealed_ = false;
};

}  // namespace engine
