/*
 * Builds the sandbox's overlays from engine UI objects and turns button presses into answers. Each
 * request becomes a title, a body and a list of choices with their answers already bound, and Open
 * lays these out in one box. The answer for a replaced request waits in cancelOpen_ until a button
 * is pressed or another request comes. Covering overlays also stop game time through SetCovering,
 * while the banner lives on its own canvas and is independent of all this.
 */
#include "sdk/desktop/SandboxUiPresenter.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMetrics.h"   // the ad screen's texts drawn ahead
#include "engine/render/StandardSprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiCollider.h"

namespace Pivra::Desktop {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// The overlay draws above every game canvas.
constexpr int kSortingOrder = 1000;
constexpr Vec2 kBoxSize{620, 700};
constexpr Vec2 kButtonSize{480, 96};
// Measured between button centres: with buttons 96 high, 20 stays free between two of them.
constexpr float kButtonGap = 116;
constexpr float kTitleY = 270;
constexpr float kBodyY = 120;
// Three buttons sit at -60, -176 and -292. The last one's lower edge is at -340, just inside the
// box's edge at -350, so a fourth button would need a taller box.
constexpr float kFirstButtonY = -60;
constexpr float kTitleSize = 44, kNoticeSize = 26, kBodySize = 32, kCaptionSize = 40;
constexpr const char* kTitle = "SDK SANDBOX";
constexpr const char* kNotice = "Test only: nothing is charged or shown for real";
constexpr const char* kBannerText = "SDK SANDBOX banner ad";
constexpr float kBannerTextSize = 26;
const Color kDim{0, 0, 0, 0.65f};
const Color kBox = Color::Hex(0x1d1b3f);
const Color kAccent = Color::Hex(0xff8a00);
const Color kQuiet = Color::Hex(0x5a5478);
const Color kWarning = Color::Hex(0xffc83d);
constexpr float kBannerHeight = 100;

GameObject& Child(engine::Scene& scene, GameObject& parent, const std::string& name, Vec2 at) {
    GameObject& o = scene.CreateObject(name, &parent.transform());
    o.transform().SetLocalPosition(Vec3(at.x, at.y, 0));
    return o;
}

engine::Label& Text(engine::Scene& scene, GameObject& parent, const std::string& name, Vec2 at,
                    const std::string& text, float size, bool bold, Color color = Color{}) {
    auto& label = Child(scene, parent, name, at).AddComponent<engine::Label>(text, size);
    label.SetBold(bold);
    label.SetColor(color);
    // The width limit is 560, which leaves 30 on each side of a centred text in the box.
    label.SetMaxWidth(kBoxSize.x - 60);
    return label;
}

}  // namespace

SandboxUiPresenter::SandboxUiPresenter(engine::Scene& scene) : scene_(scene) { PrefetchTexts(); }

SandboxUiPresenter::~SandboxUiPresenter() {
    cancelOpen_ = nullptr;
    Close(false);
    covering_ = false;
}

// May be called with nothing open. It leaves cancelOpen_ alone, so a caller must take or clear
// that answer itself. Open passes false, so that one covering overlay can follow another without a
// resume and a new pause between them.
void SandboxUiPresenter::Close(bool uncover) {
    if (root_ != nullptr) scene_.Destroy(*root_);
    root_ = nullptr;
    openPanel_.clear();
    if (uncover) SetCovering(false);
}

void SandboxUiPresenter::SetCovering(bool covering) {
    // Besides sparing the application a repeated pause, this keeps a second cover from storing the
    // stopped time scale of 0 as the one to restore.
    if (covering == covering_) return;
    covering_ = covering;
    engine::Time& time = scene_.time();
    if (covering) {
        // If the game had already stopped its time, 0 is stored here and the game stays stopped
        // when the cover goes.
        coveredTimeScale_ = time.timeScale();
        time.SetTimeScale(0);
    } else if (time.timeScale() == 0) {
        // Reached only while the scale is still 0: a scale the game set for itself under the cover
        // is kept.
        time.SetTimeScale(coveredTimeScale_);
    }
    // Game time stops at once; the application hears of its pause (or resume) at the start of
    // the next frame, as a covered activity does once the covering one is up. What the pause
    // commits to the preferences then does not fall in the frame that opened the cover, often
    // a busy one (a run's first). Posted in order, so a pause and its resume keep theirs.
    engine::MainThread::Post([alive = std::weak_ptr<int>(alive_), scene = &scene_, covering] {
        // The scene is only promised to outlive the presenter, so once the presenter is gone the
        // scene pointer must not be used.
        if (alive.lock()) scene->SendApplicationPause(covering);
    });
}

