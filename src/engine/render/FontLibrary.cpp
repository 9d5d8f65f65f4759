/*
 * Finds the font files, opens them per size and style, and lays text out into glyph positions; the
 * measuring functions at the end run the same layout through the one shared library. Preload may
 * find and read the files on a thread, and Open, run by the first call that needs a font, joins
 * that thread before `files_` is used. Layout picks a face per character with FaceFor, gets the
 * open font from Font and keeps advances and kernings in caches. Detached fonts are separate
 * instances outside the `fonts_` map, opened and closed under `faceLock_`.
 */
#include "engine/render/FontLibrary.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <fontconfig/fontconfig.h>   // locating the font files
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/StartupTimeline.h"
#include "engine/render/TextMetrics.h"

namespace engine {

namespace {

// Packs the four parts without overlap: the code point in bits 0 to 20, the face in 21 and 22,
// synthetic bold in 23 and the size from 24 up. A code point of more than 21 bits or a face above
// 3 would run into its neighbour.
std::uint64_t AdvanceKey(char32_t cp, FontFace face, bool syntheticBold, int px) {
    return static_cast<std::uint64_t>(cp) | (static_cast<std::uint64_t>(face) << 21) |
           (static_cast<std::uint64_t>(syntheticBold) << 23) | (static_cast<std::uint64_t>(px) << 24);
}

// Where a family lives according to fontconfig. fontconfig always answers with its best match,
// so the family of the answer is checked: a different family would silently change the look.
bool FindFace(FcConfig* config, const char* family, bool bold, std::string& path, int& index) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    // fontconfig expects both substitutions before a match: they apply the configuration's rules
    // and fill in what the pattern leaves open.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    bool found = false;
    if (match) {
        FcChar8* file = nullptr;
        int idx = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            // Multi-name families (WenQuanYi lists its Chinese names too) are checked on any name.
            for (int n = 0; !found; ++n) {
                FcChar8* name = nullptr;
                if (FcPatternGetString(match, FC_FAMILY, n, &name) != FcResultMatch) break;
                if (std::string_view(reinterpret_cast<const char*>(name)) == family) found = true;
            }
            if (found) {
                FcPatternGetInteger(match, FC_INDEX, 0, &idx);
                // The string belongs to `match`, so it is copied before the pattern is destroyed.
                // The index picks the face within a collection file.
                path = reinterpret_cast<const char*>(file);
                index = idx;
            }
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace

// `i` must be inside `s`. A bad lead byte, a cut-off sequence or a wrong continuation byte yields
// U+FFFD and moves on one byte, so decoding picks up again at the very next one. For E4 B8 AD,
// `extra` is 2 and the lead gives 4; adding six bits twice makes 0x138, then 0x4E2D.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra == 0) { ++i; return c; }
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) { ++i; return 0xFFFD; }
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) { ++i; return 0xFFFD; }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

FontLibrary& FontLibrary::Get() {
    static FontLibrary library;
    return library;
}

FontLibrary::~FontLibrary() {
    // The thread writes to `files_`, so it must end first. Fonts are closed before TTF_Quit and
    // while the file bytes they read from still exist.
    if (preloader_.joinable()) preloader_.join();
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    if (ttfInit_) TTF_Quit();
}

void FontLibrary::FindFiles(FaceFile (&files)[3]) {
    const char* families[3] = {"DejaVu Sans", "DejaVu Sans", "WenQuanYi Micro Hei"};
    // A private configuration, dropped once the three files are known: nothing of fontconfig
    // stays alive (its process-wide default would be reported as leaked by sanitizers).
    FcConfig* config = FcInitLoadConfigAndFonts();
    for (int f = 0; f < 3; ++f) {
        if (!config || !FindFace(config, families[f], f == 1, files[f].path, files[f].index))
            Log::Error(fmt::format("Text: font \"{}\"{} not found", families[f], f == 1 ? " Bold" : ""));
    }
    if (config) FcConfigDestroy(config);
}

void FontLibrary::ReadFile(FaceFile& file) {
    // In one read: a font is a few MiB at most, anything far larger is not one.
    constexpr std::streamoff kMaxFontBytes = std::streamoff(64) << 20;
    file.bytes.clear();
    std::ifstream in(file.path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    // Failure is reported by leaving `bytes` empty, which OpenFace tests. The size limit also
    // keeps the length within the int that SDL takes there.
    if (size <= 0 || size > kMaxFontBytes) return;
    file.bytes.resize(std::size_t(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(file.bytes.data()), size)) file.bytes.clear();
}

void FontLibrary::Preload(bool withCjk) {
    // Does nothing once the library is open or a preload has been started. Until Open has joined
    // the thread, `files_` belongs to it.
    if (opened_ || preloader_.joinable()) return;
    preloader_ = std::thread([this, withCjk] {
        FindFiles(files_);
        for (int f = 0; f < (withCjk ? 3 : 2); ++f)
            if (!files_[f].path.empty()) ReadFile(files_[f]);
        StartupTimeline::Mark("fonts");
    });
}

void FontLibrary::Open() {
    // Set before anything can fail, so a failed start is not tried again on each call. Without a
    // preload the files are only located here; OpenFace reads each one when it is first needed.
    opened_ = true;
    if (preloader_.joinable()) preloader_.join();
    else FindFiles(files_);
    if (TTF_Init() != 0) {
        Log::Error(fmt::format("Text: SDL_ttf failed to start: {}", TTF_GetError()));
        return;
    }
    ttfInit_ = true;
    ok_ = !files_[0].path.empty();
    if (files_[1].path.empty()) files_[1] = files_[0];   // synthetic bold then
}

bool FontLibrary::available() {
    if (!opened_) Open();
    return ok_;
}

const std::string& FontLibrary::FilePath(FontFace face) {
    if (!opened_) Open();
    return files_[static_cast<int>(face)].path;
}

TTF_Font* FontLibrary::Font(FontFace face, int px, bool syntheticBold) {
    if (!available()) return nullptr;
    px = std::clamp(px, 1, 512);
    const int f = static_cast<int>(face);
    // Face and style share one number: face 2 with synthetic bold is 5, without it 4.
    const auto key = std::make_pair(f * 2 + (syntheticBold ? 1 : 0), px);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // The lock covers opening, which may fill the file's bytes and uses SDL_ttf's shared state,
    // but not the lookup above. `fonts_` therefore has to stay with one thread.
    const std::lock_guard<std::mutex> lock(faceLock_);
    TTF_Font* font = OpenFace(files_[f].path.empty() ? files_[0] : files_[f], px, syntheticBold);
    if (font) fonts_[key] = font;
    return font;
}

TTF_Font* FontLibrary::OpenFace(FaceFile& file, int px, bool syntheticBold) {
    if (file.bytes.empty()) {
        ReadFile(file);
        if (file.bytes.empty()) {
            Log::Error(fmt::format("Text: cannot read {}", file.path));
            return nullptr;
        }
    }
    // SDL does not copy this memory and the font goes on reading glyphs from it, so `bytes` must
    // not change while a font made from it is open. The 1 in the next call makes SDL_ttf close
    // `rw` with the font.
    SDL_RWops* rw = SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size()));
    TTF_Font* font = rw ? TTF_OpenFontIndexRW(rw, 1, px, file.index) : nullptr;
    if (!font) {
        Log::Error(fmt::format("Text: cannot open {}: {}", file.path, TTF_GetError()));
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(font, 1);
    if (syntheticBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    return font;
}

// Opens a new instance on each call, which the caller owns and returns through CloseDetached. It
// needs its own because an SDL_ttf font changes as glyphs are loaded and cannot be used by two
// threads at once.
TTF_Font* FontLibrary::OpenDetached(FontFace face, int px, bool syntheticBold) {
    const std::lock_guard<std::mutex> lock(faceLock_);
    // ok_ was settled on the main thread before it laid out the text that asked for this face.
    if (!ok_) return nullptr;
    const int f = static_cast<int>(face);
    return OpenFace(files_[f].path.empty() ? files_[0] : files_[f], std::clamp(px, 1, 512), syntheticBold);
}

void FontLibrary::NoteKerning(char32_t previous, char32_t cp, FontFace face, bool syntheticBold, int px, float kerning) {
    // Fills the cache that Layout reads, filed under the second glyph and then the one before it.
    // An existing value stays. There is no lock, so this must run on the thread that lays text
    // out.
    kernings_[AdvanceKey(cp, face, syntheticBold, px)].emplace(previous, kerning);
}

void FontLibrary::NoteAdvance(char32_t cp, FontFace face, bool syntheticBold, int px, float advance) {
    advances_.emplace(AdvanceKey(cp, face, syntheticBold, px), advance);
}

void FontLibrary::CloseDetached(TTF_Font* font) {
    if (!font) return;
    const std::lock_guard<std::mutex> lock(faceLock_);
    TTF_CloseFont(font);
}

FontFace FontLibrary::FaceFor(char32_t cp, bool bold, bool* syntheticBold) {
    *syntheticBold = false;
    const std::uint64_t key = (static_cast<std::uint64_t>(cp) << 1) | (bold ? 1 : 0);
    FontFace face;
    if (auto it = faceCache_.find(key); it != faceCache_.end()) {
        face = it->second;
    } else {
        face = bold ? FontFace::Bold : FontFace::Regular;
        // Coverage does not depend on size, so a mid-size instance answers for all.
        TTF_Font* primary = Font(face, 32);
        // ASCII skips the coverage test. A character that neither face has keeps the primary one.
        if (primary && cp > 0x7F && !TTF_GlyphIsProvided32(primary, cp)) {
            TTF_Font* cjk = files_[2].path.empty() ? nullptr : Font(FontFace::Cjk, 32);
            if (cjk && TTF_GlyphIsProvided32(cjk, cp)) face = FontFace::Cjk;
        }
        faceCache_[key] = face;
    }
    if (face == FontFace::Cjk && bold) *syntheticBold = true;
    if (face == FontFace::Bold && files_[1].path == files_[0].path) *syntheticBold = true;
    return face;
}

void FontLibrary::Layout(std::string_view s, int px, bool bold, TextLayoutResult& out) {
    // Emptied rather than replaced, so that a result laid out again keeps its storage.
    out.glyphs.clear();
    out.lineWidths.clear();
    out.width = out.height = 0;
    const bool fonts = available();
    TTF_Font* base = fonts ? Font(bold ? FontFace::Bold : FontFace::Regular, px) : nullptr;
    out.lineHeight = base ? static_cast<float>(TTF_FontLineSkip(base)) : std::round(px * 1.17f);
    out.ascent = base ? static_cast<float>(TTF_FontAscent(base)) : std::round(px * 0.93f);
    // Empty text still gets its line height and ascent, which LineHeight depends on, but has no
    // lines and zero height.
    if (s.empty()) return;
    float pen = 0;
    int line = 0;
    bool boldNow = bold;
    char32_t prev = 0;
    FontFace prevFace = FontFace::Regular;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '[') {
            if (s.substr(i, 3) == "[b]") { boldNow = true; i += 3; prev = 0; continue; }
            // Goes back to the caller's `bold`, not to regular, so text laid out bold stays bold
            // after the tag. Clearing `prev` stops kerning across a change of style.
            if (s.substr(i, 4) == "[/b]") { boldNow = bold; i += 4; prev = 0; continue; }
        }
        if (s[i] == '\n') {
            out.lineWidths.push_back(pen);
            pen = 0;
            ++line;
            ++i;
            prev = 0;
            continue;
        }
        const char32_t cp = DecodeUtf8(s, i);
        if (cp == '\r') continue;
        LaidGlyph g;
        g.codepoint = cp;
        g.line = line;
        // Without a font the widths are estimated so that layout still works: at 20 px a Latin
        // letter takes 12 and a CJK character 20.
        if (!base) {
            g.x = pen;
            pen += px * (cp > 0x2E80 ? 1.0f : 0.6f);
            out.glyphs.push_back(g);
            continue;
        }
        g.face = FaceFor(cp, boldNow, &g.syntheticBold);
        TTF_Font* font = Font(g.face, px, g.syntheticBold);
        // Kernings and advances are asked for on every layout; FreeType is asked once per
        // glyph (or pair) and size.
        const std::uint64_t key = AdvanceKey(cp, g.face, g.syntheticBold, px);
        if (prev && prevFace == g.face && font) {
            auto& pairs = kernings_[key];
            auto kern = pairs.find(prev);
            if (kern == pairs.end())
                kern = pairs.emplace(prev, static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font, prev, cp))).first;
            pen += kern->second;
        }
        g.x = pen;
        auto it = advances_.find(key);
        if (it == advances_.end()) {
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            const bool ok = font && TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) == 0;
            it = advances_.emplace(key, ok ? static_cast<float>(advance) : px * 0.5f).first;
        }
        pen += it->second;
        out.glyphs.push_back(g);
        prev = cp;
        prevFace = g.face;
    }
    // The last line has no newline to close it, so it is added here. Text ending in a newline thus
    // gains an empty line: "a\n" has two widths, the second 0.
    out.lineWidths.push_back(pen);
    for (float w : out.lineWidths) out.width = std::max(out.width, w);
    out.height = out.lineHeight * static_cast<float>(out.lineWidths.size());
}

