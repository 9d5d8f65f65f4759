/*
 * Turns the text of the app list into records and answers whether one app promotes another.
 * ParseAppList handles the document and hands the array entries it reaches to ReadRecord, which
 * gives back a filled record, or null with a reason. A bad document fails the whole call, while a
 * bad record costs just itself. The controller then filters the result with IsPromote.
 */
#include "services/crosspromotion/AppData.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/storage/Json.h"

namespace Tessaro::CrossPromotion {

// Linear scan, run once per listed app by Controller::OnText: at the limits of 256 apps and 256
// entries, at most 65,536 comparisons.
bool AppData::IsPromote(std::string_view package) const {
    return std::find(promotionPackageName.begin(), promotionPackageName.end(), package) != promotionPackageName.end();
}

namespace {

// Reads one record; the reason in `why` when it cannot be used.
std::shared_ptr<AppData> ReadRecord(const engine::JsonValue& r, std::string& why) {
    // The comma operator stores the reason and then yields the null that is returned; the failing
    // returns below work the same way.
    if (!r.IsObject()) return why = "not an object", nullptr;
    auto app = std::make_shared<AppData>();
    struct Text {
        const char* name;
        std::string* out;
    };
    const Text texts[] = {{"packageName", &app->packageName}, {"appName", &app->appName},
                          {"appDesc", &app->appDesc},         {"iconURL", &app->iconURL},
                          {"bannerURL", &app->bannerURL},     {"videoURL", &app->videoURL},
                          {"androidLink", &app->androidLink}, {"iosLink", &app->iosLink}};
    for (const Text& t : texts) {
        const engine::JsonValue v = r[t.name];
        if (v.IsNull()) continue;
        if (!v.IsString()) return why = fmt::format("\"{}\" is not a text", t.name), nullptr;
        *t.out = v.AsString();
        // Counts bytes, not characters: 2048 pass, 2049 reject the record rather than cut the
        // text.
        if (t.out->size() > AppListLimits::kMaxText)
            return why = fmt::format("\"{}\" is longer than {} bytes", t.name, AppListLimits::kMaxText), nullptr;
    }
    if (app->packageName.empty()) return why = "no packageName", nullptr;
    const engine::JsonValue active = r["active"];
    if (!active.IsNull() && !active.IsBool()) return why = "\"active\" is not true or false", nullptr;
    app->active = active.AsBool();
    const engine::JsonValue promoted = r["promotionPackageName"];
    if (!promoted.IsNull()) {
        if (!promoted.IsArray() || promoted.size() > AppListLimits::kMaxPromoted)
            return why = fmt::format("\"promotionPackageName\" is not a list of at most {} texts",
                                     AppListLimits::kMaxPromoted),
                   nullptr;
        for (std::size_t i = 0; i < promoted.size(); ++i) {
            // One bad entry rejects the whole record, with the names already added; an empty text
            // passes.
            if (!promoted[i].IsString() || promoted[i].AsString().size() > AppListLimits::kMaxText)
                return why = "\"promotionPackageName\" holds something that is not a package name", nullptr;
            app->promotionPackageName.push_back(promoted[i].AsString());
        }
    }
    return app;
}

}  // namespace

engine::Result<std::vector<std::shared_ptr<AppData>>> ParseAppList(std::string_view text) {
    using R = engine::Result<std::vector<std::shared_ptr<AppData>>>;
    auto parsed = engine::JsonValue::Parse(text);
    if (!parsed) return R::Fail(parsed.error());
    const engine::JsonValue apps = parsed.value()["apps"];
    if (!apps.IsArray()) return R::Fail("no \"apps\" list");
    std::vector<std::shared_ptr<AppData>> out;
    // The cap counts kept records, not array entries: if just the first 10 of 300 are skipped,
    // entries 10 to 265 fill the 256 places and the rest go unread.
    for (std::size_t i = 0; i < apps.size() && out.size() < AppListLimits::kMaxApps; ++i) {
        std::string why;
        if (auto app = ReadRecord(apps[i], why)) out.push_back(std::move(app));
        else engine::Log::Warn(fmt::format("CrossPromotion: app record {} skipped: {}", i, why));
    }
    return R::Ok(std::move(out));
}

}  // namespace Tessaro::CrossPromotion
