/*
 * Supplies the menu's sprites, the handlers its buttons call by name, and the wiring between the
 * built screens and menus::MainMenu. RegisterMenuActions must have filled the action table before
 * the layouts are built; BindMenuScreens then works on the objects that building made. It fills
 * the MainMenu's references and adds the components for the panel pop, the settings toggles and
 * the daily bonus cells. Gaps it records go into one list, and a list that is not empty makes the
 * binding fail.
 */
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
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiCollider.h"
#include "scene/SceneData.h"

namespace scene {

using engine::Color;
using engine::Vec2;

namespace {

/// Pops a panel's card in (its scale tween, from the layout) each time the panel opens.
class PopOnEnable : public engine::Component {
public:
    // Assigned after AddComponent has returned, so an OnEnable that comes before that finds it
    // null and does nothing.
    engine::TweenScale* pop = nullptr;
    void OnEnable() override {
        if (!pop) return;
        // Rewound before it is enabled, so a panel opened again plays from the start and not from
        // where the last run ended.
        pop->ResetToBeginning();
        pop->SetEnabled(true);
    }
};

// Draws a switch: a pill with a round knob at the right when on, at the left when off. At 120 x 64
// the end radius is 64 / 2 - 2 = 30, so the knob's centre is at x 88 or x 32, and its own radius
// of 25 leaves a rim of 5 pixels.
void Toggle(std::uint8_t* p, int w, int h, bool on) {
    engine::SpriteCanvas c(p, w, h);
    const float r = h * 0.5f - 2;
    c.RoundRect({2, 2}, {w - 2.0f, h - 2.0f}, r, on ? Color::Hex(0x43a047) : Color(0.42f, 0.42f, 0.47f, 1));
    c.Circle({on ? w - 2 - r : 2 + r, h * 0.5f}, r - 5, Color(1, 1, 1, 1));
}

// Draws a cell's back: a rounded card with a lighter plate over its upper part, down to 45% of the
// height (y 75.6 of 168). The shading comes last so that it covers both.
void Cell(std::uint8_t* p, int w, int h, bool open) {
    engine::SpriteCanvas c(p, w, h);
    c.RoundRect({2, 2}, {w - 2.0f, h - 2.0f}, 18, open ? Color::Hex(0xff8a00) : Color(0.24f, 0.21f, 0.38f, 1));
    c.RoundRect({8, 8}, {w - 8.0f, h * 0.45f}, 12, open ? Color(1, 0.72f, 0.3f, 1) : Color(0.3f, 0.27f, 0.46f, 1));
    c.ShadeVertical(1.0f, 0.82f);
}

// Draws a pill to go behind the day's text; `check` adds a mark near the right end. At 96 x 36 its
// points are (66, 18), (74, 27) and (88, 9), measured from the right edge so that they stay there
// if the width changes.
void Badge(std::uint8_t* p, int w, int h, Color color, bool check) {
    engine::SpriteCanvas c(p, w, h);
    c.RoundRect({2, 2}, {w - 2.0f, h - 2.0f}, h * 0.5f - 2, color);
    if (check) c.PolygonOutline({{w - 30.0f, h * 0.5f}, {w - 22.0f, h * 0.75f}, {w - 8.0f, h * 0.25f}}, 4, Color(1, 1, 1, 1));
}

}  // namespace

void AddMenuSprites(engine::SpriteAtlas& atlas) {
    // "On" is the first sprite added, so its presence means an earlier call has added this set.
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
        // The inner rectangle is cut out, leaving a frame 6 pixels wide. Erasing must be off again
        // before the triangle and the slash, or they would cut instead of paint.
        c.SetErase(true);
        c.RoundRect({14, 20}, {50, 44}, 4, Color(1, 1, 1, 1));
        c.SetErase(false);
        c.Polygon({{24, 26}, {24, 38}, {36, 32}}, Color(1, 1, 1, 1));
        c.Line({6, 58}, {58, 6}, 6, Color(1, 1, 1, 1));
    });
    atlas.Add("IconMore", 64, 64, [](std::uint8_t* p, int w, int h) {
        engine::SpriteCanvas c(p, w, h);
        // Centres at x 14, 32 and 50, evenly spaced about the middle of the 64 pixel square.
        for (int i = 0; i < 3; ++i) c.Circle({14.0f + 18 * i, 32}, 6.5f, Color(1, 1, 1, 1));
    });
    atlas.Add("IconShield", 64, 64, [](std::uint8_t* p, int w, int h) {
        engine::SpriteCanvas c(p, w, h);
        c.Polygon({{32, 4}, {56, 13}, {54, 36}, {32, 60}, {10, 36}, {8, 13}}, Color(1, 1, 1, 1));
        // The tick is cut through the shield, so what lies behind the icon shows in it.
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
        // Four fingers 7 pixels wide with gaps of 1.5, starting at x 16, 24.5, 33 and 41.5. The
        // outer two begin at y 14 and the inner two at y 8; they run down to y 36, into the palm
        // that starts at y 28.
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
            // Scaled by the half sizes, so the middle of each edge is at distance 1 and a circle
            // in `d` is an ellipse twice as wide as high in this sprite. The value returned is -3
            // at the centre, 0 at distance 0.15 and 17 at distance 1.
            const Vec2 d{(q.x - w * 0.5f) / (w * 0.5f), (q.y - h * 0.5f) / (h * 0.5f)};
            // A soft ellipse: the distance grows outward so the coverage fades to the rim.
            return (glm::length(d) - 0.15f) * 20.0f;
        }, Color(1, 1, 1, 0.9f), {0, 0}, {float(w), float(h)});
    });
}