// --- TextMetrics.h --------------------------------------------------------------------------

Vec2 MeasureText(std::string_view utf8, float fontSize, bool bold) {
    if (utf8.empty() || fontSize <= 0) return {0, 0};
    const int px = std::max(1, static_cast<int>(std::lround(fontSize)));
    TextLayoutResult layout;
    FontLibrary::Get().Layout(utf8, px, bold, layout);
    // Layout works in whole pixels, so the result is scaled back: size 17.4 is laid out at 17, and
    // a width of 100 becomes about 102.4.
    const float k = fontSize / static_cast<float>(px);
    return {layout.width * k, layout.height * k};
}

void PreloadFonts(bool withCjk) { FontLibrary::Get().Preload(withCjk); }

void PrefetchText(std::string utf8, float fontSize, bool shadow) {
    // Written as a negated comparison so that a NaN size is refused too.
    if (utf8.empty() || !(fontSize > 0)) return;
    FontLibrary::Get().QueuePrefetch({std::move(utf8), fontSize, shadow});
}

void FontLibrary::QueuePrefetch(TextPrefetch request) {
    // When the queue is full the new request is dropped and those already waiting keep their
    // places; TakePrefetch hands out the oldest first.
    if (prefetches_.size() < kMaxTextPrefetches) prefetches_.push_back(std::move(request));
}

bool FontLibrary::TakePrefetch(TextPrefetch& out) {
    if (prefetches_.empty()) return false;
    out = std::move(prefetches_.front());
    prefetches_.pop_front();
    return true;
}

float LineHeight(float fontSize) {
    if (fontSize <= 0) return 0;
    const int px = std::max(1, static_cast<int>(std::lround(fontSize)));
    TextLayoutResult layout;
    FontLibrary::Get().Layout({}, px, false, layout);
    return layout.lineHeight * fontSize / static_cast<float>(px);
}

std::string StripTextTags(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        // Must drop the same tags as Layout, or the plain text would differ from what is shown.
        // Tags go even when unpaired, and any other bracket stays: "[b]Hi[/b] [x]" gives "Hi [x]".
        if (s.substr(i, 3) == "[b]") { i += 3; continue; }
        if (s.substr(i, 4) == "[/b]") { i += 4; continue; }
        out.push_back(s[i++]);
    }
    return out;
}

}  // namespace engine
