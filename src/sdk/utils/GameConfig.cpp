/*
 * Turns the SDK's remote configuration text into five switches held in memory, passing each member
 * through one lenient integer conversion. Start launches a routine that waits, fetches the
 * controller's text and gives it to OnGetConfig; the init-success handler feeds the same method,
 * so both paths apply identical rules. A text overwrites just the switches it names, so a second
 * text is layered over the first. The event token doubles as the subscribed flag, with zero
 * meaning not subscribed.
 */
#include "sdk/utils/GameConfig.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "sdk/utils/SdkProxyController.h"
#include "sdk/utils/SingleInstance.h"

namespace Pivra::Utils {

using engine::JsonValue;
namespace Log = engine::Log;

GameConfig* GameConfig::instance_ = nullptr;

namespace {

// A 64-bit float truncated toward zero into 32 bits; out of range clamps, NaN gives 0.
std::int32_t Truncate(double value) {
    // NaN has to leave first: it fails both range comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    // The limits are tested as doubles, which hold both exactly, because casting an out-of-range
    // double is undefined. So 3e9 gives 2147483647, and -2.9 gives -2.
    if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(t);
}

}  // namespace

GameConfig::~GameConfig() { ReleaseSingleInstance(instance_, *this); }

void GameConfig::Awake() {
    // A repeated wake of the claimed instance stops here, so switches already read are not reset
    // to defaults.
    if (instance_ == this) return;
    if (!ClaimSingleInstance(instance_, *this)) return;
    bonus_ = false;
    pack_ = kDefaultPack;
    banner_ = false;
}

void GameConfig::Start() { StartRoutine(OnStart()); }

void GameConfig::OnDestroy() {
    if (initToken_ != 0 && SdkProxyController::Instance())
        SdkProxyController::Instance()->OnInitSuccess.Unsubscribe(initToken_);
    initToken_ = 0;
    ReleaseSingleInstance(instance_, *this);
}

std::int32_t GameConfig::IntegerValue(const JsonValue& value) {
    if (value.IsNumber()) return Truncate(value.AsDouble());
    if (!value.IsString()) return 0;
    const std::string full = value.AsString();
    // The view points into `full`, which must outlive the parse.
    std::string_view text = full;
    if (text.starts_with('+')) text.remove_prefix(1);   // from_chars takes no plus sign
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error == std::errc::result_out_of_range) return text.starts_with('-') ? std::numeric_limits<std::int32_t>::min()
                                                                               : std::numeric_limits<std::int32_t>::max();
    // The whole text must be a number: "12.9" gives 12, but "12abc" and "" give 0.
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return Truncate(number);
}

void GameConfig::OnGetConfig(const Api::Text& config) {
    if (!config || config->empty()) return;
    auto parsed = JsonValue::Parse(*config);
    if (!parsed) {
        Log::Warn("GameConfig: the remote configuration is not JSON: " + parsed.error());
        return;
    }
    const JsonValue& root = *parsed;
    if (!root.IsObject()) {
        Log::Warn("GameConfig: the remote configuration is not a JSON object");
        return;
    }
    auto read = [&root](const char* key, auto apply) {
        const JsonValue member = root[key];
        if (!member.IsNull()) apply(IntegerValue(member));
    };
    read("bonus", [this](std::int32_t v) { bonus_ = v > 0; });
    read("pack", [this](std::int32_t v) { pack_ = v; });
    read("banner", [this](std::int32_t v) { banner_ = v > 0; });
    read("no_ads", [this](std::int32_t v) { noAds_ = v > 0; });
    read("show_ad", [this](std::int32_t v) { showAd_ = v > 0; });
}

engine::Routine GameConfig::OnStart() {
    co_await engine::WaitSeconds{kReadDelaySeconds};
    if (auto* sdk = SdkProxyController::Instance()) OnGetConfig(sdk->GetConfig());
}

void GameConfig::OnInitSuccess(Api::Sender, const std::shared_ptr<const Api::EventArgs>&) {
    auto* sdk = SdkProxyController::Instance();
    if (!sdk) return;
    OnGetConfig(sdk->GetConfig());
    if (initToken_ != 0) sdk->OnInitSuccess.Unsubscribe(initToken_);
    initToken_ = 0;
}

void GameConfig::SubscribeToInitSuccess() {
    auto* sdk = SdkProxyController::Instance();
    // A second subscription would overwrite the first token, leaving the first impossible to
    // remove.
    if (!sdk || initToken_ != 0) return;
    initToken_ = sdk->OnInitSuccess.Subscribe(
        [this](Api::Sender s, const std::shared_ptr<const Api::EventArgs>& a) { OnInitSuccess(s, a); });
}

}  // namespace Pivra::Utils