// Ties the action names to the MainMenu's methods. The handlers hold `m` by reference and touch it
// only when they are called, so its references may still be unset here, but it must outlive the
// actions.
void RegisterMenuActions(engine::UiActions& actions, menus::MainMenu& m) {
    actions.Add({{"PlayGame", [&m] { m.PlayGame(); }},
                 {"PlayGameChallenges", [&m] { m.PlayGameChallenges(); }},
                 {"GetGift", [&m] { m.GetGift(); }},
                 {"Cong50Coin", [&m] { m.Cong50Coin(); }},
                 {"TopUp", [&m] { m.TopUp(); }},
                 {"ShowHelp", [&m] { m.ShowHelp(); }},
                 {"MoreGames", [&m] { m.MoreGames(); }},
                 {"ShowPrivacy", [&m] { m.ShowPrivacy(); }},
                 {"Setting", [&m] { m.Setting(); }},
                 {"ShowPnlVip", [&m] { m.ShowPnlVip(); }},
                 {"UnShowPnlVip", [&m] { m.UnShowPnlVip(); }},
                 {"RemoveAds1", [&m] { m.RemoveAds1(); }},
                 {"RemoveAds2", [&m] { m.RemoveAds2(); }},
                 {"Rate", [&m] { m.Rate(); }},
                 {"Fb", [&m] { m.Fb(); }},
                 {"UnActiveDailyBonus", [&m] { m.UnActiveDailyBonus_(); }},
                 {"ShareGame", [&m] { m.ShareGame(); }}});
}

