#pragma once
// Label: a line or block of text on the canvas. UTF-8 text; "[b]" and "[/b]" inside the text
// switch bold on and off, "\n" breaks lines. Defaults follow the game's look: white text with a
// soft shadow (black at 40 % alpha, 3 px down), body size 32.
//
// By default the label sizes itself to its text (autoSize); with a maximum width the text wraps
// at spaces (and between Chinese characters) to stay inside it. With autoSize off the size is
// set by code and the text is aligned inside that box. Text is measured only when it or its font
// settings change.
//
// The text may come from a localization term: SetTerm(key) shows what the term resolver makes of
// the key (the key itself while no resolver is installed) and UiSystem::RelocalizeLabels
// re-resolves every such label after a language change. Letter tweens act on the text
// (ITextTarget); colour tweens on the colour (IColorTarget). Main thread only.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/TweenTargets.h"   // ITextTarget
#include "engine/ui/Widget.h"

namespace engine {

class Label : public Widget, public ITextTarget {
public:
    /// Turns a localization term key into text for the current language.
    using TermResolver = std::function<std::string(std::string_view key)>;

    /// An empty label.
    Label();
    /// A label showing `text` at `fontSize` canvas pixels.
    explicit Label(std::string text, float fontSize = 32);

    const std::string& text() const override { return text_; }
    /// Sets the text directly (and forgets any term).
    void SetText(const std::string& text) override;

    /// Shows the text of a localization term; "" clears the term (the text stays).
    void SetTerm(std::string key);
    const std::string& term() const { return term_; }
    /// Re-resolves the term (after a language change). No effect without a term.
    void Relocalize();
    /// The resolver used by every label; an empty function shows keys as they are.
    static void SetTermResolver(TermResolver resolver);

    /// Em size of the font, canvas pixels before scale.
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size);
    /// Bold for the whole label (as if wrapped in "[b]").
    bool bold() const { return bold_; }
    void SetBold(bool bold);
    TextAlign alignment() const { return alignment_; }
    void SetAlignment(TextAlign align) { alignment_ = align; }

    bool shadow() const { return shadow_; }
    void SetShadow(bool on) { shadow_ = on; }
    Color shadowColor() const { return shadowColor_; }
    void SetShadowColor(const Color& c) { shadowColor_ = c; }
    /// Canvas pixels before scale, +y up.
    Vec2 shadowOffset() const { return shadowOffset_; }
    void SetShadowOffset(Vec2 offset) { shadowOffset_ = offset; }
    bool outline() const { return outline_; }
    void SetOutline(bool on) { outline_ = on; }
    Color outlineColor() const { return outlineColor_; }
    void SetOutlineColor(const Color& c) { outlineColor_ = c; }

    /// Wrap width in canvas pixels before scale; 0 (default) does not wrap.
    float maxWidth() const { return maxWidth_; }
    void SetMaxWidth(float width);
    /// On (default): the widget size follows the printed text. Off: size is set with SetSize.
    bool autoSize() const { return autoSize_; }
    void SetAutoSize(bool on);

    /// Width and height of the printed text, canvas pixels before scale.
    Vec2 printedSize() const;
    /// The text as drawn: with the label's bold tag and the line breaks of wrapping.
    const std::string& printedText() const;

    /// Appends one UiText (nothing for empty or invisible text).
    void Emit(const UiNodeState& node, UiDrawList& out) const override;

protected:
    void UpdateGeometry() const override;

private:
    void MarkDirty() { dirty_ = true; }

    std::string text_;
    std::string term_;
    float fontSize_ = 32;
    bool bold_ = false;
    TextAlign alignment_ = TextAlign::Center;
    bool shadow_ = true;
    Color shadowColor_{0, 0, 0, 0.4f};
    Vec2 shadowOffset_{0, -3};
    bool outline_ = false;
    Color outlineColor_{0, 0, 0, 1};
    float maxWidth_ = 0;
    bool autoSize_ = true;

    // Layout cache, rebuilt only when the text or its settings change.
    mutable bool dirty_ = true;
    mutable std::string printed_;
    mutable Vec2 printedSize_{0, 0};
};

}  // namespace engine
