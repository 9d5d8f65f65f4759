/*
 * Packs painted sprites into one padded RGBA image and keeps a table of them sorted by name. Add
 * and Reserve only queue entries; Build packs and paints them, Append then fills reserved room or
 * new shelves, and Seal turns the image into shared read-only memory, while Load and LoadSealed
 * start from saved bytes instead. The image lives in the heap, in a file's mapped memory or, in
 * layout-only mode, nowhere. Worker threads write file rows and average mip levels, so code that
 * replaces the image waits for them first. version_ rises with each change of the content, and
 * changes_ lists the rectangles appended since the image was last replaced as a whole.
 */
#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cassert>
#include <cstring>
#include <tuple>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/StartupTimeline.h"
#include "engine/core/StateHash.h"
#include "engine/core/WorkerThreads.h"   // LowerThreadPriority

namespace engine {

// Nothing is painted until Build. The name has to be non-empty, since an empty one is how Reserve
// marks free room in the same queue.
void SpriteAtlas::Add(std::string name, int width, int height, SpritePainter paint, int border) {
    assert(width > 0 && height > 0 && "sprite size must be positive");
    assert(std::none_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.name == name; }) &&
           "sprite added twice");
    pending_.push_back({std::move(name), std::max(width, 1), std::max(height, 1), border, std::move(paint)});
}

void SpriteAtlas::Reserve(int count, int width, int height) {
    assert(width > 0 && height > 0 && "reserved size must be positive");
    // Unnamed, unpainted entries: packed like sprites, then left as free room.
    for (int i = 0; i < count; ++i) pending_.push_back({std::string(), width, height, 0, nullptr});
}

// A change of mode starts over from an empty atlas: queued entries, sprites and pixels are
// dropped. Setting the current mode again does nothing.
void SpriteAtlas::SetLayoutOnly(bool layoutOnly) {
    if (layoutOnly == layoutOnly_) return;
    *this = SpriteAtlas();
    layoutOnly_ = layoutOnly;
}

// Pending file rows are written out first, because from here on the image is read through the
// sealed view. A file image passes on its owner and view; a heap image moves into a shared vector.
// drop_ and inFile_ are kept, as ReleaseRows, SavePieces and the mip worker still need them.
// Sealing again only raises the version.
void SpriteAtlas::Seal() {
    SyncFile();
    if (!sealed_ && file_.owner) {
        sealedOwner_ = std::move(file_.owner);
        sealedView_ = file_.bytes;
        file_ = {};
    } else if (!sealed_) {
        sealedImage_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels_));
        sealedView_ = std::span<const std::uint8_t>(*sealedImage_);
        sealedOwner_ = sealedImage_;
    }
    pixels_.clear();
    sealed_ = true;
    ++version_;
    if (inFile_ && !wholeMips_.valid()) StartWholeMips();
}

// The workers hold their own reference to the image, so they are waited for; otherwise the memory
// would outlive this call. Their results are thrown away, so TakeMips and TakeWholeMips have to
// come earlier if the chains are wanted.
void SpriteAtlas::ReleasePixels() {
    assert(sealed_ && "only a sealed atlas can do without its pixels");
    if (mips_.valid()) mips_.get();
    if (wholeMips_.valid()) wholeMips_.get();
    sealedOwner_.reset();
    sealedImage_.reset();
    sealedView_ = {};
    drop_ = nullptr;
}

// Rows y0 up to but not including y1, turned into a byte offset and a byte count. At width 2048 a
// row is 8192 bytes, so rows 16 to 32 become offset 131072 and size 131072. Without a drop
// function this does nothing.
void SpriteAtlas::ReleaseRows(int y0, int y1) const {
    if (!drop_ || y1 <= y0) return;
    const std::size_t row = std::size_t(width_) * 4;
    drop_(std::size_t(y0) * row, std::size_t(y1 - y0) * row);
}

// Lets go of the current image, sealed or in a file, and waits for the workers that use it. Queued
// blocks are discarded, since they belong to the image being given up. pixels_ and the sprite
// table stay untouched, which lets Load fill pixels_ before calling this; Build has to install its
// new file afterwards.
void SpriteAtlas::Unseal() {
    fileBlocks_.clear();
    if (fileWrite_.valid()) fileWrite_.get();
    blocksSince_ = writingSince_ = 0;
    sealed_ = false;
    sealedOwner_.reset();
    sealedImage_.reset();
    sealedView_ = {};
    file_ = {};
    drop_ = nullptr;
    inFile_ = false;
    if (mips_.valid()) mips_.get();
    if (wholeMips_.valid()) wholeMips_.get();
}

// Corners are inclusive, hence the -1. With a padding of 2, a sprite at x 10 and 4 wide covers
// columns 8 to 15.
AtlasMips::Rect SpriteAtlas::PaddedRect(const AtlasSprite& s) {
    return {s.x - kPad, s.y - kPad, s.x + s.width + kPad - 1, s.y + s.height + kPad - 1};
}

