/*
 * Turns a label's text or localization term into the string that is drawn, and measures it.
 * Setters that affect layout mark a cache dirty, and UpdateGeometry rebuilds it on the next
 * request for the printed text, its size or the draw entry. Wrapping works on UTF-8 bytes and
 * carries the bold state from line to line, because bold changes the measured width. Colour,
 * alignment, shadow and outline stay outside the cache and are read when the label is emitted.
 */
#include "engine/ui/Label.h"

#include <algorithm>
#include <utility>

#include "engine/render/TextMetrics.h"   // MeasureText
#include "engine/ui/UiLayout.h"

namespace engine {

namespace {

Label::TermResolver& Resolver() {
    // Built on the first call, so labels created during static initialisation can already use it.
    static Label::TermResolver resolver;
    return resolver;
}

std::string Resolve(const std::string& key) {
    const Label::TermResolver& r = Resolver();
    return r ? r(key) : key;
}

// Bold state after reading `s`, starting in state `bold`.
bool BoldAfter(std::string_view s, bool bold) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The last tag read wins. Near the end compare sees a shortened piece, which cannot match,
        // so it does not read past the text.
        if (s.compare(i, 3, "[b]") == 0) bold = true;
        else if (s.compare(i, 4, "[/b]") == 0) bold = false;
    }
    return bold;
}

// Gives the byte count promised by the lead byte. The text may end sooner, so callers check the
// remaining length before reading on.
std::size_t CodePointLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;   // a stray continuation byte: step over it alone
}

