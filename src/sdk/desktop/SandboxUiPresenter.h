#pragma once
// The sandbox's way of asking the player on desktop: an overlay canvas above the game with a
// payment sheet, an ad screen or the exit dialog, each headed "SDK SANDBOX" so that nobody takes
// it for a real payment or a real ad. Its buttons are plain UI buttons with fixed object names,
// so the automation `click` can press them:
//
//   payment sheet  PnlSdkSandboxPay:  BtnSandboxPay, BtnSandboxFail, BtnSandboxCancel
//   ad screen      PnlSdkSandboxAd:   BtnSandboxWatch (watched to the end), BtnSandboxClose,
//                                     BtnSandboxAdFail
//   exit dialog    PnlSdkSandboxExit: BtnSandboxExitConfirm, BtnSandboxExitCancel
//   banner strip   SdkSandboxBanner (a strip along the bottom edge, no buttons)
//
// One overlay at a time: a new request first answers the open one as cancelled (closed, for an
// ad; dismissed, for the exit dialog). While the payment sheet or an ad screen covers the game,
// the game is paused as an Android activity is when another one covers it: game time stands
// still at once (the time scale is 0, then restored) and the application's pause is raised at
// the start of the next frame (its resume likewise when the cover goes). The exit dialog is a
// dialog over the game and pauses nothing.
// Main thread only; `done` runs on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/desktop/SandboxPresenter.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace Pivra::Desktop {

class SandboxUiPresenter : public SandboxPresenter {
public:
    /// Shows its overlays in `scene`, which must outlive the presenter.
    explicit SandboxUiPresenter(engine::Scene& scene);
    /// Removes an open overlay without answering it.
    ~SandboxUiPresenter() override;
    SandboxUiPresenter(const SandboxUiPresenter&) = delete;
    SandboxUiPresenter& operator=(const SandboxUiPresenter&) = delete;

    void ShowPaymentSheet(const SheetRequest& request, std::function<void(SheetChoice)> done) override;
    void ShowAdScreen(const AdRequest& request, std::function<void(AdChoice)> done) override;
    void ShowExitDialog(std::function<void(bool confirm)> done) override;
    void ShowBanner(bool visible) override;

    /// Name of the open overlay's panel, "" when none is open.
    const std::string& openPanel() const { return openPanel_; }
    /// True while the payment sheet or an ad screen covers (and pauses) the game.
    bool covering() const { return covering_; }
    bool bannerVisible() const { return banner_ != nullptr; }

private:
    struct Choice {
        const char* objectName;
        std::string caption;
        bool primary;
        std::function<void()> pick;
    };
    void Open(const char* panelName, const std::string& title, const std::string& body,
              std::vector<Choice> choices, std::function<void()> cancel, bool covers);
    /// Removes the overlay; `uncover` also ends the pause of a covering one.
    void Close(bool uncover = true);
    void SetCovering(bool covering);
    /// Asks for the banner's and the ad screen's glyphs to be drawn ahead, so that the frame
    /// they first show in (a run's first) only copies them.
    void PrefetchTexts();

    engine::Scene& scene_;
    engine::GameObject* root_ = nullptr;
    std::string openPanel_;
    std::function<void()> cancelOpen_;
    engine::GameObject* banner_ = nullptr;
    bool covering_ = false;
    float coveredTimeScale_ = 1;   ///< the time scale to restore when the cover goes
    /// Held while the presenter lives: a pause posted for the next frame is dropped without it.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Pivra::Desktop