std::vector<AtlasMips::Rect> SpriteAtlas::SpriteRects() const {
    std::vector<AtlasMips::Rect> rects;
    rects.reserve(sprites_.size());
    for (const AtlasSprite& s : sprites_) rects.push_back(PaddedRect(s));
    AtlasMips::MergeTouching(rects);
    return rects;
}

// Cuts the rectangles to the page and shifts them to the page's own origin. For a page of 128 rows
// from row 256, rows 250 to 300 become 256 to 300 and then 0 to 44. Rectangles wholly outside are
// left out.
std::vector<AtlasMips::Rect> SpriteAtlas::ClipTo(std::span<const AtlasMips::Rect> rects, const Page& page) {
    std::vector<AtlasMips::Rect> out;
    out.reserve(rects.size());
    for (const AtlasMips::Rect& r : rects) {
        const int y0 = std::max(r.y0, page.row0), y1 = std::min(r.y1, page.row0 + page.rows - 1);
        const int x0 = std::max(r.x0, page.col0), x1 = std::min(r.x1, page.col0 + page.cols - 1);
        if (y0 <= y1 && x0 <= x1) out.push_back({x0 - page.col0, y0 - page.row0, x1 - page.col0, y1 - page.row0});
    }
    return out;
}

std::vector<AtlasMips::Rect> SpriteAtlas::SpriteRects(const Page& page) const {
    std::vector<AtlasMips::Rect> rects = ClipTo(SpriteRects(), page);
    AtlasMips::MergeTouching(rects);
    return rects;
}

// Blocks until the worker is done. A future gives its result once, so a second call returns an
// empty list.
std::vector<AtlasMips> SpriteAtlas::TakeMips() { return mips_.valid() ? mips_.get() : std::vector<AtlasMips>(); }

AtlasMips SpriteAtlas::TakeWholeMips() { return wholeMips_.valid() ? wholeMips_.get() : AtlasMips(); }

void SpriteAtlas::StartWholeMips() {
    // With mainRow_ at 0 the main page already spans the whole image, so a separate chain would
    // repeat it.
    if (layoutOnly_ || mainRow_ == 0 || sealedView_.empty()) return;
    const std::size_t row = std::size_t(width_) * 4;
    // The lambda captures by value, and keep holds the owner, so the pixels stay alive while it
    // runs even if the atlas lets go of them.
    wholeMips_ = std::async(std::launch::async, [image = sealedView_, keep = sealedOwner_, drop = drop_, w = width_,
                                                 h = height_, row, rects = SpriteRects()] {
        LowerThreadPriority();   // needed only when a screen of knife icons opens
        AtlasMips chain;
        chain.Reset(w, h);
        // Rows come into memory as they are read (the pages' are in their textures already);
        // all but those round the band just averaged go again every few bands (letting pages
        // go interrupts every thread).
        int last = -1000000;
        chain.Update(image.data(), rects, [&](int level, const AtlasMips::Rect& r, const std::uint8_t*, int) {
            if (level != 1 || !drop || std::abs(2 * r.y0 - last) < kDropRows) return;
            last = 2 * r.y0;
            // A level 1 row averages two image rows, so level 1 rows 100 to 115 come from image
            // rows 200 to 231. What stays in memory is 200 - kBandMargin up to 232 + kBandMargin,
            // clamped to the image; the parts before and after are dropped.
            const int before = std::clamp(2 * r.y0 - kBandMargin, 0, h), after = std::clamp(2 * r.y1 + 2 + kBandMargin, 0, h);
            drop(0, std::size_t(before) * row);
            drop(std::size_t(after) * row, std::size_t(h - after) * row);
        });
        if (drop) drop(0, std::size_t(h) * row);
        return chain;
    });
}

