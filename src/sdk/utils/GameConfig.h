#pragma once
// GameConfig: five game switches taken from the SDK's remote configuration (a JSON object
// handed over by SdkProxyController::GetConfig). Read once, 0.1 s of game time after the scene
// starts; the defaults stand until the configuration names a switch. Read-only for the game.
//
// Members read, each set from its "integer value" (a JSON number, or a string holding a decimal
// number, taken as a 64-bit float then truncated toward zero to 32 bits; anything else counts
// as 0), in this order: "bonus" (BONUS = value > 0), "pack" (PACK = value), "banner",
// "no_ads", "show_ad" (value > 0). A missing member or JSON null leaves its switch as it was;
// a text that is not a JSON object changes nothing (and is logged).
//
// Single instance: the first to wake claims Instance(), sets the defaults and survives scene
// loads; a later one removes its own object. Main thread only.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/storage/Json.h"
#include "sdk/api/SdkEvent.h"

namespace Pivra::Utils {

class GameConfig : public engine::Component {
public:
    /// Game seconds from the start to reading the configuration.
    static constexpr float kReadDelaySeconds = 0.1f;
    /// Default of PACK.
    static constexpr std::int32_t kDefaultPack = 70;

    static GameConfig* Instance() { return instance_; }

    ~GameConfig() override;

    bool BONUS() const { return bonus_; }
    std::int32_t PACK() const { return pack_; }
    bool BANNER() const { return banner_; }
    bool No_Ads() const { return noAds_; }
    bool Show_Ad() const { return showAd_; }

    void Awake() override;
    /// Starts OnStart.
    void Start() override;
    void OnDestroy() override;

    /// Applies a configuration text (see above). Absent or empty: nothing.
    void OnGetConfig(const Api::Text& config);
    /// Waits 0.1 s of game time, then applies SdkProxyController::Instance()->GetConfig().
    engine::Routine OnStart();
    /// Applies the controller's configuration, then unsubscribes itself from the controller's
    /// OnInitSuccess (subscribe it with SubscribeToInitSuccess). Any thread the event runs on.
    void OnInitSuccess(Api::Sender sender, const std::shared_ptr<const Api::EventArgs>& args);
    /// Subscribes OnInitSuccess to the live controller's event (nothing in the game does).
    void SubscribeToInitSuccess();

    /// The integer value of a member's text (see above); 0 when it is not a number.
    static std::int32_t IntegerValue(const engine::JsonValue& value);

private:
    static GameConfig* instance_;
    bool bonus_ = false;
    std::int32_t pack_ = kDefaultPack;
    bool banner_ = false;
    bool noAds_ = false;
    bool showAd_ = false;
    std::uint64_t initToken_ = 0;
};

}  // namespace Pivra::Utils
