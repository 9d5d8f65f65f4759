/*
 * Turns services.json into plain settings in two stages: Load picks one file and checks its size,
 * then Parse validates the text and fills a fresh object. Parse returns its failures to the
 * caller, while Load turns them into a Warn line and default settings. The two candidate files are
 * not merged: once the data directory's copy is chosen, the shipped one is not consulted, even if
 * the copy proves unusable.
 */
#include "sdk/utils/ServicesSettings.h"

#include <fmt/format.h>

#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/Json.h"

namespace Pivra::Utils {

engine::Result<ServicesSettings> ServicesSettings::Parse(std::string_view text) {
    // Parse can be given text that did not come through Load, so it applies the limit itself;
    // exactly 65,536 bytes still passes.
    if (text.size() > kMaxFileBytes)
        return engine::Result<ServicesSettings>::Fail(fmt::format("larger than {} bytes", kMaxFileBytes));
    auto parsed = engine::JsonValue::Parse(text);
    if (!parsed) return engine::Result<ServicesSettings>::Fail(parsed.error());
    const engine::JsonValue& root = parsed.value();
    if (!root.IsObject()) return engine::Result<ServicesSettings>::Fail("not a JSON object");
    ServicesSettings s;
    struct Text {
        engine::JsonValue value;
        const char* name;
        std::string* out;
    };
    // The out pointers aim into s, so s must be declared before this table and outlive it.
    const Text texts[] = {{root["timeInfo"]["url"], "timeInfo.url", &s.timeInfoUrl},
                          {root["crossPromotion"]["appListUrl"], "crossPromotion.appListUrl", &s.appListUrl}};
    for (const Text& t : texts) {
        // An explicit JSON null counts as a missing member and keeps the default.
        if (t.value.IsNull()) continue;
        if (!t.value.IsString()) return engine::Result<ServicesSettings>::Fail(fmt::format("{} is not a text", t.name));
        *t.out = t.value.AsString();
    }
    const engine::JsonValue online = root["timeInfo"]["online"];
    if (!online.IsNull()) {
        if (!online.IsBool()) return engine::Result<ServicesSettings>::Fail("timeInfo.online is not true or false");
        s.timeInfoOnline = online.AsBool();
    }
    return engine::Result<ServicesSettings>::Ok(std::move(s));
}

ServicesSettings ServicesSettings::Load(const std::filesystem::path& assetsDir, const std::filesystem::path& dataDir) {
    std::filesystem::path file = assetsDir / "services.json";
    std::error_code ec;
    // An empty dataDir would otherwise make the relative path "services.json", looked up in the
    // working directory.
    if (!dataDir.empty() && std::filesystem::is_regular_file(dataDir / "services.json", ec))
        file = dataDir / "services.json";
    // Having no file in either place is a normal setup, so it gives the defaults without a
    // warning.
    if (!std::filesystem::is_regular_file(file, ec)) return {};
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileBytes) {
        engine::Log::Warn(fmt::format("Services settings {} unusable: larger than {} bytes", file.string(), kMaxFileBytes));
        return {};
    }
    auto text = engine::Files::ReadAllText(file);
    if (!text) {
        engine::Log::Warn(fmt::format("Services settings unusable: {}", text.error()));
        return {};
    }
    auto settings = Parse(text.value());
    if (!settings) {
        engine::Log::Warn(fmt::format("Services settings {} unusable: {}", file.string(), settings.error()));
        return {};
    }
    return std::move(settings).value();
}

}  // namespace Pivra::Utils
