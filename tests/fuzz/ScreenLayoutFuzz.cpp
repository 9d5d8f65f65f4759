// Screen layouts and their theme (assets/ui/): the first byte picks the theme reader (0) or the
// screen reader (anything else, against the shipped theme); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "scene/ui/ScreenLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    if (size < 1) return 0;
    static const scene::ui::Theme theme =
        scene::ui::LoadTheme(std::filesystem::path(WG_ASSETS_DIR) / "ui" / "theme.json").valueOr({});
    const auto text = fuzz::Text(data + 1, size - 1);
    if (data[0] == 0) (void)scene::ui::ParseTheme(text, "theme.json");
    else (void)scene::ui::ParseScreenLayout(text, "screen.json", theme);
    return 0;
}
