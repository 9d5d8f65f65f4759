// The six game data tables: the first byte picks the table the rest replaces, then the limit
// check and every lookup run over it (the shipped tables fill the other five).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/Random.h"
#include "fuzz/FuzzSupport.h"
#include "gameplay/Func.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    if (size < 1) return 0;
    // Built by the first non-empty input and kept for the whole process, so the table files are
    // read from disk only once and later inputs share this object.
    static gameplay::Func* func = [] {
        auto* f = new gameplay::Func(std::filesystem::path(WG_ASSETS_DIR) / "data");
        f->Load();
        return f;
    }();
    engine::JsonValue* tables[] = {&func->AngleKnifeNode, &func->CircleNormalData, &func->CircleBossData,
                                   &func->KnifeAngle,     &func->WeaponShop,       &func->PackShop};
    // Copied before the first input overwrites anything; the final restore relies on that, or one
    // input's table would leak into the next run.
    static const std::vector<engine::JsonValue> shipped = [&] {
        std::vector<engine::JsonValue> copies;
        for (const engine::JsonValue* t : tables) copies.push_back(*t);
        return copies;
    }();
    // Indexes `tables`, so the divisor must match its length: byte 8 gives 2, the boss circle
    // table. Text that fails to parse or holds no array becomes a default value.
    const std::size_t which = data[0] % 6;
    const auto parsed = engine::JsonValue::Parse(fuzz::Text(data + 1, size - 1));
    *tables[which] = parsed && parsed->IsArray() ? *parsed : engine::JsonValue();

    gameplay::DataLimitsContext context;
    context.normalPatterns = 8;
    context.bossPatterns = 10;
    context.appleAngles = {0, 45, 90, 135, 180, 225, 270, 315};
    for (int id = 1; id <= 20; ++id) context.wheelTemplateIds.push_back(id);
    context.knifeBarCells = 12;
    (void)func->CheckLimits(context);

    engine::Random random(size);
    // Runs from -1 to 11, so keys below the first record are tried too; angles go from -5 to 55.
    for (int n = -1; n < 12; ++n) {
        (void)func->GetPosiKnife(n * 5);
        (void)func->NodeCircleData(n);
        (void)func->NodeBossCircleData(n);
        (void)func->NodeWeaponShop(n);
        (void)func->AllAngleKnife(n, random);
        (void)func->AllKnifePackShop(n);
    }
    *tables[which] = shipped[which];
    return 0;
}