// Copies a sprite and repeats its edge pixels kPad outwards on every side, so that filtering at
// its border does not pick up a neighbour. The padded rectangle must lie inside the image. Callers
// raise version_ after this call, not before: the file bookkeeping below counts on it.
void SpriteAtlas::Blit(const std::uint8_t* rgba, int w, int h, int sx, int sy) {
    if (layoutOnly_) return;
    std::uint8_t* image = Image();
    // Rows above the main page of an image in a file go to it past its memory (FlushFile).
    const int pastRows = file_.write ? std::clamp(mainRow_ - (sy - kPad), 0, h + 2 * kPad) : 0;
    FileBlock* block = nullptr;
    // pastRows is how many padded rows lie above the main page. With mainRow_ 256, sy 250 and a
    // padding of 2, the sprite starts at row 248, so 8 rows go to a block and the rest straight
    // into the image. A full queue is flushed before the new block is added, which bounds the
    // memory waiting to be written.
    if (pastRows > 0) {
        if (fileBlocks_.size() >= kMaxFileBlocks) FlushFile();
        block = &fileBlocks_.emplace_back();
        if (!blocksSince_) blocksSince_ = version_ + 1;   // the version the sprite being blitted gets
        *block = {sx - kPad, sy - kPad, w + 2 * kPad, pastRows, {}};
        block->rgba.resize(std::size_t(block->w) * std::size_t(pastRows) * 4);
    }
    for (int y = -kPad; y < h + kPad; ++y) {
        // Rows in the padding read the nearest real row: -1 reads row 0, and h reads row h - 1.
        const int cy = std::clamp(y, 0, h - 1);
        std::uint8_t* row = y + kPad < pastRows ? block->rgba.data() + (std::size_t(y + kPad) * block->w + kPad) * 4
                                                : image + (static_cast<std::size_t>(sy + y) * width_ + sx) * 4;
        const std::uint8_t* src = &rgba[static_cast<std::size_t>(cy) * w * 4];
        std::memcpy(row, src, static_cast<std::size_t>(w) * 4);
        // Runs for padding rows too, so the four corners fill with the sprite's corner pixels.
        for (int x = 1; x <= kPad; ++x) {
            std::memcpy(row - 4 * x, src, 4);
            std::memcpy(row + 4 * (w - 1 + x), src + 4 * (w - 1), 4);
        }
    }
}

// Waits for the running write, if there is one. Taking the result empties the future, so a failure
// is logged once.
void SpriteAtlas::FinishWrite() const {
    if (fileWrite_.valid() && !fileWrite_.get()) Log::Warn("Render: cannot write the sprite atlas's image file");
    writingSince_ = 0;
}

