// The online replies and settings: the first byte picks the reader, the rest is the text.
//   0  the cross-promotion app list (downloaded)
//   1  services.json (shipped, or a tester's copy in the data directory)
//   2  a date-time text of the time service
//   3  the SDK's remote configuration
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "sdk/utils/DateTime.h"
#include "sdk/utils/GameConfig.h"
#include "sdk/utils/ServicesSettings.h"
#include "services/crosspromotion/AppData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    if (size < 1) return 0;
    const auto text = fuzz::Text(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        if (auto apps = Tessaro::CrossPromotion::ParseAppList(text)) {
            for (const auto& app : *apps) (void)app->IsPromote("com.tessaro.whirlgrove");
        }
        break;
    case 1: (void)Pivra::Utils::ServicesSettings::Parse(text); break;
    case 2:
        // A date that reads must take the calendar accessors, and one without a zone must read
        // back from its own text as the same instant.
        if (const auto date = Pivra::Utils::DateTime::Parse(text)) {
            (void)date->Year();
            (void)date->Month();
            (void)date->Day();
            (void)date->DayOfWeek();
            const std::string again = date->ToString();
            if (date->kind == Pivra::Utils::DateTimeKind::Unspecified) {
                const auto reread = Pivra::Utils::DateTime::Parse(again);
                if (!reread || !(*reread == *date)) __builtin_trap();
            }
        }
        break;
    default: {
        // The reader touches no scene: a configuration outside one applies the same way.
        Pivra::Utils::GameConfig config;
        config.OnGetConfig(std::string(text));
        break;
    }
    }
    return 0;
}
