#include "engine/ui/Grid.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

void Grid::Reposition() {
    repositionNow_ = false;
    Transform& t = transform();
    const int perLine = maxPerLine_ > 0 ? maxPerLine_ : 1 << 30;

    // First pass counts the placed cells so that the pivot can centre the block.
    int count = 0;
    for (Transform* child : t.children())
        if (!hideInactive_ || child->gameObject().activeSelf()) ++count;
    if (count == 0) return;
    const int along = std::min(count, perLine);           // cells in the longest line
    const int lines = (count + perLine - 1) / perLine;
    const int cols = arrangement_ == Arrangement::Horizontal ? along : lines;
    const int rows = arrangement_ == Arrangement::Horizontal ? lines : along;
    const Vec2 extent{float(cols - 1) * cellSize_.x, float(rows - 1) * cellSize_.y};
    const Vec2 offset{-pivot_.x * extent.x, (1.0f - pivot_.y) * extent.y};

    int index = 0;
    for (Transform* child : t.children()) {
        if (hideInactive_ && !child->gameObject().activeSelf()) continue;
        const int a = index % perLine, b = index / perLine;
        const int col = arrangement_ == Arrangement::Horizontal ? a : b;
        const int row = arrangement_ == Arrangement::Horizontal ? b : a;
        const Vec3 p = child->localPosition();
        child->SetLocalPosition({offset.x + float(col) * cellSize_.x, offset.y - float(row) * cellSize_.y, p.z});
        ++index;
    }
}

void Grid::OnEnable() {
    Reposition();
    // Children added later in this frame are placed before drawing.
    repositionNow_ = true;
}

void Grid::LateUpdate() {
    if (repositionNow_) Reposition();
}

}  // namespace engine