// The newest version whose rows can be read back through the file's memory. Both marks use 0 for
// "none". With version 9, a write running since 5 and blocks queued since 8, the minimum is 5 and
// the answer 4. With only the queued blocks, the maximum picks 8 out of 0 and 8 and the answer is
// 7. The zero-second wait merely polls, so this never blocks on a write in progress.
std::uint64_t SpriteAtlas::ReadableVersion() const {
    if (writingSince_ && fileWrite_.valid() && fileWrite_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        FinishWrite();
    const std::uint64_t oldest = writingSince_ && blocksSince_ ? std::min(writingSince_, blocksSince_)
                                                               : std::max(writingSince_, blocksSince_);
    return oldest ? oldest - 1 : version_;
}

// Waits for the previous write before it starts the next, so at most one runs at a time. The
// queue's mark moves to writingSince_, which keeps ReadableVersion below those rows until the
// write is finished.
void SpriteAtlas::FlushFile() const {
    FinishWrite();
    if (fileBlocks_.empty()) return;
    writingSince_ = blocksSince_;
    blocksSince_ = 0;
    fileWrite_ = std::async(std::launch::async, [blocks = std::move(fileBlocks_), write = file_.write, width = width_]() mutable {
        // Sorting by row, height and then column puts neighbours on a shelf next to each other,
        // which the run search below depends on.
        std::sort(blocks.begin(), blocks.end(),
                  [](const FileBlock& a, const FileBlock& b) { return std::tie(a.y, a.h, a.x) < std::tie(b.y, b.h, b.x); });
        std::vector<std::uint8_t> row;
        bool ok = true;
        for (std::size_t first = 0; first < blocks.size();) {
            // A run of blocks side by side on the same rows: one write a row.
            std::size_t end = first + 1;
            // Blocks at x 0, 20 and 50 with widths 20, 30 and 10 and the same rows join into a run
            // 60 wide, written as 240 bytes a row. A gap, or a different height, ends the run.
            int runWidth = blocks[first].w;
            while (end < blocks.size() && blocks[end].y == blocks[first].y && blocks[end].h == blocks[first].h &&
                   blocks[end].x == blocks[first].x + runWidth)
                runWidth += blocks[end++].w;
            const FileBlock& head = blocks[first];
            row.resize(std::size_t(runWidth) * 4);
            for (int r = 0; r < head.h && ok; ++r) {
                std::size_t at = 0;
                for (std::size_t k = first; k < end; ++k) {
                    const FileBlock& b = blocks[k];
                    std::memcpy(row.data() + at, b.rgba.data() + std::size_t(r) * b.w * 4, std::size_t(b.w) * 4);
                    at += std::size_t(b.w) * 4;
                }
                // The offset is in bytes from the start of the image. After a failed write, the
                // remaining rows are skipped.
                ok = write((std::size_t(head.y + r) * width + head.x) * 4, row.data(), row.size());
            }
            first = end;
        }
        return ok;
    });
    // Brings the moved-from vector back to a known empty state for the next Blit.
    fileBlocks_.clear();
}

void SpriteAtlas::SyncFile() const {
    FlushFile();
    FinishWrite();
}

// Computes uvs for the whole image and, where the padded sprite fits entirely in a page, for that
// page as well. At x 256 and width 128, an image 1024 wide gives u 0.25 to 0.375, and a page 512
// wide from column 0 gives 0.5 to 0.75. It reads width_, height_, mainRow_ and now_, so these must
// be final before the call.
AtlasSprite SpriteAtlas::MakeSprite(std::string name, int x, int y, int w, int h, int border) const {
    AtlasSprite s;
    s.name = std::move(name);
    s.x = x;
    s.y = y;
    s.width = w;
    s.height = h;
    s.border = border;
    s.uvMin = {float(x) / width_, float(y) / height_};
    s.uvMax = {float(x + w) / width_, float(y + h) / height_};
    const Page main{mainRow_, height_ - mainRow_, 0, width_};
    const Page& page = y - kPad >= mainRow_ ? main : now_;
    if (page.rows > 0 && y - kPad >= page.row0 && y + h + kPad <= page.row0 + page.rows && x - kPad >= page.col0 &&
        x + w + kPad <= page.col0 + page.cols) {
        s.page = &page == &main ? 0 : 1;
        s.pageUvMin = {float(x - page.col0) / page.cols, float(y - page.row0) / page.rows};
        s.pageUvMax = {float(x + w - page.col0) / page.cols, float(y + h - page.row0) / page.rows};
    }
    return s;
}

// Replaces the whole atlas with what is queued: pack, choose the two pages, get memory, paint,
// then sort the table. Positions are indexed like pending_, while order only decides who is packed
// first.
void SpriteAtlas::Build(const ImageFileMaker& file) {
    // Shelf packing, tallest first: simple, and tight for the few dozen sprites the game has.
    std::vector<std::size_t> order(pending_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return pending_[a].h != pending_[b].h ? pending_[a].h > pending_[b].h : pending_[a].w > pending_[b].w;
    });
    // The padded area and the widest entry set the starting width. An area of 100000 doubles 64 up
    // to 512, since 256 * 256 = 65536 is too small.
    long area = 0;
    int widest = 1;
    for (const auto& p : pending_) {
        area += long(p.w + 2 * kPad) * (p.h + 2 * kPad);
        widest = std::max(widest, p.w + 2 * kPad);
    }
    // A power-of-two width, the height only what the shelves need (rounded to 16 rows): a
    // power-of-two height would leave up to half the image empty.
    int width = 64;
    while (long(width) * width < area || width < widest) width *= 2;
    std::vector<std::array<int, 2>> pos(pending_.size());
    int height = 0;
    // Repeats the packing at double the width while the result is more than twice as high as it is
    // wide. Since the order is by height, the first entry on a shelf sets the height of that
    // shelf.
    for (;;) {
        int x = 0, y = 0, shelf = 0;
        for (std::size_t k : order) {
            const int w = pending_[k].w + 2 * kPad, h = pending_[k].h + 2 * kPad;
            if (x + w > width) { x = 0; y += shelf; shelf = 0; }
            pos[k] = {x + kPad, y + kPad};
            x += w;
            shelf = std::max(shelf, h);
        }
        height = y + shelf;
        if (height <= 2 * width) break;
        width *= 2;
    }
    width_ = width;
    // Rounds up to a multiple of 16: 100 rows become 112. used_ keeps the unrounded 100, so Append
    // can start in the spare rows.
    height_ = std::max((height + 15) / 16 * 16, 16);
    used_ = height;
    shelfX_ = shelfY_ = shelfH_ = 0;
    // The main page begins below the lowest reserved room, at the aligned row at or above it
    // (sprites on the rows between are in both pages).
    int roomEnd = 0;
    for (std::size_t k = 0; k < pending_.size(); ++k)
        if (pending_[k].name.empty()) roomEnd = std::max(roomEnd, pos[k][1] + pending_[k].h + kPad);
    // Rounds down, so the page may begin above the end of the room. If the alignment were 256,
    // room ending at row 700 would give row 512.
    mainRow_ = roomEnd / kMainPageAlign * kMainPageAlign;
    // Up past any sprite painted here that the row would cut (one beside the room's last shelf).
    for (bool moved = true; moved && mainRow_ > 0;) {
        moved = false;
        for (std::size_t k = 0; k < pending_.size(); ++k)
            if (!pending_[k].name.empty() && pos[k][1] - kPad < mainRow_ && pos[k][1] + pending_[k].h + kPad > mainRow_) {
                mainRow_ = (pos[k][1] - kPad) / kMainPageAlign * kMainPageAlign;
                moved = true;
            }
    }
    // Bounds of the sprites painted above the main page; they become the second page. nowEnd stays
    // 0 when there are none, and now_ then remains empty.
    int nowTop = mainRow_, nowEnd = 0, nowRight = 0;
    for (std::size_t k = 0; k < pending_.size(); ++k)
        if (!pending_[k].name.empty() && pos[k][1] - kPad < mainRow_) {
            nowTop = std::min(nowTop, pos[k][1] - kPad);
            nowEnd = std::max(nowEnd, pos[k][1] + pending_[k].h + kPad);
            nowRight = std::max(nowRight, pos[k][0] + pending_[k].w + kPad);
        }
    now_ = {};
    if (nowEnd > 0) {
        // Adds one alignment step of margin on both sides, kept within row 0 and mainRow_. With an
        // alignment of 64, sprites on rows 100 to 300 give row0 0 and 384 rows, if mainRow_
        // allows.
        now_.row0 = std::max(0, nowTop / kNowPageAlign * kNowPageAlign - kNowPageAlign);
        now_.rows = std::min(mainRow_, (nowEnd + kNowPageAlign - 1) / kNowPageAlign * kNowPageAlign + kNowPageAlign) - now_.row0;
        // Doubles from the alignment until the sprites and one step of margin fit. With 64, a
        // right edge at 300 asks for 364 and gets 512 columns, capped at the image's width.
        for (now_.cols = kNowPageAlign; now_.cols < std::min(width, nowRight + kNowPageAlign);) now_.cols *= 2;
        now_.cols = std::min(now_.cols, width);
    }
    Unseal();
    const std::size_t bytes = static_cast<std::size_t>(width_) * height_ * 4;
    std::optional<ImageFile> made = !layoutOnly_ && file ? file(bytes) : std::nullopt;
    // A file is used only if its memory has exactly the size asked for; otherwise the image goes
    // to the heap. The swap with an empty vector frees the old pixels, where clear() would keep
    // the capacity.
    if (made && made->bytes.size() == bytes) {
        file_ = std::move(*made);
        drop_ = file_.drop;
        inFile_ = true;
        std::vector<std::uint8_t>().swap(pixels_);
    } else if (layoutOnly_) {
        std::vector<std::uint8_t>().swap(pixels_);
    } else {
        pixels_.assign(bytes, 0);
    }
    sprites_.clear();
    room_.clear();
    changes_.clear();
    std::vector<std::uint8_t> scratch;
    for (std::size_t k = 0; k < pending_.size(); ++k) {
        const Pending& p = pending_[k];
        // Room is recorded without its padding, the same way a sprite's position is, so Append can
        // place a sprite at x, y and still have kPad around it.
        if (p.name.empty()) {
            room_.push_back({pos[k][0], pos[k][1], p.w, p.h});
            continue;
        }
        if (!layoutOnly_) {
            // Cleared for each sprite, so pixels a painter leaves alone are transparent and not
            // the previous sprite's.
            scratch.assign(static_cast<std::size_t>(p.w) * p.h * 4, 0);
            if (p.paint) p.paint(scratch.data(), p.w, p.h);
            Blit(scratch.data(), p.w, p.h, pos[k][0], pos[k][1]);
        }
        sprites_.push_back(MakeSprite(p.name, pos[k][0], pos[k][1], p.w, p.h, p.border));
    }
    pending_.clear();
    // Waits until the painted rows are in the file, so the new version is readable as soon as
    // Build returns.
    SyncFile();
    // Find and Append search by halves and Parse demands this order, so the table must stay sorted
    // by name.
    std::sort(sprites_.begin(), sprites_.end(), [](const AtlasSprite& a, const AtlasSprite& b) { return a.name < b.name; });
    ++version_;
    imageVersion_ = version_;
    Log::Debug(fmt::format("Render: sprite atlas {} x {} with {} sprites", width_, height_, sprites_.size()));
}