void SandboxUiPresenter::ShowBanner(bool visible) {
    if (!visible) {
        if (banner_ != nullptr) scene_.Destroy(*banner_);
        banner_ = nullptr;
        return;
    }
    // Repeated calls keep the one strip instead of stacking another on it.
    if (banner_ != nullptr) return;
    GameObject& root = scene_.CreateObject("SdkSandboxBanner");
    banner_ = &root;
    // One step below the overlay, so that an open sheet or ad screen dims the banner too.
    root.AddComponent<engine::Canvas>().SetSortingOrder(kSortingOrder - 1);
    // The canvas origin is its centre: going down half the reference height and back up half the
    // strip's height puts the strip's lower edge on the canvas's lower edge.
    GameObject& strip = Child(scene_, root, "SandboxBannerStrip", {0, -engine::Canvas::kReferenceSize.y / 2 + kBannerHeight / 2});
    auto& back = strip.AddComponent<engine::Sprite>(engine::Sprites::kWhite);
    back.SetSize({engine::Canvas::kReferenceSize.x, kBannerHeight});
    back.SetColor(kBox);
    Text(scene_, strip, "LblSandboxBanner", {0, 0}, kBannerText, kBannerTextSize, true, kWarning)
        .SetDepth(1);
}

// Replaces whatever overlay is open, then builds the new one as a canvas holding a panel, with the
// dim cover and the box inside it. `choices` comes by value so that each answer can be moved into
// its button. `cancel` is the answer given if another request replaces this one.
void SandboxUiPresenter::Open(const char* panelName, const std::string& title, const std::string& body,
                              std::vector<Choice> choices, std::function<void()> cancel, bool covers) {
    if (cancelOpen_) {
        // Answer the request whose overlay is replaced, so that its caller is not left waiting.
        auto previous = std::move(cancelOpen_);
        // The old overlay goes before its caller is answered, so that the caller finds no panel
        // open under the old name.
        Close(false);
        previous();
    }
    Close(false);
    // Does nothing when a covering overlay follows another. When the exit dialog replaces a
    // covering one, this ends the pause.
    SetCovering(covers);
    cancelOpen_ = std::move(cancel);
    openPanel_ = panelName;

    GameObject& root = scene_.CreateObject("SdkSandbox");
    root_ = &root;
    root.AddComponent<engine::Canvas>().SetSortingOrder(kSortingOrder);
    GameObject& panel = Child(scene_, root, panelName, {0, 0});
    panel.AddComponent<engine::Panel>();

    // A dim cover over the whole game that also keeps presses from reaching it.
    GameObject& cover = Child(scene_, panel, "SandboxCover", {0, 0});
    auto& dim = cover.AddComponent<engine::Sprite>(engine::Sprites::kWhite);
    dim.SetSize(engine::Canvas::kReferenceSize);
    // The size alone fits the reference area; the stretch anchors tie the cover to the canvas on
    // both axes.
    dim.SetAnchor(engine::AnchorX::Stretch, engine::AnchorY::Stretch);
    dim.SetColor(kDim);
    cover.AddComponent<engine::UiCollider>();

    GameObject& box = Child(scene_, panel, "SandboxBox", {0, 0});
    auto& frame = box.AddComponent<engine::Sprite>(engine::Sprites::kPanel);
    frame.SetType(engine::SpriteType::Sliced);
    frame.SetSize(kBoxSize);
    frame.SetColor(kBox);
    // Depths rise from the cover to the box at 1, the texts and buttons at 2 and the button
    // captions at 3, so each is drawn over what lies behind it.
    frame.SetDepth(1);

    Text(scene_, box, "LblSandboxTitle", {0, kTitleY}, kTitle, kTitleSize, true, kWarning).SetDepth(2);
    Text(scene_, box, "LblSandboxNotice", {0, kTitleY - 56}, kNotice, kNoticeSize, false).SetDepth(2);
    // The line break is added only with a body, so a lone title leaves no empty second line.
    Text(scene_, box, "LblSandboxBody", {0, kBodyY}, body.empty() ? title : title + "\n" + body, kBodySize, false)
        .SetDepth(2);

    float y = kFirstButtonY;
    for (Choice& c : choices) {
        GameObject& b = Child(scene_, box, c.objectName, {0, y});
        auto& pill = b.AddComponent<engine::Sprite>(engine::Sprites::kPill);
        pill.SetType(engine::SpriteType::Sliced);
        pill.SetSize(kButtonSize);
        pill.SetColor(c.primary ? kAccent : kQuiet);
        pill.SetDepth(2);
        b.AddComponent<engine::UiCollider>();
        b.AddComponent<engine::Button>([this, pick = std::move(c.pick)] {
            // Cleared before anything else, or the next Open would answer this request a second
            // time as cancelled.
            cancelOpen_ = nullptr;
            // Closing comes before the answer, because the answer may open another overlay, which
            // a later Close would remove. The caller also finds the game uncovered.
            Close();
            pick();
        });
        Text(scene_, b, std::string(c.objectName) + "Label", {0, 0}, c.caption, kCaptionSize, true).SetDepth(3);
        y -= kButtonGap;
    }
}

