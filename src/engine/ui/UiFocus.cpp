/*
 * Picks the next button from centre points alone. Next and Previous step through a sorted list of
 * indices, while arrows scan the centres once and keep the best candidate by cone and score.
 */
#include "engine/ui/UiFocus.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace engine {

namespace {

// Reading order: higher on the canvas first (+y is up), then further left; index breaks ties so
// that the order is total.
bool ReadsBefore(std::span<const Vec2> c, int a, int b) {
    if (c[a].y != c[b].y) return c[a].y > c[b].y;
    if (c[a].x != c[b].x) return c[a].x < c[b].x;
    return a < b;
}

}  // namespace

int ChooseFocus(std::span<const Vec2> centers, int from, FocusMove move) {
    const int n = static_cast<int>(centers.size());
    if (n == 0) return -1;
    // An index past the end counts as no focus.
    if (from >= n) from = -1;
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return ReadsBefore(centers, a, b); });

    if (from < 0) return move == FocusMove::Previous ? order.back() : order.front();
    if (move == FocusMove::Next || move == FocusMove::Previous) {
        const int at = static_cast<int>(std::find(order.begin(), order.end(), from) - order.begin());
        // Stepping back adds n - 1 so the sum never goes negative: with four buttons, position 0
        // goes to (0 + 3) % 4 = 3.
        const int step = move == FocusMove::Next ? 1 : n - 1;
        return order[static_cast<std::size_t>((at + step) % n)];
    }

    const Vec2 dir = move == FocusMove::Left    ? Vec2(-1, 0)
                     : move == FocusMove::Right ? Vec2(1, 0)
                     : move == FocusMove::Up    ? Vec2(0, 1)
                                                : Vec2(0, -1);
    // Buttons within 45 degrees of the direction come before those merely beyond the current one.
    int best = from;
    bool bestInCone = false;
    float bestScore = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2 d = centers[i] - centers[from];
        const float ahead = d.x * dir.x + d.y * dir.y;
        if (i == from || ahead <= 0) continue;
        const float side = std::abs(d.x * dir.y - d.y * dir.x);
        const bool inCone = side <= ahead;
        // A button 100 straight ahead scores 100 and beats one 60 ahead and 30 aside, which scores
        // 120.
        const float score = ahead + 2 * side;
        // While best equals from nothing has been chosen, as from itself is skipped above. Once a
        // button in the cone is held, one outside it cannot replace it; equal scores keep the
        // lower index.
        if (best == from || (inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
            best = i;
            bestInCone = inCone;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace engine