// Doubles the height at the same width, so existing pixels keep their offsets and the resize only
// adds empty rows at the end. The v coordinates halve, which is why the sprites are remade. Users
// must take the whole image again, hence the cleared changes_ and the new imageVersion_.
void SpriteAtlas::Grow() {
    const int oldHeight = height_;
    height_ = std::max(1, height_ * 2);
    // Rows keep their place (row 0 at the top), so only the uvs change. An image in a file
    // comes into the heap (its file is left unfinished).
    if (file_.owner) {
        // Rows still queued exist only in their blocks, so they must reach the file before its
        // memory is copied.
        SyncFile();
        pixels_.assign(file_.bytes.begin(), file_.bytes.end());
        file_ = {};
        drop_ = nullptr;
        inFile_ = false;
    }
    if (!layoutOnly_) pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4, 0);
    for (AtlasSprite& s : sprites_) s = MakeSprite(std::move(s.name), s.x, s.y, s.width, s.height, s.border);
    changes_.clear();
    ++version_;
    imageVersion_ = version_;
    Log::Debug(fmt::format("Render: sprite atlas grown from {} to {} rows", oldHeight, height_));
}

// Adds one painted sprite to a built, unsealed atlas, first into reserved room, else onto a shelf
// at the bottom, growing the image if needed.
void SpriteAtlas::Append(std::string name, int width, int height, const std::uint8_t* rgba, int border) {
    assert(width > 0 && height > 0 && (rgba || layoutOnly_) && "sprite must have pixels");
    assert(!Find(name) && "sprite added twice");
    assert(width_ > 0 && "Append needs a built atlas");
    assert(!sealed_ && "Append into a sealed atlas");
    int x = -1, y = -1;
    // The snuggest reserved room that holds it.
    auto best = room_.end();
    // Smallest area wins among the rooms large enough both ways. The room is used up whole: what
    // the sprite leaves of it is not offered again.
    for (auto it = room_.begin(); it != room_.end(); ++it)
        if (it->w >= width && it->h >= height && (best == room_.end() || it->w * it->h < best->w * best->h)) best = it;
    if (best != room_.end()) {
        x = best->x;
        y = best->y;
        room_.erase(best);
    } else {
        // A shelf of its own below everything packed so far.
        const int w = width + 2 * kPad, h = height + 2 * kPad;
        assert(w <= width_ && "sprite wider than the atlas");
        // A new shelf starts when there is none yet, when the row is full, or when the sprite is
        // taller than the shelf. The first begins at used_, later ones directly below the one
        // before.
        if (shelfH_ == 0 || shelfX_ + w > width_ || h > shelfH_) {
            shelfY_ = shelfH_ == 0 ? used_ : shelfY_ + shelfH_;
            shelfX_ = 0;
            shelfH_ = h;
        }
        while (shelfY_ + h > height_) Grow();
        x = shelfX_ + kPad;
        y = shelfY_ + kPad;
        shelfX_ += w;
        used_ = std::max(used_, shelfY_ + shelfH_);
    }
    // Comes after any Grow, which can move the pixels and changes the height that MakeSprite
    // divides by.
    Blit(rgba, width, height, x, y);
    AtlasSprite sprite = MakeSprite(std::move(name), x, y, width, height, border);
    auto at = std::lower_bound(sprites_.begin(), sprites_.end(), sprite.name,
                               [](const AtlasSprite& s, const std::string& n) { return s.name < n; });
    // Inserting at the sorted place can move other entries, so pointers returned by Find earlier
    // are no longer valid.
    sprites_.insert(at, std::move(sprite));
    ++version_;
    // Stamped with the version just reached, padding included, so a user who last saw the version
    // before gets this rectangle from changesSince.
    changes_.push_back({version_, x - kPad, y - kPad, width + 2 * kPad, height + 2 * kPad});
}

