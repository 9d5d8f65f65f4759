#pragma once
// Private to the renderer: the fonts (SDL_ttf faces found through fontconfig) and the text
// layout shared by MeasureText and the glyph cache. Not part of the public interface: SDL_ttf
// types appear here, so only render .cpp files include it. Main thread only, except OpenDetached
// and CloseDetached; Preload hands the fontconfig lookup and the file reads to a thread of its
// own, which the first use joins.
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <SDL2/SDL_ttf.h>   // TTF_Font

namespace engine {

/// The three faces the game uses. Cjk is the per-glyph fallback for both weights.
enum class FontFace : std::uint8_t { Regular = 0, Bold = 1, Cjk = 2 };

/// One glyph placed by LayoutText: pen position on the baseline, in pixels of the layout size.
struct LaidGlyph {
    char32_t codepoint = 0;
    FontFace face = FontFace::Regular;
    bool syntheticBold = false;   ///< bold requested but the face has no bold (Chinese)
    float x = 0;                  ///< pen x from the line's left edge
    int line = 0;
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;
    std::vector<float> lineWidths;   ///< one per line
    float lineHeight = 0;            ///< baseline to baseline
    float ascent = 0;                ///< top of a line to its baseline
    float width = 0;                 ///< widest line
    float height = 0;                ///< lines × lineHeight
};

class FontLibrary {
public:
    /// The process's fonts; opened on first use.
    static FontLibrary& Get();
    ~FontLibrary();

    /// Starts finding the faces and reading the Latin ones (and the Chinese one when `withCjk`)
    /// on a thread of its own; nothing happens once the fonts are open or already preloading.
    void Preload(bool withCjk);
    /// False when SDL_ttf or the Latin font could not be opened (logged once).
    bool available();
    /// The face at `px` pixels per em (1..512), with synthetic bold applied when asked; opened
    /// once and cached. nullptr when unavailable.
    TTF_Font* Font(FontFace face, int px, bool syntheticBold = false);
    /// A face of its own for another thread (FreeType faces are not shared between threads),
    /// set up as Font sets up its faces, so that it draws the same pixels. Any thread, once
    /// the main thread has laid out text; nullptr when it cannot be opened. The caller closes
    /// it with CloseDetached before the library ends.
    TTF_Font* OpenDetached(FontFace face, int px, bool syntheticBold);
    void CloseDetached(TTF_Font* font);
    /// Tells Layout the pen advance of a glyph (as TTF_GlyphMetrics32 gives it), found by
    /// another thread's face, so that laying it out at a new size loads nothing.
    void NoteAdvance(char32_t cp, FontFace face, bool syntheticBold, int px, float advance);
    /// Tells Layout the kerning between `previous` and `cp` (as TTF_GetFontKerningSizeGlyphs32
    /// gives it for the face `cp` is drawn with), found by another thread's face.
    void NoteKerning(char32_t previous, char32_t cp, FontFace face, bool syntheticBold, int px, float kerning);
    /// Which face draws `cp` for the given weight.
    FontFace FaceFor(char32_t cp, bool bold, bool* syntheticBold);
    /// Lays out `utf8` at `px` ("[b]" tags and "\n" handled). Without fonts, an estimate.
    void Layout(std::string_view utf8, int px, bool bold, TextLayoutResult& out);
    /// Path of the file a face was opened from ("" when not found), for the log and tests.
    const std::string& FilePath(FontFace face);

    /// A text asked for by PrefetchText (TextMetrics.h), waiting for the renderer.
    struct TextPrefetch {
        std::string text;
        float fontSize = 0;   ///< canvas pixels
        bool shadow = false;
    };
    /// Queues one (dropped past kMaxTextPrefetches waiting).
    void QueuePrefetch(TextPrefetch request);
    /// Moves the longest-waiting request into `out`; false when none waits.
    bool TakePrefetch(TextPrefetch& out);

private:
    FontLibrary() = default;
    void Open();
    struct FaceFile {
        std::string path;
        int index = 0;
        std::vector<std::uint8_t> bytes;   ///< the whole file: FreeType reads it from memory, no file I/O per glyph
    };
    /// Opens a face from its file's bytes at `px` with the game's settings; faceLock_ held.
    TTF_Font* OpenFace(FaceFile& file, int px, bool syntheticBold);
    /// Finds the three faces' files (fontconfig); any thread.
    static void FindFiles(FaceFile (&files)[3]);
    /// Reads a face's whole file into `file.bytes` (empty when it cannot); any thread.
    static void ReadFile(FaceFile& file);
    bool opened_ = false, ok_ = false, ttfInit_ = false;
    /// FreeType's library may make and drop faces on one thread at a time; also guards files_.
    std::mutex faceLock_;
    FaceFile files_[3];            ///< the preloader's alone until it is joined
    std::thread preloader_;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;   ///< (face*2+syntheticBold, px) -> font
    std::unordered_map<std::uint64_t, FontFace> faceCache_;   ///< (cp, bold) -> face
    std::unordered_map<std::uint64_t, float> advances_;       ///< (cp, face, bold, px) -> advance
    /// (cp, face, bold, px) -> (previous code point -> kerning); a pair is looked up once per size.
    std::unordered_map<std::uint64_t, std::unordered_map<char32_t, float>> kernings_;
    std::deque<TextPrefetch> prefetches_;   ///< oldest first
};

/// Decodes one UTF-8 code point at `i` and advances `i`; invalid bytes give U+FFFD.
char32_t DecodeUtf8(std::string_view s, std::size_t& i);

}  // namespace engine
