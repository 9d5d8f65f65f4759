#pragma once
// Grid: lays its children out in cells. Horizontal arrangement fills a row left to right with
// maxPerLine cells, then starts the next row below; Vertical fills a column top to bottom, then
// the next column to the right. maxPerLine 0 means one unbroken line. The pivot places the block
// of cell centres relative to the grid's origin: (0, 1) (default) puts the first cell's centre at
// the origin, (0.5, 0.5) centres the block on it.
//
// Reposition places the children at once (their z stays); the grid also repositions when it is
// enabled and, at the next LateUpdate, after SetRepositionNow. Inactive children keep their place
// in the order unless hideInactive is set, in which case they are skipped. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Grid : public Component {
public:
    enum class Arrangement { Horizontal, Vertical };

    Grid() = default;
    Grid(Vec2 cellSize, int maxPerLine, Arrangement arrangement = Arrangement::Horizontal)
        : cellSize_(cellSize), maxPerLine_(maxPerLine), arrangement_(arrangement) {}

    /// Cell width and height, canvas pixels in the grid's local space.
    Vec2 cellSize() const { return cellSize_; }
    void SetCellSize(Vec2 size) { cellSize_ = size; }
    int maxPerLine() const { return maxPerLine_; }
    void SetMaxPerLine(int count) { maxPerLine_ = count < 0 ? 0 : count; }
    Arrangement arrangement() const { return arrangement_; }
    void SetArrangement(Arrangement a) { arrangement_ = a; }
    Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 pivot) { pivot_ = pivot; }
    bool hideInactive() const { return hideInactive_; }
    void SetHideInactive(bool hide) { hideInactive_ = hide; }

    /// Places every child in its cell now.
    void Reposition();
    /// Asks for a Reposition at the next LateUpdate (after children were added this frame).
    void SetRepositionNow() { repositionNow_ = true; }

    /// Repositions now and again at the next LateUpdate.
    void OnEnable() override;
    /// Repositions when asked to (SetRepositionNow).
    void LateUpdate() override;

private:
    Vec2 cellSize_{100, 100};
    int maxPerLine_ = 0;
    Arrangement arrangement_ = Arrangement::Horizontal;
    Vec2 pivot_{0, 1};
    bool hideInactive_ = false;
    bool repositionNow_ = false;
};

}  // namespace engine