// The index matches AtlasSprite's page number as MakeSprite sets it: 0 for the main page, 1 for
// the other, which is listed only when it has rows.
std::vector<SpriteAtlas::Page> SpriteAtlas::pages() const {
    std::vector<Page> out{{mainRow_, height_ - mainRow_, 0, width_}};
    if (now_.rows > 0) out.push_back(now_);
    return out;
}

// Covers only what was appended after the last Build, Grow or load, since these empty the list. A
// user older than imageVersion_ needs the whole image instead.
std::vector<SpriteAtlas::Change> SpriteAtlas::changesSince(std::uint64_t version) const {
    std::vector<Change> out;
    for (const Change& c : changes_)
        if (c.version > version) out.push_back(c);
    return out;
}

// Depends on the queue's order, names, sizes and borders, and on the save format's version, but
// not on the painters: a sprite painted differently at the same size leaves the hash as it was.
// Build empties the queue, so ask before it.
std::uint64_t SpriteAtlas::PendingLayoutHash() const {
    StateHash h;
    h.Add(kSaveVersion).Add(std::uint64_t(pending_.size()));
    for (const Pending& p : pending_) h.Add(p.name).Add(p.w).Add(p.h).Add(p.border);
    return h.value();
}

namespace {

// Lowest byte first on any machine: 0x01020304 is stored as 04 03 02 01, which U32 below reads
// back.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

/// Reads little-endian integers and names from a byte range, failing (and staying failed) at
/// the first read past its end.
struct ByteReader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    bool ok = true;
    std::uint32_t U32() {
        // at never passes the end, so the subtraction cannot wrap around.
        if (!ok || bytes.size() - at < 4) {
            ok = false;
            return 0;
        }
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(bytes[at++]) << (8 * i);
        return v;
    }
    std::string Text(std::size_t size) {
        if (!ok || bytes.size() - at < size) {
            ok = false;
            return {};
        }
        std::string s(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + size));
        at += size;
        return s;
    }
};

// Bounds for Parse. At the largest sides the image takes 16384 * 16384 * 4 bytes, 1 GiB, so the
// size computed there cannot overflow.
constexpr std::uint32_t kMaxSide = 16384, kMaxSprites = 65536, kMaxName = 1024;

}  // namespace

