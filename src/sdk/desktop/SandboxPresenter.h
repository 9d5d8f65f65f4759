#pragma once
// How the desktop sandbox asks the player: a payment sheet, an ad screen or the exit dialog
// shown over the game. The sandbox calls these on the main thread; the presenter reports the
// player's choice back on the main thread, once, through `done`. Screens say plainly that they
// are a sandbox.
#include <functional>
#include <string>

namespace Pivra::Desktop {

/// The player's answer on a sheet.
enum class SheetChoice { Succeed, Fail, Cancel };
/// The player's answer on an ad screen.
enum class AdChoice { Completed, Closed, Failed };

/// What a sheet asks about.
struct SheetRequest {
    enum class Kind { Pay, CheckPay, Excode } kind = Kind::Pay;
    std::string title;    ///< e.g. the pay point's name
    std::string detail;   ///< e.g. the price, or the exchange code
};

/// What an ad screen shows.
struct AdRequest {
    enum class Kind { Interstitial, FullScreen, RewardVideo } kind = Kind::Interstitial;
    std::string rewardText;   ///< the reward on offer (rewarded videos only)
};

class SandboxPresenter {
public:
    virtual ~SandboxPresenter() = default;
    virtual void ShowPaymentSheet(const SheetRequest& request, std::function<void(SheetChoice)> done) = 0;
    virtual void ShowAdScreen(const AdRequest& request, std::function<void(AdChoice)> done) = 0;
    /// `done(true)` when the player confirms leaving.
    virtual void ShowExitDialog(std::function<void(bool confirm)> done) = 0;
    /// Shows or hides the banner strip; no answer is asked for.
    virtual void ShowBanner(bool /*visible*/) {}
};

}  // namespace Pivra::Desktop
