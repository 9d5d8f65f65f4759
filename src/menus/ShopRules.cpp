/*
 * Works out prices, draw pools, roulette draws and owned-knife counts from the values passed in.
 * DrawPool gives knife ids, while Roulette gives positions in such a pool, so the caller has to
 * turn the last position back into an id. Adding and removing edit the caller's list in place and
 * report whether it changed.
 */
#include "menus/ShopRules.h"

#include <algorithm>
#include <set>

#include "engine/core/Random.h"

namespace menus {

int ShopRules::DrawPrice(const ShopTuning& tuning, int page) {
    if (page < 0 || page >= int(tuning.drawPrices.size())) return 0;
    return tuning.drawPrices[std::size_t(page)];
}

std::vector<int> ShopRules::DrawPool(const std::vector<ShopKnifeInfo>& pageKnives, const std::vector<int>& owned) {
    std::vector<int> pool;
    for (const ShopKnifeInfo& k : pageKnives)
        if (!k.vip && !Owns(owned, k.id)) pool.push_back(k.id);
    return pool;
}

std::vector<int> ShopRules::Roulette(int poolSize, const ShopTuning& tuning, engine::Random& random) {
    if (poolSize <= 0) return {};
    if (poolSize == 1) return {0};
    // Draws are independent of each other, so the same position may come up twice running.
    std::vector<int> draws;
    // The timer is counted down in single precision on purpose: that is what fixes the count.
    for (float timer = tuning.rouletteStart; timer > 0.0f; timer += -tuning.rouletteStep)
        draws.push_back(random.Range(0, poolSize - 1));
    return draws;
}

bool ShopRules::Owns(const std::vector<int>& owned, int id) {
    return std::find(owned.begin(), owned.end(), id) != owned.end();
}

bool ShopRules::AddOwned(std::vector<int>& owned, int id) {
    if (Owns(owned, id)) return false;
    owned.push_back(id);
    return true;
}

bool ShopRules::RemoveOwned(std::vector<int>& owned, int id) {
    const auto before = owned.size();
    // remove moves the kept ids forward in their order and erase cuts the leftover tail: taking 3
    // out of {3, 5, 3} leaves {5}.
    owned.erase(std::remove(owned.begin(), owned.end(), id), owned.end());
    return owned.size() != before;
}

int ShopRules::CountOwned(const std::vector<int>& owned) {
    std::set<int> distinct(owned.begin(), owned.end());
    // For {1, 5, 5, 7} the set is {1, 5, 7}, and without knife 1 the count is 2.
    distinct.erase(kStartingKnife);
    return int(distinct.size());
}

std::string ShopRules::CounterText(const std::vector<int>& owned) {
    return std::to_string(CountOwned(owned)) + "/" + std::to_string(kKnives);
}

std::string ShopRules::PackProductId(int packId) {
    switch (packId) {
    case 1: return "knife_pack_1_099";
    case 2: return "knife_pack_2_199";
    case 3: return "knife_pack_3_299";
    case 4: return "knife_pack_1_499";
    default: return "default";
    }
}

}  // namespace menus