// `answer` binds a choice to its own copy of `done`, giving the argument-free callbacks that Open
// expects. All three kinds share the panel and button names, so one script can answer any of them;
// only the texts differ. A title "Coins" with detail "6.00" reads "Payment: Coins" and, below it,
// "Price 6.00".
void SandboxUiPresenter::ShowPaymentSheet(const SheetRequest& request, std::function<void(SheetChoice)> done) {
    auto answer = [done](SheetChoice choice) { return [done, choice] { done(choice); }; };
    switch (request.kind) {
        case SheetRequest::Kind::Pay:
            Open("PnlSdkSandboxPay", fmt::format("Payment: {}", request.title),
                 request.detail.empty() ? std::string() : fmt::format("Price {}", request.detail),
                 {{"BtnSandboxPay", "Pay (sandbox)", true, answer(SheetChoice::Succeed)},
                  {"BtnSandboxFail", "Fail payment", false, answer(SheetChoice::Fail)},
                  {"BtnSandboxCancel", "Cancel", false, answer(SheetChoice::Cancel)}},
                 answer(SheetChoice::Cancel), true);
            break;
        case SheetRequest::Kind::CheckPay:
            Open("PnlSdkSandboxPay", fmt::format("Payment check: {}", request.title), "",
                 {{"BtnSandboxPay", "Confirm payment", true, answer(SheetChoice::Succeed)},
                  {"BtnSandboxFail", "Not paid", false, answer(SheetChoice::Fail)},
                  {"BtnSandboxCancel", "Cancel", false, answer(SheetChoice::Cancel)}},
                 answer(SheetChoice::Cancel), true);
            break;
        case SheetRequest::Kind::Excode:
            // A request made without a code has an empty title, and the heading then leaves out
            // the colon.
            Open("PnlSdkSandboxPay",
                 request.title.empty() ? std::string("Exchange code") : fmt::format("Exchange code: {}", request.title),
                 "", {{"BtnSandboxPay", "Accept code", true, answer(SheetChoice::Succeed)},
                      {"BtnSandboxFail", "Refuse code", false, answer(SheetChoice::Fail)},
                      {"BtnSandboxCancel", "Cancel", false, answer(SheetChoice::Cancel)}},
                 answer(SheetChoice::Cancel), true);
            break;
    }
}

namespace {
// Used by both the ad screen and PrefetchTexts, so the text drawn ahead is the one shown later.
// The same goes for the captions below.
std::string AdTitle(AdRequest::Kind kind) {
    const char* name = kind == AdRequest::Kind::RewardVideo  ? "Rewarded video"
                       : kind == AdRequest::Kind::FullScreen ? "Full-screen ad"
                                                             : "Interstitial ad";
    return fmt::format("{} (not a real ad)", name);
}
const char* WatchCaption(AdRequest::Kind kind) { return kind == AdRequest::Kind::RewardVideo ? "Watch to the end" : "Ad seen"; }
constexpr const char* kCloseCaption = "Close";
constexpr const char* kFailCaption = "Fail to show";
}  // namespace

// An ad has no cancelled answer, so a replaced screen reports Closed, just as its Close button
// does.
void SandboxUiPresenter::ShowAdScreen(const AdRequest& request, std::function<void(AdChoice)> done) {
    auto answer = [done](AdChoice choice) { return [done, choice] { done(choice); }; };
    Open("PnlSdkSandboxAd", AdTitle(request.kind),
         request.rewardText.empty() ? std::string() : fmt::format("Reward: {}", request.rewardText),
         {{"BtnSandboxWatch", WatchCaption(request.kind), true, answer(AdChoice::Completed)},
          {"BtnSandboxClose", kCloseCaption, false, answer(AdChoice::Closed)},
          {"BtnSandboxAdFail", kFailCaption, false, answer(AdChoice::Failed)}},
         answer(AdChoice::Closed), true);
}

void SandboxUiPresenter::PrefetchTexts() {
    // As the labels print them (bold ones tagged), with their shadows: the banner and the ad
    // screen go up in a run's first frame.
    const auto bold = [](const std::string& text) { return "[b]" + text; };
    // Text, size and bold tag must match what Open and ShowBanner give their labels, so a change
    // of style there has to be repeated here. The reward line is left out because its text is
    // known only with the request.
    engine::PrefetchText(bold(kBannerText), kBannerTextSize, true);
    engine::PrefetchText(bold(kTitle), kTitleSize, true);
    engine::PrefetchText(kNotice, kNoticeSize, true);
    for (AdRequest::Kind kind : {AdRequest::Kind::Interstitial, AdRequest::Kind::FullScreen, AdRequest::Kind::RewardVideo}) {
        // The ad's title is printed by the body label, hence the body size and no bold tag.
        engine::PrefetchText(AdTitle(kind), kBodySize, true);
        engine::PrefetchText(bold(WatchCaption(kind)), kCaptionSize, true);
    }
    // Both captions share size and weight, so one joined text covers the glyphs of both.
    engine::PrefetchText(bold(kCloseCaption) + bold(kFailCaption), kCaptionSize, true);
}

// Passing false for `covers` keeps game time running. A request that replaces the dialog answers
// it as "Stay", so leaving takes a press of the confirm button.
void SandboxUiPresenter::ShowExitDialog(std::function<void(bool confirm)> done) {
    Open("PnlSdkSandboxExit", "Exit dialog: leave the game?", "",
         {{"BtnSandboxExitConfirm", "Leave", true, [done] { done(true); }},
          {"BtnSandboxExitCancel", "Stay", false, [done] { done(false); }}},
         [done] { done(false); }, false);
}

}  // namespace Pivra::Desktop