// Writes seven integers, then for each sprite its name's length, the name and five more integers.
// Parse reads the same sequence, so the two change together. Reserved room and the Append shelf
// are not stored.
std::vector<std::uint8_t> SpriteAtlas::SaveTable() const {
    std::vector<std::uint8_t> out;
    out.reserve(sprites_.size() * 48 + 12);
    PutU32(out, std::uint32_t(width_));
    PutU32(out, std::uint32_t(height_));
    PutU32(out, std::uint32_t(mainRow_));
    PutU32(out, std::uint32_t(now_.row0));
    PutU32(out, std::uint32_t(now_.rows));
    PutU32(out, std::uint32_t(now_.cols));
    PutU32(out, std::uint32_t(sprites_.size()));
    for (const AtlasSprite& s : sprites_) {
        PutU32(out, std::uint32_t(s.name.size()));
        out.insert(out.end(), s.name.begin(), s.name.end());
        for (const int v : {s.x, s.y, s.width, s.height, s.border}) PutU32(out, std::uint32_t(v));
    }
    return out;
}

// One block: the table with the pixels directly after it, the form Load takes. In layout-only mode
// the pixel part is empty.
std::vector<std::uint8_t> SpriteAtlas::Save() const {
    SyncFile();
    assert((layoutOnly_ || !pixels().empty()) && "Save of an atlas whose pixels were released");
    std::vector<std::uint8_t> out = SaveTable();
    out.reserve(out.size() + pixels().size());
    out.insert(out.end(), pixels().begin(), pixels().end());
    return out;
}

std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> SpriteAtlas::SavePieces() const {
    assert(sealed_ && "SavePieces shares the pixels of a sealed atlas only");
    assert((layoutOnly_ || !sealedView_.empty()) && "SavePieces of an atlas whose pixels were released");
    // A sealed image of our own is shared; one in memory the atlas does not own (loaded in
    // place) is copied; one in a file is stored there.
    if (inFile_) return {std::make_shared<const std::vector<std::uint8_t>>(SaveTable()), nullptr};
    auto image = sealedImage_ ? sealedImage_
                              : std::make_shared<const std::vector<std::uint8_t>>(sealedView_.begin(), sealedView_.end());
    return {std::make_shared<const std::vector<std::uint8_t>>(SaveTable()), std::move(image)};
}

// Reads and checks a table. On success the size and page members already describe the new atlas
// while sprites_ is still the old one, so the caller must go on to Adopt or put the old values
// back. On failure the members are as before.
bool SpriteAtlas::Parse(std::span<const std::uint8_t> bytes, bool withImage, std::vector<AtlasSprite>& sprites, int& used,
                        std::size_t& pixelsAt) {
    ByteReader r{bytes};
    const std::uint32_t width = r.U32(), height = r.U32(), mainRow = r.U32(), nowRow0 = r.U32(), nowRows = r.U32(),
                        nowCols = r.U32(), count = r.U32();
    // nowRow0 is compared with mainRow before it is subtracted from it, so the unsigned difference
    // cannot wrap. Rows and columns of the second page must be both zero or both positive, which
    // keeps MakeSprite from dividing by zero.
    if (!r.ok || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || mainRow >= height ||
        nowRow0 > mainRow || nowRows > mainRow - nowRow0 || nowCols > width || (nowRows > 0) != (nowCols > 0) ||
        count > kMaxSprites)
        return false;
    sprites.clear();
    sprites.reserve(count);
    const int w = int(width), h = int(height);
    used = 0;
    const int oldWidth = width_, oldHeight = height_, oldMainRow = mainRow_;
    const Page oldNow = now_;
    width_ = w;   // MakeSprite's uvs; restored below on failure
    height_ = h;
    mainRow_ = int(mainRow);
    now_ = {int(nowRow0), int(nowRows), 0, int(nowCols)};
    for (std::uint32_t i = 0; i < count && r.ok; ++i) {
        const std::uint32_t length = r.U32();
        if (length == 0 || length > kMaxName) r.ok = false;
        std::string name = r.Text(length);
        int v[5];
        // Capped one above the largest side before turning into int: 0xFFFFFFFF becomes 16385,
        // which still fails the position and size checks but cannot overflow their sums.
        for (int& x : v) x = int(std::min<std::uint32_t>(r.U32(), kMaxSide + 1));
        // Inside the image with its padding, and names sorted and unique, as Build leaves them.
        if (v[0] < kPad || v[1] < kPad || v[2] < 1 || v[3] < 1 || v[0] + v[2] + kPad > w || v[1] + v[3] + kPad > h ||
            v[4] > std::min(v[2], v[3]) || (!sprites.empty() && !(sprites.back().name < name)))
            r.ok = false;
        if (!r.ok) break;
        used = std::max(used, v[1] + v[3] + kPad);
        sprites.push_back(MakeSprite(std::move(name), v[0], v[1], v[2], v[3], v[4]));
    }
    const std::size_t pixelBytes = std::size_t(width) * height * 4;
    // What is left after the table must be exactly the image, or nothing when the image is
    // separate, so cut or over-long input is refused.
    if (!r.ok || bytes.size() - r.at != (withImage ? pixelBytes : 0)) {
        width_ = oldWidth;
        height_ = oldHeight;
        mainRow_ = oldMainRow;
        now_ = oldNow;
        return false;
    }
    pixelsAt = r.at;
    return true;
}