// Chinese and Japanese text breaks between any two characters (no spaces between words).
bool BreaksAround(std::string_view s, std::size_t i, std::size_t len) {
    // One- and two-byte sequences end at U+07FF, below the limit tested here, so they need no
    // decoding. The caller guarantees that len bytes exist at i.
    if (len < 3) return false;
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    unsigned cp = len == 3 ? ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu)
                           : ((b(0) & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
    // Example: bytes E4 B8 AD decode to 0x4E2D, which passes. Everything above the limit passes as
    // well, emoji included.
    return cp >= 0x2E80;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

float LineWidth(std::string_view line, bool bold, float fontSize) {
    // Trailing spaces are left out, so a space after the last word cannot push that word to the
    // next line.
    if (!bold) return MeasureText(TrimRight(line), fontSize).x;
    // The line is measured on its own, so bold that was switched on in an earlier line has to be
    // restated.
    std::string tagged = "[b]";
    tagged += TrimRight(line);
    return MeasureText(tagged, fontSize).x;
}

// Greedy word wrap: a line takes words while it fits in `maxWidth`; a word wider than the whole
// width gets a line of its own rather than being cut.
std::string Wrap(std::string_view text, float fontSize, bool bold, float maxWidth) {
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view paragraph = text.substr(start, end - start);

        std::string line;
        std::size_t i = 0;
        while (i < paragraph.size()) {
            // One segment: a CJK character, or a word with its trailing spaces.
            std::size_t j = i;
            const std::size_t first = CodePointLength(static_cast<unsigned char>(paragraph[i]));
            if (i + first <= paragraph.size() && BreaksAround(paragraph, i, first)) {
                j = i + first;
            } else {
                // A word also ends where a character that allows breaks begins. The test skips the
                // first character, already checked above, so a segment holds at least one byte and
                // the outer loop advances.
                while (j < paragraph.size() && paragraph[j] != ' ') {
                    const std::size_t len = CodePointLength(static_cast<unsigned char>(paragraph[j]));
                    if (j > i && j + len <= paragraph.size() && BreaksAround(paragraph, j, len)) break;
                    j += len;
                }
                while (j < paragraph.size() && paragraph[j] == ' ') ++j;
            }
            // A sequence cut off at the end of the paragraph can carry j past it.
            j = std::min(j, paragraph.size());
            const std::string_view segment = paragraph.substr(i, j - i);
            std::string candidate = line;
            candidate += segment;
            // A blank line accepts any segment, which is how an overlong word gets in. With a
            // limit of 100, a line of 60 and a word of 50 make at least 110, so the word starts a
            // new line.
            if (!TrimRight(line).empty() && LineWidth(candidate, bold, fontSize) > maxWidth) {
                out += TrimRight(line);
                out += '\n';
                // The state must be advanced over the finished line before that line is
                // overwritten, since the next one is measured with it.
                bold = BoldAfter(line, bold);
                line.assign(TrimLeft(segment));
            } else {
                line = std::move(candidate);
            }
            i = j;
        }
        out += TrimRight(line);
        bold = BoldAfter(line, bold);
        // Leaving before the newline is added keeps the number of explicit breaks equal to that of
        // the source text.
        if (end == text.size()) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace

Label::Label() { size_ = {0, 0}; }

Label::Label(std::string text, float fontSize) : text_(std::move(text)), fontSize_(fontSize) { size_ = {0, 0}; }

void Label::SetText(const std::string& text) {
    // Cleared even when the text is unchanged, otherwise a later Relocalize would replace the text
    // set here.
    term_.clear();
    if (text == text_) return;
    text_ = text;
    MarkDirty();
}

void Label::SetTerm(std::string key) {
    term_ = std::move(key);
    if (term_.empty()) return;
    std::string resolved = Resolve(term_);
    // Comparing first avoids wrapping and measuring again when the term resolves to the text
    // already shown.
    if (resolved != text_) {
        text_ = std::move(resolved);
        MarkDirty();
    }
}

void Label::Relocalize() {
    if (term_.empty()) return;
    std::string resolved = Resolve(term_);
    if (resolved != text_) {
        text_ = std::move(resolved);
        MarkDirty();
    }
}

// Existing labels keep their text until Relocalize or SetTerm resolves their term again.
void Label::SetTermResolver(TermResolver resolver) { Resolver() = std::move(resolver); }

void Label::SetFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    MarkDirty();
}

void Label::SetBold(bool bold) {
    if (bold == bold_) return;
    bold_ = bold;
    MarkDirty();
}

void Label::SetMaxWidth(float width) {
    if (width == maxWidth_) return;
    maxWidth_ = width;
    MarkDirty();
}

void Label::SetAutoSize(bool on) {
    if (on == autoSize_) return;
    autoSize_ = on;
    MarkDirty();
}

Vec2 Label::printedSize() const {
    UpdateGeometry();
    return printedSize_;
}

const std::string& Label::printedText() const {
    UpdateGeometry();
    return printed_;
}

void Label::UpdateGeometry() const {
    if (dirty_) {
        dirty_ = false;
        // Wrap gets the bold flag as its starting state because the tag is only put in front
        // afterwards; the widths then match the drawn text.
        std::string body = maxWidth_ > 0 ? Wrap(text_, fontSize_, bold_, maxWidth_) : text_;
        printed_ = bold_ ? "[b]" + body : std::move(body);
        printedSize_ = printed_.empty() ? Vec2(0, 0) : MeasureText(printed_, fontSize_);
    }
    // Runs even when the cache is clean, so a size set from outside is overwritten while autoSize
    // is on.
    if (autoSize_) size_ = printedSize_;
}

void Label::Emit(const UiNodeState& node, UiDrawList& out) const {
    UpdateGeometry();
    if (printed_.empty()) return;
    const Color color = DrawColor(node);
    const Vec2 scale = node.xf.Scale();
    if (color.a <= 0 || scale.x <= 0 || scale.y <= 0) return;
    Vec2 lo, hi;
    LocalRect(lo, hi);

    UiText& t = out.AddText();
    t.text = printed_;
    t.rect.center = node.xf.Apply((lo + hi) * 0.5f);
    t.rect.size = (hi - lo) * scale;
    t.fontSize = fontSize_ * scale.y;
    t.scale = scale.y;
    t.color = color;
    t.align = alignment_;
    t.shadow = shadow_;
    t.shadowColor = shadowColor_;
    // Shadow and outline fade with the label: a shadow alpha of 0.4 at label alpha 0.5 is drawn at
    // 0.2.
    t.shadowColor.a *= color.a;
    t.shadowOffset = shadowOffset_ * scale;
    t.outline = outline_;
    t.outlineColor = outlineColor_;
    t.outlineColor.a *= color.a;
    t.rotationDegrees = node.xf.RotationDegrees();
    t.clip = node.clipped;
    t.clipRect = node.clip;
    t.depth = DrawDepth(node);
}

}  // namespace engine
