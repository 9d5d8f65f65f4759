#pragma once
// The daily bonus rule, apart from its panel. The panel opens by itself at menu start on at
// most five launches in a profile's life, each on a day of the month other than that of the
// last opening (only the day number is compared: the same day number a month later does not
// open it). The n-th opening makes cells with id < n claimable; each cell is claimed once; a
// cell not claimed on its day stays claimable at later openings. Pure functions; main thread.
#include <vector>

namespace menus {

/// What menu start decides about the daily panel.
struct DailyOpening {
    bool open = false;     ///< the panel opens now
    int countDaily = -1;   ///< CountDaily to store (unchanged when not opening)
    int dayLast = 0;       ///< DayLast to store (unchanged when not opening)
    float fill = 0;        ///< fill of the progress sprite (meaningful when opening)
};

/// The decision at menu start from the stored `countDaily` (-1 .. 4) and `dayLast` (0 .. 31)
/// and today's day of the month `today` (1 .. 31).
DailyOpening DecideDailyOpening(int countDaily, int dayLast, int today);

/// Fill of the progress sprite for `countDaily` 0 .. 4 (0.15, 0.3, 0.5, 0.7, 1.0); values
/// outside are clamped into that range.
float DailyFill(int countDaily);

/// How a cell with `id` shows once the panel opens.
struct DailyCellState {
    bool reached = false;     ///< CountDaily >= id: its day badge shows the reached picture
    bool claimable = false;   ///< reached and not yet claimed: unlocked picture, clickable
};
DailyCellState DailyCell(int id, int countDaily, const std::vector<int>& claimed);

/// `claimed` with `id` appended (the stored list keeps its placeholder 99 first).
std::vector<int> ClaimDailyCell(std::vector<int> claimed, int id);

}  // namespace menus