// Last step of a load, once Parse has set the size and the pages. Without reserved room, later
// Appends go onto shelves from used onwards. The raised imageVersion_ tells users to take the
// whole image again.
void SpriteAtlas::Adopt(std::vector<AtlasSprite>&& sprites, int used) {
    sprites_ = std::move(sprites);
    pending_.clear();
    room_.clear();
    changes_.clear();
    used_ = used;
    shelfX_ = shelfY_ = shelfH_ = 0;
    ++version_;
    imageVersion_ = version_;
}

// Takes the buffer only after it has been checked: on false the caller's bytes and the atlas are
// unchanged. The loaded atlas is not sealed, so Append works on it.
bool SpriteAtlas::Load(std::vector<std::uint8_t>&& bytes) {
    std::vector<AtlasSprite> sprites;
    int used = 0;
    std::size_t at = 0;
    if (!Parse(bytes, true, sprites, used, at)) return false;
    // The pixels are the bytes' tail: move them to the front and take the buffer (a copy of a
    // large atlas would double the memory it needs for a moment).
    bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(at));
    pixels_ = std::move(bytes);
    if (layoutOnly_) std::vector<std::uint8_t>().swap(pixels_);
    Unseal();
    Adopt(std::move(sprites), used);
    return true;
}

// For a table and image in one block: the first Parse finds where the table ends, and the other
// overload gets the two parts.
bool SpriteAtlas::LoadSealed(std::shared_ptr<const void> owner, std::span<const std::uint8_t> bytes) {
    std::vector<AtlasSprite> sprites;
    int used = 0;
    std::size_t at = 0;
    if (!owner || !Parse(bytes, true, sprites, used, at)) return false;
    return LoadSealed(bytes.first(at), std::move(owner), bytes.subspan(at));
}

bool SpriteAtlas::LoadSealed(std::span<const std::uint8_t> table, std::shared_ptr<const void> owner,
                             std::span<const std::uint8_t> image, std::function<void(std::size_t, std::size_t)> drop) {
    std::vector<AtlasSprite> sprites;
    int used = 0;
    std::size_t at = 0;
    const int oldWidth = width_, oldHeight = height_, oldMainRow = mainRow_;
    const Page oldNow = now_;
    if (!owner || !Parse(table, false, sprites, used, at)) return false;
    // Parse has already switched the members to the new size, so a wrong image size has to put the
    // old ones back.
    if (image.size() != std::size_t(width_) * std::size_t(height_) * 4) {
        width_ = oldWidth;
        height_ = oldHeight;
        mainRow_ = oldMainRow;
        now_ = oldNow;
        return false;
    }
    Unseal();
    std::vector<std::uint8_t>().swap(pixels_);
    sealed_ = true;
    if (!layoutOnly_) {
        sealedOwner_ = std::move(owner);
        sealedView_ = image;
    } else {
        sealedOwner_.reset();
        sealedView_ = {};
    }
    Adopt(std::move(sprites), used);
    if (!layoutOnly_) {
        // Averaged while the rest of the game is set up, so that the upload only copies.
        // Only the pages': the other rows are read (and so brought into memory) only if a
        // frame draws from them.
        std::vector<std::pair<Page, std::vector<AtlasMips::Rect>>> work;
        // Needs the new sprites and pages, so it can only run after Adopt.
        for (const Page& p : pages()) work.emplace_back(p, SpriteRects(p));
        mips_ = std::async(std::launch::async, [image = sealedView_, keep = sealedOwner_, w = width_, work = std::move(work)] {
            std::vector<AtlasMips> chains(work.size());
            for (std::size_t i = 0; i < work.size(); ++i) {
                const auto& [page, rects] = work[i];
                chains[i].Reset(page.cols, page.rows);
                // Starts at the page's first pixel and passes the full image's width as the row
                // step, since a page may be narrower than the image.
                chains[i].Update(image.data() + (std::size_t(page.row0) * std::size_t(w) + std::size_t(page.col0)) * 4, rects,
                                 [](int, const AtlasMips::Rect&, const std::uint8_t*, int) {}, w);
            }
            StartupTimeline::Mark("atlas mips");
            return chains;
        });
        // Set after Unseal, which clears it, and before StartWholeMips, which copies it into its
        // worker.
        drop_ = std::move(drop);
        StartWholeMips();
    }
    return true;
}

// Binary search over the sorted names; null when there is no such sprite. The pointer leads into
// the table, so hold it only until the next Append, Build or load.
const AtlasSprite* SpriteAtlas::Find(std::string_view name) const {
    auto it = std::lower_bound(sprites_.begin(), sprites_.end(), name,
                               [](const AtlasSprite& s, std::string_view n) { return s.name < n; });
    return it != sprites_.end() && it->name == name ? &*it : nullptr;
}

SpriteAtlas& SpriteAtlas::Main() {
    static SpriteAtlas atlas;
    return atlas;
}

}  // namespace engine
