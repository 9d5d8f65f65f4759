#include "engine/render/UiDrawList.h"

#include <utility>

namespace engine {

namespace {
// Moves the strings of `items` onto `spare`, last item first, so that the first item appended
// next takes the first item's string. What the last frame did not reuse goes: the kept storage
// never outgrows one frame's items.
template <class Item>
void KeepStrings(std::vector<Item>& items, std::string Item::*member, std::vector<std::string>& spare) {
    spare.clear();
    for (std::size_t i = items.size(); i-- > 0;) spare.push_back(std::move(items[i].*member));
    items.clear();
}

// Gives `target` (a fresh, empty string) the storage of the next spare string.
void Reuse(std::string& target, std::vector<std::string>& spare) {
    if (spare.empty()) return;
    target = std::move(spare.back());
    spare.pop_back();
    target.clear();
}
}  // namespace

void UiDrawList::Clear() {
    KeepStrings(quads, &UiQuad::sprite, spareSprites_);
    KeepStrings(texts, &UiText::text, spareTexts_);
}

UiQuad& UiDrawList::AddQuad() {
    UiQuad& q = quads.emplace_back();
    Reuse(q.sprite, spareSprites_);
    return q;
}

UiText& UiDrawList::AddText() {
    UiText& t = texts.emplace_back();
    Reuse(t.text, spareTexts_);
    return t;
}

UiDrawList& UiDrawList::Immediate() {
    static UiDrawList list;
    return list;
}

}  // namespace engine
