#include "scene/MenuScreens.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Tween.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpritePaint.h"
#include "menus/DailyBonus.h"
#include "menus/MainMenu.h"
#include "menus/MenuTuning.h"
#include "menus/SettingButton.h"
#include "menus/SocialController.h"
#include "scene/SceneData.h"
#include "scene/UiBuilder.h"

namespace scene {

using engine::Vec3;

namespace {

const Color kCard = Color::Hex(0x2b2456);
const Color kSecondary = Color::Hex(0x5b4a8a);
const Color kPositive = Color::Hex(0x43a047);
const Color kLockedTint{0.45f, 0.45f, 0.5f, 1};
constexpr int kOverlayDepth = 200;

engine::AnimationCurve EaseOutBack() {
    return engine::AnimationCurve({{0, 0, 0, 3.5f}, {0.7f, 1.06f, 0, 0}, {1, 1, 0, 0}});
}
engine::AnimationCurve EaseOut() { return engine::AnimationCurve({{0, 0, 0, 2.2f}, {1, 1, 0, 0}}); }

/// Pops a panel's card in (a short scale ease-out on real time) each time the panel opens.
class PopOnEnable : public engine::Component {
public:
    engine::TweenScale* pop = nullptr;
    void OnEnable() override {
        if (!pop) return;
        pop->ResetToBeginning();
        pop->SetEnabled(true);
    }
};

/// A card on a panel, with its pop-in.
GameObject& Card(UiBuilder& b, GameObject& panel, Vec2 pos, Vec2 size, float popSeconds) {
    engine::Sprite& card = b.Picture("Card", panel, pos, Sprites::kPanel, size, kCard, 0);
    card.SetType(engine::SpriteType::Sliced);
    auto& pop = card.gameObject().AddComponent<engine::TweenScale>();
    pop.from = {0.82f, 0.82f, 1};
    pop.to = {1, 1, 1};
    pop.duration = popSeconds;
    pop.curve = EaseOutBack();
    pop.ignoreTimeScale = true;
    pop.SetEnabled(false);
    panel.AddComponent<PopOnEnable>().pop = &pop;
    return card.gameObject();
}

/// A round icon button.
GameObject& IconButton(UiBuilder& b, const std::string& name, GameObject& parent, Vec2 pos, float size, Color color,
                       const char* icon, std::function<void()> onClick, int depth = 5) {
    GameObject& btn = b.Button(name, parent, pos, Sprites::kButtonRound, {size, size}, color, std::move(onClick), depth);
    b.Picture("Icon", btn, {0, 0}, icon, {size * 0.52f, size * 0.52f}, {1, 1, 1, 1}, depth + 1);
    return btn;
}

/// A pill button with a localized caption.
GameObject& PillButton(UiBuilder& b, const std::string& name, GameObject& parent, Vec2 pos, Vec2 size, Color color,
                       const std::string& term, std::function<void()> onClick, int depth = 5) {
    GameObject& btn = b.Button(name, parent, pos, Sprites::kPill, size, color, std::move(onClick), depth);
    b.Term("Text", btn, {0, 0}, term, 36, true, depth + 2);
    return btn;
}

/// The close button at a card's top-right corner.
GameObject& CloseButton(UiBuilder& b, const std::string& name, GameObject& card, Vec2 cardSize, std::function<void()> onClick) {
    return IconButton(b, name, card, {cardSize.x * 0.5f - 34, cardSize.y * 0.5f - 34}, 76, kSecondary, Sprites::kIconClose,
                      std::move(onClick), 8);
}

void Toggle(std::uint8_t* p, int w, int h, bool on) {
    engine::SpriteCanvas c(p, w, h);
    const float r = h * 0.5f - 2;
    c.RoundRect({2, 2}, {w - 2.0f, h - 2.0f}, r, on ? Color::Hex(0x43a047) : Color(0.42f, 0.42f, 0.47f, 1));
    c.Circle({on ? w - 2 - r : 2 + r, h * 0.5f}, r - 5, Color(1, 1, 1, 1));
}

void Cell(std::uint8_t* p, int w, int h, bool open) {
    engine::SpriteCanvas c(p, w, h);
    c.RoundRect({2, 2}, {w - 2.0f, h - 2.0f}, 18, open ? Color::Hex(0xff8a00) : Color(0.24f, 0.21f, 0.38f, 1));
    c.RoundRect({8, 8}, {w - 8.0f, h * 0.45f}, 12, open ? Color(1, 0.72f, 0.3f, 1) : Color(0.3f, 0.27f, 0.46f, 1));
    c.ShadeVertical(1.0f, 0.82f);
}

void Badge(std::uint8_t* p, int w, int h, Color color, bool check) {
    engine::SpriteCanvas c(p, w, h);
    c.RoundRect({2, 2}, {w - 2.0f, h - 2.0f}, h * 0.5f - 2, color);
    if (check) c.PolygonOutline({{w - 30.0f, h * 0.5f}, {w - 22.0f, h * 0.75f}, {w - 8.0f, h * 0.25f}}, 4, Color(1, 1, 1, 1));
}

}  // namespace

void AddMenuSprites(engine::SpriteAtlas& atlas) {
    if (atlas.Find("On")) return;
    atlas.Add("On", 120, 64, [](std::uint8_t* p, int w, int h) { Toggle(p, w, h, true); });
    atlas.Add("Off", 120, 64, [](std::uint8_t* p, int w, int h) { Toggle(p, w, h, false); });
    atlas.Add("DailyLocked", 112, 168, [](std::uint8_t* p, int w, int h) { Cell(p, w, h, false); }, 24);
    atlas.Add("DailyOpen", 112, 168, [](std::uint8_t* p, int w, int h) { Cell(p, w, h, true); }, 24);
    atlas.Add("DayBadge", 96, 36, [](std::uint8_t* p, int w, int h) { Badge(p, w, h, Color(0.16f, 0.14f, 0.28f, 1), false); });
    atlas.Add("DayReached", 96, 36, [](std::uint8_t* p, int w, int h) { Badge(p, w, h, Color::Hex(0xe53935), false); });
    atlas.Add("DayClaimed", 96, 36, [](std::uint8_t* p, int w, int h) { Badge(p, w, h, Color::Hex(0x43a047), true); });
    atlas.Add("IconNoAds", 64, 64, [](std::uint8_t* p, int w, int h) {
        engine::SpriteCanvas c(p, w, h);
        c.RoundRect({8, 14}, {56, 50}, 7, Color(1, 1, 1, 1));
        c.SetErase(true);
        c.RoundRect({14, 20}, {50, 44}, 4, Color(1, 1, 1, 1));
        c.SetErase(false);
        c.Polygon({{24, 26}, {24, 38}, {36, 32}}, Color(1, 1, 1, 1));
        c.Line({6, 58}, {58, 6}, 6, Color(1, 1, 1, 1));
    });
    atlas.Add("IconMore", 64, 64, [](std::uint8_t* p, int w, int h) {
        engine::SpriteCanvas c(p, w, h);
        for (int i = 0; i < 3; ++i) c.Circle({14.0f + 18 * i, 32}, 6.5f, Color(1, 1, 1, 1));
    });
    atlas.Add("IconShield", 64, 64, [](std::uint8_t* p, int w, int h) {
        engine::SpriteCanvas c(p, w, h);
        c.Polygon({{32, 4}, {56, 13}, {54, 36}, {32, 60}, {10, 36}, {8, 13}}, Color(1, 1, 1, 1));
        c.SetErase(true);
        c.PolygonOutline({{22, 32}, {30, 41}, {44, 23}}, 5, Color(1, 1, 1, 1));
    });
    atlas.Add("IconShare", 64, 64, [](std::uint8_t* p, int w, int h) {
        engine::SpriteCanvas c(p, w, h);
        c.Line({18, 32}, {46, 16}, 4, Color(1, 1, 1, 1));
        c.Line({18, 32}, {46, 48}, 4, Color(1, 1, 1, 1));
        c.Circle({18, 32}, 9, Color(1, 1, 1, 1));
        c.Circle({46, 15}, 9, Color(1, 1, 1, 1));
        c.Circle({46, 49}, 9, Color(1, 1, 1, 1));
    });
    atlas.Add("IconHand", 64, 64, [](std::uint8_t* p, int w, int h) {
        engine::SpriteCanvas c(p, w, h);
        c.RoundRect({14, 28}, {50, 60}, 10, Color(1, 1, 1, 1));
        for (int i = 0; i < 4; ++i) c.RoundRect({16.0f + 8.5f * i, 8.0f + (i == 0 || i == 3 ? 6 : 0)}, {23.0f + 8.5f * i, 36}, 3.5f, Color(1, 1, 1, 1));
        c.RoundRect({2, 34}, {20, 42}, 4, Color(1, 1, 1, 1));
    });
    atlas.Add("IconPlus", 48, 48, [](std::uint8_t* p, int w, int h) {
        engine::SpriteCanvas c(p, w, h);
        c.RoundRect({20, 6}, {28, 42}, 3, Color(1, 1, 1, 1));
        c.RoundRect({6, 20}, {42, 28}, 3, Color(1, 1, 1, 1));
    });
    atlas.Add("Shine", 128, 64, [](std::uint8_t* p, int w, int h) {
        engine::SpriteCanvas c(p, w, h);
        c.Shape([w, h](const Vec2& q) {
            const Vec2 d{(q.x - w * 0.5f) / (w * 0.5f), (q.y - h * 0.5f) / (h * 0.5f)};
            // A soft ellipse: the distance grows outward so the coverage fades to the rim.
            return (glm::length(d) - 0.15f) * 20.0f;
        }, Color(1, 1, 1, 0.9f), {0, 0}, {float(w), float(h)});
    });
}

void BuildMenuScreens(engine::Scene& scene, GameObject& canvas, const SceneData& data, menus::MainMenu& m,
                      menus::SocialController& social) {
    UiBuilder b{scene};
    const MenuSettings& ms = data.menu;
    const float pop = ms.panelPopSeconds;

    // --- main menu -------------------------------------------------------------------------------
    GameObject& menu = b.Panel("PnlUIMainMenu", canvas, 50, true);
    m.PnlUIMainMenu_ = &menu;
    b.Dim(menu, {0.05f, 0.04f, 0.12f, 0.12f});
    const float titleY = data.text.titleY;
    // The shine behind the title: it glows while the title is free (not while the daily bonus is up).
    engine::Sprite& shine = b.Picture("EffectShowTextGame", menu, {0, titleY}, "Shine", {680, 190}, {1, 0.62f, 0.2f, 0.22f}, 1);
    auto& glow = shine.gameObject().AddComponent<engine::TweenColor>();
    glow.from = {1, 0.62f, 0.2f, 0.12f};
    glow.to = {1, 0.75f, 0.35f, 0.38f};
    glow.duration = 1.8f;
    glow.style = engine::TweenStyle::PingPong;
    glow.curve = engine::AnimationCurve::EaseInOut();
    glow.ignoreTimeScale = true;
    m.EffectShowTextGame_ = &shine.gameObject();

    engine::Label& name = b.Text("TxtTitle", menu, {0, titleY}, "WHIRLGROVE", data.text.titleSize);
    auto& fitTitle = name.gameObject().AddComponent<FitWidth>();
    fitTitle.label = &name;
    fitTitle.maxWidth = data.text.titleMaxWidth;
    auto& bob = name.gameObject().AddComponent<engine::TweenPosition>();
    bob.from = {0, titleY - data.text.titleBob, 0};
    bob.to = {0, titleY + data.text.titleBob, 0};
    bob.duration = data.text.titleBobSeconds;
    bob.style = engine::TweenStyle::PingPong;
    bob.curve = engine::AnimationCurve::EaseInOut();

    GameObject& btnPlay = b.Button("BtnPlay", menu, {0, -215}, Sprites::kButtonRound, {220, 220}, kAccent, [&m] { m.PlayGame(); });
    b.Picture("Icon", btnPlay, {8, 0}, Sprites::kIconPlay, {110, 110}, {1, 1, 1, 1}, 6);
    m.TxtBestStage_ = &b.Text("TxtBestStage", menu, {-100, -352}, "", 28, false);
    m.TxtBestScore_ = &b.Text("TxtBestScore", menu, {100, -352}, "", 28, false);
    GameObject& btnChallenges = PillButton(b, "BtnChallenges", menu, {0, -430}, {330, 88}, kSecondary, "Challenges",
                                           [&m] { m.PlayGameChallenges(); });
    (void)btnChallenges;
    m.TxtBestLevel_ = &b.Text("TxtBestLevel", menu, {-100, -500}, "", 28, false);
    m.TxtBestScoreChallennges_ = &b.Text("TxtBestScoreChallennges", menu, {100, -500}, "", 28, false);

    // Top left: the gift and its countdown, the 50-coin video under it.
    GameObject& topLeft = b.Node("TopLeft", menu, {-360, 640});
    topLeft.AddComponent<engine::Widget>().SetAnchor(engine::AnchorX::Left, engine::AnchorY::Top);
    IconButton(b, "BtnGetGift", topLeft, {78, -300}, 110, kAccent, Sprites::kIconGift, [&m] { m.GetGift(); });
    engine::Label& countdown = b.Text("TxtTimeGiftCountDown", topLeft, {78, -376}, "", 28);
    auto& readyGlow = countdown.gameObject().AddComponent<engine::TweenColor>();
    readyGlow.from = {1, 1, 1, 1};
    readyGlow.to = kGold;
    readyGlow.duration = 0.6f;
    readyGlow.style = engine::TweenStyle::PingPong;
    readyGlow.SetEnabled(false);
    m.TxtTimeGiftCountDown_ = &countdown;
    m.TxtTimeGiftCountDownTween = &readyGlow;
    GameObject& video = IconButton(b, "BtnCong50Coin", topLeft, {78, -470}, 96, kPositive, Sprites::kIconVideo,
                                   [&m] { m.Cong50Coin(); });
    b.Text("TxtVideoCoins", video, {0, -66}, "+" + std::to_string(menus::tuning::kVideoCoins), 26, true, 8).SetColor(kGold);

    // Top right, under the coin counter: buy coins, then the pages the SDK switches on.
    GameObject& topRight = b.Node("TopRight", menu, {360, 640});
    topRight.AddComponent<engine::Widget>().SetAnchor(engine::AnchorX::Right, engine::AnchorY::Top);
    GameObject& topUp = IconButton(b, "BtnTopUp", topRight, {-44, -116}, 56, kPositive, "IconPlus", [&m] { m.TopUp(); });
    m.SpriteBtnBuyCoins_ = topUp.GetComponent<engine::Sprite>();
    m.BtnHelp_ = &IconButton(b, "BtnShowHelp", topRight, {-70, -290}, 76, kSecondary, Sprites::kIconStar, [&m] { m.ShowHelp(); });
    m.BtnHelp_->transform().Find("Icon")->gameObject().SetActive(false);
    b.Text("Text", *m.BtnHelp_, {0, 2}, "?", 44, true, 7);
    m.BtnMore_ = &IconButton(b, "BtnMoreGames", topRight, {-70, -380}, 76, kSecondary, "IconMore", [&m] { m.MoreGames(); });
    m.BtnPrivacy_ = &IconButton(b, "BtnShowPrivacy", topRight, {-70, -470}, 76, kSecondary, "IconShield",
                                [&m] { m.ShowPrivacy(); });

    // The bottom row.
    GameObject& row = b.Node("BottomRow", menu, {0, -640});
    row.AddComponent<engine::Widget>().SetAnchor(engine::AnchorX::None, engine::AnchorY::Bottom);
    struct RowButton {
        const char* name;
        const char* icon;
        Color color;
        std::function<void()> onClick;
    };
    const RowButton rowButtons[] = {
        {"BtnShowShopKnife", Sprites::kIconShop, kAccent, [&m] { m.ShowShopKnife(); }},
        {"BtnSetting", Sprites::kIconSettings, kSecondary, [&m] { m.Setting(); }},
        {"BtnShowPnlVip", Sprites::kVipBadge, Color::Hex(0xc98a00), [&m] { m.ShowPnlVip(); }},
        {"BtnRemoveAds1", "IconNoAds", kSecondary, [&m] { m.RemoveAds1(); }},
        {"BtnRemoveAds2", "IconNoAds", kSecondary, [&m] { m.RemoveAds2(); }},
        {"BtnRate", Sprites::kIconStar, kSecondary, [&m] { m.Rate(); }},
        {"BtnFb", Sprites::kIconStar, Color::Hex(0x3b5998), [&m] { m.Fb(); }},
    };
    const float spacing = 96;
    for (std::size_t i = 0; i < std::size(rowButtons); ++i) {
        const RowButton& r = rowButtons[i];
        const float x = (float(i) - 3.0f) * spacing;
        GameObject& btn = IconButton(b, r.name, row, {x, 78}, 84, r.color, r.icon, r.onClick);
        if (std::string(r.name) == "BtnShowShopKnife") {
            auto& invite = btn.AddComponent<engine::TweenScale>();
            invite.from = {1, 1, 1};
            invite.to = {1.08f, 1.08f, 1};
            invite.duration = 0.7f;
            invite.style = engine::TweenStyle::PingPong;
            invite.curve = engine::AnimationCurve::EaseInOut();
            invite.SetEnabled(false);
            m.BtnShopKnife_.push_back(&invite);
        }
        if (std::string(r.name) == "BtnFb") {
            btn.transform().Find("Icon")->gameObject().SetActive(false);
            b.Text("Text", btn, {2, 0}, "f", 50, true, 7);
        }
        if (std::string(r.name) == "BtnRemoveAds2") b.Text("Plus", btn, {26, 26}, "+", 30, true, 8).SetColor(kGold);
        if (std::string(r.name) == "BtnRemoveAds1") m.BtnRemoveAds1_ = &btn;
        if (std::string(r.name) == "BtnRemoveAds2") m.BtnRemoveAds2_ = &btn;
    }

    // --- settings --------------------------------------------------------------------------------
    GameObject& settings = b.Panel("PnlSetting", canvas, kOverlayDepth, false);
    m.PnlSetting_ = &settings;
    b.Dim(settings);
    const Vec2 settingsSize{560, 640};
    GameObject& sCard = Card(b, settings, {0, 20}, settingsSize, pop);
    b.Term("TxtSettings", sCard, {0, 250}, "Settings", 48, true, 6);
    CloseButton(b, "BtnSetting", sCard, settingsSize, [&m] { m.Setting(); });
    struct ToggleRow {
        const char* name;
        const char* term;
        const char* icon;
        menus::TypeButton type;
    };
    const ToggleRow toggles[] = {
        {"BtnSound", "Sound", Sprites::kIconSound, menus::TypeButton::Sound},
        {"BtnVibration", "Vibration", Sprites::kIconVibrate, menus::TypeButton::Vibration},
        {"BtnLeftHand", "Left hand", "IconHand", menus::TypeButton::LeftHand},
    };
    for (std::size_t i = 0; i < std::size(toggles); ++i) {
        const ToggleRow& t = toggles[i];
        const float y = 130 - 110.0f * float(i);
        b.Picture(std::string("Icon") + (t.name + 3), sCard, {-220, y}, t.icon, {56, 56}, {1, 1, 1, 1}, 6);
        engine::Label& caption = b.Term(std::string("Txt") + (t.name + 3), sCard, {-180, y}, t.term, 34, false, 6);
        caption.SetPivot({0, 0.5f});
        caption.SetAlignment(engine::TextAlign::Left);
        GameObject& toggle = scene.CreateObject(t.name, &sCard.transform());
        toggle.transform().SetLocalPosition({170, y, 0});
        auto& picture = toggle.AddComponent<engine::Sprite>("On");
        picture.SetSize({120, 64});
        picture.SetDepth(6);
        toggle.AddComponent<engine::UiCollider>();
        auto& setting = toggle.AddComponent<menus::SettingButton>();
        setting.typeButton_ = t.type;
        setting.ImgOnOff_ = &picture;
        setting.TxtOnOff_ = &b.Text(std::string("TxtOnOff") + (t.name + 3), sCard, {60, y}, "", 30, true, 6);
        toggle.AddComponent<engine::Button>([&setting, &m] {
            setting.click();
            m.PlaySoundButton_();
        });
    }
    GameObject& share = PillButton(b, "BtnShareGame", sCard, {0, -220}, {300, 84}, kAccent, "Share",
                                   [&social] { social.ShareGame(); }, 6);
    b.Picture("Icon", share, {-100, 0}, "IconShare", {44, 44}, {1, 1, 1, 1}, 8);

    // --- VIP (slides up from below and back down) --------------------------------------------
    GameObject& vip = b.Panel("PnlVip", canvas, kOverlayDepth, false);
    vip.transform().SetLocalPosition({0, menus::tuning::kVipHiddenY, 0});
    m.PnlVip_ = &vip;
    // The dim travels with the panel, so it is only as tall as the screen: slid out, it is gone too.
    engine::Sprite& vipDim = b.Picture("Dim", vip, {0, 0}, Sprites::kWhite, {2400, 1400}, kDim, -5);
    vipDim.gameObject().AddComponent<engine::UiCollider>();
    auto& slide = vip.AddComponent<engine::TweenPosition>();
    slide.from = {0, menus::tuning::kVipHiddenY, 0};
    slide.to = {0, 0, 0};
    slide.duration = ms.vipSlideSeconds;
    slide.curve = EaseOut();
    slide.ignoreTimeScale = true;
    slide.SetEnabled(false);
    m.PnlVipTween = &slide;
    const Vec2 vipSize{580, 700};
    engine::Sprite& vCard = b.Picture("Card", vip, {0, 0}, Sprites::kPanel, vipSize, kCard, 0);
    vCard.SetType(engine::SpriteType::Sliced);
    GameObject& vc = vCard.gameObject();
    b.Picture("Badge", vc, {0, 230}, Sprites::kVipBadge, {200, 100}, {1, 1, 1, 1}, 6);
    b.Term("TxtVipTitle", vc, {0, 130}, "VIP knives", 46, true, 6).SetColor(kGold);
    const char* perks[] = {"VIP perk knives", "VIP perk glow", "VIP perk shop"};
    for (int i = 0; i < 3; ++i) {
        b.Picture("Dot" + std::to_string(i), vc, {-220, 40.0f - 80 * i}, Sprites::kCircle, {18, 18}, kGold, 6);
        engine::Label& perk = b.Term("TxtPerk" + std::to_string(i), vc, {-195, 40.0f - 80 * i}, perks[i], 30, false, 6);
        perk.SetPivot({0, 0.5f});
        perk.SetAlignment(engine::TextAlign::Left);
    }
    PillButton(b, "BtnUnShowPnlVip", vc, {0, -260}, {300, 88}, kSecondary, "Back", [&m] { m.UnShowPnlVip(); }, 6);
    CloseButton(b, "BtnCloseVip", vc, vipSize, [&m] { m.UnShowPnlVip(); });

    // --- gift (a short pop-up, no dim) ---------------------------------------------------------
    GameObject& gift = b.Panel("PnlGift", canvas, kOverlayDepth + 20, false);
    m.PnlGift_ = &gift;
    m.PnlGiftAudio = &gift.AddComponent<engine::AudioSource>();
    const Vec2 giftSize{440, 330};
    GameObject& gCard = Card(b, gift, {0, 60}, giftSize, pop);
    b.Term("TxtYouGot", gCard, {0, 110}, "You got", 40, true, 6);
    b.Picture("CoinIcon", gCard, {-90, 20}, Sprites::kCoin, {80, 80}, {1, 1, 1, 1}, 6);
    m.TxtGiftCoin_ = &b.Text("TxtGiftCoin", gCard, {40, 20}, "", 64, true, 6);
    m.TxtGiftCoin_->SetColor(kGold);
    b.Term("TxtNextGift", gCard, {-40, -90}, "Next gift", 28, false, 6);
    m.TxtTimeGiftCountDown2_ = &b.Text("TxtTimeGiftCountDown2", gCard, {110, -90}, "", 28, true, 6);
    auto& readyGlow2 = m.TxtTimeGiftCountDown2_->gameObject().AddComponent<engine::TweenColor>();
    readyGlow2.from = {1, 1, 1, 1};
    readyGlow2.to = kGold;
    readyGlow2.duration = 0.6f;
    readyGlow2.style = engine::TweenStyle::PingPong;
    readyGlow2.SetEnabled(false);
    m.TxtTimeGiftCountDown2Tween = &readyGlow2;

    // --- daily bonus -----------------------------------------------------------------------------
    GameObject& daily = b.Panel("PnlDailyBonus", canvas, kOverlayDepth + 10, false);
    m.PnlDailyBonus_ = &daily;
    b.Dim(daily);
    const Vec2 dailySize{660, 620};
    GameObject& dCard = Card(b, daily, {0, 30}, dailySize, pop);
    b.Term("TxtDailyTitle", dCard, {0, 230}, "Daily Bonus", 48, true, 6);
    CloseButton(b, "BtnUnActiveDailyBonus", dCard, dailySize, [&m] { m.UnActiveDailyBonus_(); });
    b.Picture("ProgressTrack", dCard, {0, 150}, Sprites::kPill, {560, 26}, {0, 0, 0, 0.35f}, 5).SetType(engine::SpriteType::Sliced);
    engine::Sprite& fill = b.Picture("SpriteCoc", dCard, {0, 150}, Sprites::kWhite, {556, 20}, kAccent, 6);
    fill.SetType(engine::SpriteType::Filled);
    fill.SetFillDirection(engine::UiFill::Horizontal);
    fill.SetFillAmount(0);
    m.SpriteCoc_ = &fill;
    const auto& cells = ms.dailyCells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const DailyCellData& cd = cells[i];
        const float x = (float(i) - float(cells.size() - 1) * 0.5f) * 124;
        GameObject& cell = scene.CreateObject("BtnDay" + std::to_string(i + 1), &dCard.transform());
        cell.transform().SetLocalPosition({x, -10, 0});
        auto& picture = cell.AddComponent<engine::Sprite>("DailyLocked");
        picture.SetType(engine::SpriteType::Sliced);
        picture.SetSize({116, 196});
        picture.SetDepth(6);
        auto& hit = cell.AddComponent<engine::UiCollider>();
        hit.SetEnabled(false);   // claimable cells enable it when the panel opens
        auto& d = cell.AddComponent<menus::DailyBonus>();
        d.ID = cd.id;
        d.CoinGet = cd.coins;
        d.spriteUnLock_ = "DailyOpen";
        d.SpriteLock_ = "DailyLocked";
        d.DayUnLock_ = "DayReached";
        d.DayLock_ = "DayClaimed";
        d.thisSprite_ = &picture;
        d.collider = &hit;
        GameObject& content = b.Node("Content", cell);
        d.content = &content;
        b.Picture("Coin", content, {0, 8}, Sprites::kCoin, {60, 60}, kLockedTint, 7);
        d.TxtCoinGet_ = &b.Text("TxtCoinGet" + std::to_string(i + 1), content, {0, -58}, "", 21, true, 8);
        d.TxtCoinGet_->SetMaxWidth(112);
        engine::Sprite& badge = b.Picture("DaySprite", cell, {0, 98}, "DayBadge", {96, 36}, {1, 1, 1, 1}, 8);
        d.DaySprite_ = &badge;
        b.Term("TxtDay" + std::to_string(i + 1), badge.gameObject(), {-6, 0}, "Day " + std::to_string(i + 1), 22, true, 9);
        cell.AddComponent<engine::Button>([&d, &m] {
            d.Click();
            m.PlaySoundButton_();
        });
    }
    b.Term("TxtDailyHint", dCard, {0, -200}, "Daily hint", 26, false, 6);
}

}  // namespace scene
