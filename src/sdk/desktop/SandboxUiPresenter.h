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
//
// One overlay at a time: a new request first answers the open one as cancelled (closed, for an
// ad; dismissed, for the exit dialog). Main thread only; `done` runs on the main thread.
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

    /// Name of the open overlay's panel, "" when none is open.
    const std::string& openPanel() const { return openPanel_; }

private:
    struct Choice {
        const char* objectName;
        std::string caption;
        bool primary;
        std::function<void()> pick;
    };
    void Open(const char* panelName, const std::string& title, const std::string& body,
              std::vector<Choice> choices, std::function<void()> cancel);
    void Close();

    engine::Scene& scene_;
    engine::GameObject* root_ = nullptr;
    std::string openPanel_;
    std::function<void()> cancelOpen_;
};

}  // namespace Pivra::Desktop
