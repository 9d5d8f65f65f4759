/*
 * Turns the stored opening count, last day and claimed ids into decisions for the daily panel and
 * its cells, and leaves storing the results to the caller.
 */
#include "menus/DailyBonusRules.h"

#include <algorithm>

#include "menus/MenuTuning.h"

namespace menus {

DailyOpening DecideDailyOpening(int countDaily, int dayLast, int today) {
    DailyOpening d;
    d.countDaily = countDaily;
    d.dayLast = dayLast;
    // A fresh count of -1 opens and becomes 0; the fifth opening makes it 4, which fails this test
    // from then on.
    if (countDaily < tuning::kDailyOpenings - 1 && dayLast != today) {
        d.open = true;
        d.dayLast = today;
        d.countDaily = countDaily + 1;
        d.fill = DailyFill(d.countDaily);
    }
    return d;
}

float DailyFill(int countDaily) {
    const int i = std::clamp(countDaily, 0, tuning::kDailyOpenings - 1);
    return tuning::kDailyFill[std::size_t(i)];
}

DailyCellState DailyCell(int id, int countDaily, const std::vector<int>& claimed) {
    DailyCellState s;
    s.reached = countDaily >= id;
    s.claimable = s.reached && std::find(claimed.begin(), claimed.end(), id) == claimed.end();
    return s;
}

std::vector<int> ClaimDailyCell(std::vector<int> claimed, int id) {
    claimed.push_back(id);
    return claimed;
}

}  // namespace menus