engine::Result<void> BindMenuScreens(engine::Scene& scene, const ui::ScreenObjects& o, const SceneData& data,
                                     menus::MainMenu& m) {
    // Gathered to the end, as in BuildHud, so references taken below may be null for now and are
    // tested before they are used.
    std::vector<std::string> missing;
    m.PnlUIMainMenu_ = o.RequireObject("PnlUIMainMenu", missing);
    m.PnlSetting_ = o.RequireObject("PnlSetting", missing);
    m.PnlVip_ = o.RequireObject("PnlVip", missing);
    // The panel is looked up twice, as an object and for its position tween, so PnlVip has to
    // carry that tween itself.
    m.PnlVipTween = o.Require<engine::TweenPosition>("PnlVip", missing);
    m.PnlGift_ = o.RequireObject("PnlGift", missing);
    m.PnlDailyBonus_ = o.RequireObject("PnlDailyBonus", missing);
    m.SpriteCoc_ = o.Require<engine::Sprite>("SpriteCoc", missing);
    m.EffectShowTextGame_ = o.RequireObject("EffectShowTextGame", missing);
    m.TxtBestStage_ = o.Require<engine::Label>("TxtBestStage", missing);
    m.TxtBestScore_ = o.Require<engine::Label>("TxtBestScore", missing);
    m.TxtBestLevel_ = o.Require<engine::Label>("TxtBestLevel", missing);
    m.TxtBestScoreChallennges_ = o.Require<engine::Label>("TxtBestScoreChallennges", missing);
    m.TxtTimeGiftCountDown_ = o.Require<engine::Label>("TxtTimeGiftCountDown", missing);
    m.TxtTimeGiftCountDownTween = o.Require<engine::TweenColor>("TxtTimeGiftCountDown", missing);
    m.TxtTimeGiftCountDown2_ = o.Require<engine::Label>("TxtTimeGiftCountDown2", missing);
    m.TxtTimeGiftCountDown2Tween = o.Require<engine::TweenColor>("TxtTimeGiftCountDown2", missing);
    m.TxtGiftCoin_ = o.Require<engine::Label>("TxtGiftCoin", missing);
    // Only the button is required. Without a sprite on it the reference is null and no error is
    // recorded.
    if (engine::GameObject* topUp = o.RequireObject("BtnTopUp", missing)) m.SpriteBtnBuyCoins_ = topUp->GetComponent<engine::Sprite>();
    m.BtnRemoveAds1_ = o.RequireObject("BtnRemoveAds1", missing);
    m.BtnRemoveAds2_ = o.RequireObject("BtnRemoveAds2", missing);
    m.BtnHelp_ = o.RequireObject("BtnShowHelp", missing);
    m.BtnMore_ = o.RequireObject("BtnMoreGames", missing);
    m.BtnPrivacy_ = o.RequireObject("BtnShowPrivacy", missing);
    if (m.PnlGift_) m.PnlGiftAudio = &m.PnlGift_->AddComponent<engine::AudioSource>();

    // Every shop button's invitation pulse (the menu's and the end panel's).
    scene.ForEachObject([&m](engine::GameObject& go) {
        // Matched by name over the whole scene, since more than one object has this name. A button
        // without a scale tween is left out.
        if (go.name() == "BtnShowShopKnife")
            if (auto* pulse = go.GetComponent<engine::TweenScale>()) m.BtnShopKnife_.push_back(pulse);
    });

    // Overlay panels pop their card in (the end panel, whose texts are not on its card, pops whole).
    for (engine::GameObject* panel : {m.PnlSetting_, m.PnlGift_, m.PnlDailyBonus_, o.Find("PnlEndGame")}) {
        // The first three were required above; PnlEndGame is only looked for, so its absence is no
        // error here.
        if (!panel) continue;
        engine::Transform* card = panel->transform().Find("Card");
        engine::TweenScale* pop = card ? card->gameObject().GetComponent<engine::TweenScale>() : nullptr;
        // The card's tween wins; the panel's own is the fallback when there is no Card or the Card
        // has none.
        if (!pop) pop = panel->GetComponent<engine::TweenScale>();
        if (!pop) {
            missing.push_back(panel->name() + " with a scale tween on itself or its Card");
            continue;
        }
        // The component sits on the panel, as that is the object that opens, and drives the card's
        // tween from there.
        panel->AddComponent<PopOnEnable>().pop = pop;
    }

    // The settings toggles.
    const std::pair<const char*, menus::TypeButton> toggles[] = {
        {"Sound", menus::TypeButton::Sound}, {"Vibration", menus::TypeButton::Vibration}, {"LeftHand", menus::TypeButton::LeftHand}};
    for (const auto& [name, type] : toggles) {
        // The table's name gives both objects: "Sound" leads to BtnSound and TxtOnOffSound. A new
        // toggle needs a row above and these two objects in a layout.
        engine::GameObject* go = o.RequireObject(std::string("Btn") + name, missing);
        auto* picture = go ? go->GetComponent<engine::Sprite>() : nullptr;
        auto* text = o.Require<engine::Label>(std::string("TxtOnOff") + name, missing);
        if (!go || !picture || !go->GetComponent<engine::UiCollider>()) continue;
        auto& setting = go->AddComponent<menus::SettingButton>();
        setting.typeButton_ = type;
        setting.ImgOnOff_ = picture;
        setting.TxtOnOff_ = text;
        // Added after the SettingButton, which its handler holds by reference; both live on the
        // same object. The sound is asked for once the setting has dealt with the press.
        go->AddComponent<engine::Button>([&setting, &m] {
            setting.click();
            m.PlaySoundButton_();
        });
    }

    // The daily bonus cells: the layout gives their look, scene.json their ids and coins.
    const auto& cells = data.menu.dailyCells;
    // The search stops at the first number with no object, so cells must be numbered from 0
    // without a gap. With 7 entries in the data, BtnDay0 to BtnDay6 must exist and BtnDay7 must
    // not: too few objects end in the first error, too many in the second.
    for (std::size_t i = 0;; ++i) {
        engine::GameObject* cell = o.Find("BtnDay" + std::to_string(i));
        if (!cell) {
            if (i != cells.size())
                missing.push_back(std::to_string(cells.size()) + " daily cells BtnDay{i} (scene.json menu.dailyCells)");
            break;
        }
        if (i >= cells.size()) {
            missing.push_back("no more than " + std::to_string(cells.size()) + " daily cells (scene.json menu.dailyCells)");
            break;
        }
        // Looked up beneath the cell and not by global name, because the cells share these child
        // names until they are renamed below.
        engine::Transform* content = cell->transform().Find("Content");
        engine::Transform* badge = cell->transform().Find("DaySprite");
        engine::Transform* coins = content ? content->Find("TxtCoinGet") : nullptr;
        engine::Transform* day = badge ? badge->Find("TxtDay") : nullptr;
        auto* hit = cell->GetComponent<engine::UiCollider>();
        auto* picture = cell->GetComponent<engine::Sprite>();
        // The first-child test comes last: by then `content` is known to exist, so the cell has at
        // least one child to get.
        if (!content || !badge || !coins || !day || !hit || !picture || &cell->transform().GetChild(0) != content) {
            missing.push_back(cell->name() + " (a sprite with a hit area, Content first with TxtCoinGet, DaySprite with TxtDay)");
            continue;
        }
        // Each cell gets names of its own, so that scripts and the state line tell them apart.
        coins->gameObject().SetName("TxtCoinGet" + std::to_string(i));
        // Renaming has to follow the lookups above. It also means the same cells cannot be bound
        // twice, as TxtCoinGet and TxtDay would no longer be found.
        day->gameObject().SetName("TxtDay" + std::to_string(i));
        // Object names count from 0 and the label from 1: BtnDay0 reads "Day 1".
        if (auto* dayLabel = day->gameObject().GetComponent<engine::Label>()) dayLabel->SetTerm("Day " + std::to_string(i + 1));
        hit->SetEnabled(false);   // a claimable cell enables it when the panel opens
        auto& d = cell->AddComponent<menus::DailyBonus>();
        d.ID = cells[i].id;
        d.CoinGet = cells[i].coins;
        // The names given here must match those in AddMenuSprites. The locked look is read from
        // the cell as the layout set it, so it has to be taken before anything changes the
        // picture.
        d.spriteUnLock_ = "DailyOpen";
        d.SpriteLock_ = picture->spriteName();
        d.DayUnLock_ = "DayReached";
        d.DayLock_ = "DayClaimed";
        d.thisSprite_ = picture;
        d.DaySprite_ = badge->gameObject().GetComponent<engine::Sprite>();
        d.collider = hit;
        d.content = &content->gameObject();
        d.TxtCoinGet_ = coins->gameObject().GetComponent<engine::Label>();
        // The handler holds `d` by reference, so the DailyBonus must last as long as the button
        // beside it on the cell.
        cell->AddComponent<engine::Button>([&d, &m] {
            d.Click();
            m.PlaySoundButton_();
        });
    }

    // By now `m` is partly filled and components have been added, so after a failure these screens
    // cannot simply be bound again.
    if (!missing.empty()) {
        std::string list;
        for (const std::string& s : missing) list += (list.empty() ? "" : ", ") + s;
        return engine::Result<void>::Fail("the menu screens in assets/ui lack what the menu binds: " + list);
    }
    return engine::Result<void>::Ok();
}

}  // namespace scene
