/*
 * Turns the live game and the saved profile into one JSON object, returned as a string. The text
 * is built by hand in a fixed order: run values first, then the names of the open panels, then a
 * nested profile object when the Func instance exists. Small helpers place the commas and
 * brackets, so pieces must be appended in sequence.
 */
#include "scene/GameState.h"

#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "gameplay/Circle.h"
#include "gameplay/Func.h"
#include "gameplay/GamePlayCTl.h"

namespace scene {

namespace {

// Expects out to hold its opening brace already: at size 1 no comma is written, and any longer
// text gets one first. The value goes in raw, so strings must arrive quoted and nothing is
// escaped.
void Member(std::string& out, const char* key, const std::string& json) {
    if (out.size() > 1) out += ',';
    out += '"';
    out += key;
    out += "\":";
    out += json;
}

// An empty vector gives [], and {3, 7} gives [3,7].
std::string List(const std::vector<int>& values) {
    std::string s = "[";
    for (std::size_t i = 0; i < values.size(); ++i) s += (i ? "," : "") + std::to_string(values[i]);
    return s + "]";
}

// A null pointer counts as closed, so panels that were never assigned are left out.
bool Open(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

}  // namespace

std::string GameStateJson(const gameplay::GamePlayCTl& g) {
    std::string out = "{";
    // Any mode other than Normal is reported as Challenges.
    Member(out, "mode", g.ModeGame == gameplay::Mode::Normal ? "\"Normal\"" : "\"Challenges\"");
    Member(out, "stage", std::to_string(g.Stage_));
    Member(out, "turn", std::to_string(g.Turn_));
    Member(out, "score", std::to_string(g.Score));
    Member(out, "heathBar", std::to_string(g.HeathBar));
    // True needs both a current knife and isHaveKnife_ being false; && binds tighter than the
    // conditional.
    Member(out, "knifeInHand", g.KnifeCurrent_ && !g.isHaveKnife_ ? "true" : "false");
    Member(out, "knife", std::to_string(g.chosenKnife.ID));
    // Without a current wheel this is 0, the same as a wheel whose Health is 0.
    Member(out, "wheelHealth", std::to_string(g.CircleCurrent_ ? g.CircleCurrent_->Health : 0));
    Member(out, "wheelKnives", std::to_string(g.CircleCurrent_ ? g.CircleCurrent_->AllKnifes_.size() : 0));
    Member(out, "runsEnded", std::to_string(g.runsEnded));
    std::string panels = "[";
    // Same comma rule as Member, with the opening bracket as the single starting character.
    auto add = [&panels](const char* name) { panels += std::string(panels.size() > 1 ? "," : "") + "\"" + name + "\""; };
    if (Open(g.PnlContinue_)) add("PnlContinue");
    if (Open(g.PnlEndGame_)) add("PnlEndGame");
    if (Open(g.PnlBossDF_)) add("PnlBossDF");
    // The banner stays where its last sweep left it, off the screen: it counts while it moves.
    if (g.tweenPositionKnifeDefeated_ && Open(&g.tweenPositionKnifeDefeated_->gameObject()) &&
        g.tweenPositionKnifeDefeated_->enabled())
        add("BossDefeatedBanner");
    // Only the first tween is tested, and it stands for the whole intro.
    if (!g.tweenPositionsTxt.empty() && g.tweenPositionsTxt[0] && Open(&g.tweenPositionsTxt[0]->gameObject()))
        add("BossIntro");
    Member(out, "panels", panels + "]");
    // With no instance the profile key is absent rather than null, so readers must allow for that.
    if (const gameplay::Func* f = gameplay::Func::instance) {
        std::string p = "{";
        Member(p, "Coin", std::to_string(f->Coin()));
        Member(p, "StageBest", std::to_string(f->StageBest()));
        Member(p, "ScoreBest", std::to_string(f->ScoreBest()));
        Member(p, "ScoreBestChallenges", std::to_string(f->ScoreBestChallenges()));
        Member(p, "Weapon", List(f->Weapon()));
        Member(p, "Pack", List(f->Pack()));
        Member(p, "CurrentWeapon", std::to_string(f->CurrentWeapon()));
        Member(p, "LevelCurrentModeChallenges", std::to_string(f->LevelCurrentModeChallenges()));
        Member(p, "Sound", std::to_string(f->Sound()));
        Member(p, "Vibration", std::to_string(f->Vibration()));
        Member(p, "LeftHand", std::to_string(f->LeftHand()));
        Member(p, "IsVip", std::to_string(f->IsVip()));
        Member(p, "DayLast", std::to_string(f->DayLast()));
        Member(p, "CountDaily", std::to_string(f->CountDaily()));
        Member(p, "DailyID", List(f->DailyID()));
        Member(p, "RemoveAds1", std::to_string(f->RemoveAds1()));
        Member(p, "RemoveAds2", std::to_string(f->RemoveAds2()));
        Member(out, "profile", p + "}");
    }
    return out + "}";
}

}  // namespace scene
