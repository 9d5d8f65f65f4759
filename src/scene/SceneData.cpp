/*
 * Turns scene.json into a SceneData and checks its values on the way. The text is read and parsed
 * first, and a failure there returns at once. After that a Reader walks the sections in a fixed
 * order, takes required values as they are and lets optional ones fall back to the defaults
 * already in the SceneData. A bad value does not stop the walk: the Reader notes the first error,
 * and one check at the end decides between failure and the finished data. A second function
 * condenses the loaded data into the context for the gameplay limits.
 */
#include "scene/SceneData.h"

#include <cstdlib>

#include "engine/storage/Files.h"
#include "engine/storage/Json.h"

namespace scene {

namespace {

using engine::JsonValue;

/// Collects the first error; every read after it is harmless.
struct Reader {
    // Empty means that all is well so far. Later errors are dropped, so the message names the
    // first problem in the order of the reading code, which need not be the order in the file.
    std::string error;
    void Fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = "scene.json: \"" + where + "\" " + what;
    }
    // The form for required values: null is not a number, so it fails as well. The 0 it returns
    // only lets reading go on.
    float Number(const JsonValue& v, const std::string& where) {
        if (!v.IsNumber()) { Fail(where, "must be a number"); return 0; }
        return v.AsFloat();
    }
    // The form for optional values: only null takes the fallback. A value of the wrong type, such
    // as a text, is still an error.
    float Number(const JsonValue& v, const std::string& where, float fallback) {
        return v.IsNull() ? fallback : Number(v, where);
    }
    std::string Text(const JsonValue& v, const std::string& where) {
        if (!v.IsString()) { Fail(where, "must be a text"); return {}; }
        return v.AsString();
    }
    // Null keeps the fallback, while anything else has to be a text of seven characters such as
    // "#ff8000", which is read as the hex number ff8000.
    engine::Color Colour(const JsonValue& v, const std::string& where, const engine::Color& fallback) {
        if (v.IsNull()) return fallback;
        const std::string s = v.IsString() ? v.AsString() : std::string();
        char* end = nullptr;
        const unsigned long value = s.size() == 7 && s[0] == '#' ? std::strtoul(s.c_str() + 1, &end, 16) : 0;
        // The length and the '#' are tested first, because `end` is set only when both are right.
        // It must then point at the end of the text: for "#12g456" the conversion stops at the g,
        // and the colour is refused.
        if (s.size() != 7 || s[0] != '#' || end != s.c_str() + s.size()) {
            Fail(where, "must be a colour #rrggbb");
            return fallback;
        }
        return engine::Color::Hex(unsigned(value));
    }
    // Starts from a copy of the fallback, so a light may give just one of its keys and keep the
    // rest. With only an intensity given, the angles and colour stay as they were.
    LightData Light(const JsonValue& v, const std::string& where, const LightData& fallback) {
        if (v.IsNull()) return fallback;
        LightData l = fallback;
        const JsonValue e = v["euler"];
        if (!e.IsNull()) {
            if (!e.IsArray() || e.size() != 3) Fail(where + ".euler", "must be [x, y, z] in degrees");
            else l.euler = {Number(e[0], where + ".euler"), Number(e[1], where + ".euler"), Number(e[2], where + ".euler")};
        }
        l.intensity = Number(v["intensity"], where + ".intensity", l.intensity);
        // Both ends of the range are allowed. The test also covers a value taken from the
        // fallback.
        if (l.intensity < 0 || l.intensity > 4) Fail(where + ".intensity", "must be 0..4");
        l.color = Colour(v["color"], where + ".color", l.color);
        return l;
    }
    // Every field of a pattern is required, as there are no defaults to fall back on. Errors carry
    // the full place, such as "bossPatterns[2].duration", so a bad entry can be found in a long
    // list.
    std::vector<PatternData> Patterns(const JsonValue& list, const std::string& where) {
        std::vector<PatternData> out;
        if (!list.IsArray() || list.size() == 0) { Fail(where, "must be a non-empty list"); return out; }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const JsonValue p = list[i];
            const std::string at = where + "[" + std::to_string(i) + "]";
            PatternData d;
            d.name = Text(p["name"], at + ".name");
            d.angleTo = Number(p["angleTo"], at + ".angleTo");
            d.duration = Number(p["duration"], at + ".duration");
            if (d.duration <= 0) Fail(at + ".duration", "must be positive");
            const std::string style = Text(p["style"], at + ".style");
            // The file uses words and the game uses numbers: Once is 0, Loop is 1, PingPong is 2.
            // The spelling must match exactly, including the capitals.
            if (style == "Once") d.style = 0;
            else if (style == "Loop") d.style = 1;
            else if (style == "PingPong") d.style = 2;
            else Fail(at + ".style", "must be Once, Loop or PingPong");
            const JsonValue keys = p["curve"];
            // At least two keys are needed, a start and an end, for the curve to describe a
            // change.
            if (!keys.IsArray() || keys.size() < 2) Fail(at + ".curve", "must list at least two keys");
            for (std::size_t k = 0; k < keys.size(); ++k) {
                const JsonValue key = keys[k];
                const std::string kat = at + ".curve[" + std::to_string(k) + "]";
                // A malformed key is skipped after the error is noted, so the four reads below
                // always find four entries. [0, 0, 0, 2.4] is a key at time 0 with value 0, an in
                // slope of 0 and an out slope of 2.4.
                if (!key.IsArray() || key.size() != 4) { Fail(kat, "must be [time, value, in, out]"); continue; }
                d.curve.push_back({Number(key[0], kat), Number(key[1], kat), Number(key[2], kat), Number(key[3], kat)});
            }
            out.push_back(std::move(d));
        }
        return out;
    }
};

}  // namespace

// Loads and checks the whole file. The result holds either complete data or one error text, never
// a half-read mixture.
engine::Result<SceneData> LoadSceneData(const std::filesystem::path& file) {
    auto text = engine::Files::ReadAllText(file);
    if (!text) return engine::Result<SceneData>::Fail("scene.json: " + text.error());
    auto parsed = JsonValue::Parse(*text);
    if (!parsed) return engine::Result<SceneData>::Fail("scene.json is not JSON: " + parsed.error());
    const JsonValue& j = *parsed;
    Reader r;
    // Holds the defaults from the start. Optional reads below pass the field's own present value
    // as the fallback, so a key left out leaves its field unchanged.
    SceneData d;
    d.normalPatterns = r.Patterns(j["normalPatterns"], "normalPatterns");
    d.bossPatterns = r.Patterns(j["bossPatterns"], "bossPatterns");
    const JsonValue apples = j["appleAngles"];
    // The list itself is required but may be empty, in contrast to the pattern lists.
    if (!apples.IsArray()) r.Fail("appleAngles", "must be a list of angles");
    // Angles are kept as whole degrees and the fraction is cut off, so 42.9 becomes 42.
    for (std::size_t i = 0; i < apples.size(); ++i) d.appleAngles.push_back(int(r.Number(apples[i], "appleAngles")));
    const JsonValue t = j["tweens"];
    TweenSettings& tw = d.tweens;
    tw.moveDuration = r.Number(t["moveDuration"], "tweens.moveDuration", tw.moveDuration);
    tw.pulseDuration = r.Number(t["pulseDuration"], "tweens.pulseDuration", tw.pulseDuration);
    tw.pulseScale = r.Number(t["pulseScale"], "tweens.pulseScale", tw.pulseScale);
    tw.knifeSlowScaleDuration = r.Number(t["knifeSlowScaleDuration"], "tweens.knifeSlowScaleDuration", tw.knifeSlowScaleDuration);
    tw.knifeSlowRotationDuration = r.Number(t["knifeSlowRotationDuration"], "tweens.knifeSlowRotationDuration", tw.knifeSlowRotationDuration);
    tw.fieldScaleDuration = r.Number(t["fieldScaleDuration"], "tweens.fieldScaleDuration", tw.fieldScaleDuration);
    tw.menuWheelSeconds = r.Number(t["menuWheelSeconds"], "tweens.menuWheelSeconds", tw.menuWheelSeconds);
    // Required, unlike the throw force below it: there is no fallback, so leaving it out makes the
    // load fail.
    d.knifeBarCells = int(r.Number(j["knifeBarCells"], "knifeBarCells"));
    d.throwForce = r.Number(j["throwForce"], "throwForce", d.throwForce);
    const JsonValue ph = j["physics"];
    d.physics.gravity = r.Number(ph["gravity"], "physics.gravity", d.physics.gravity);
    d.physics.knifeMass = r.Number(ph["knifeMass"], "physics.knifeMass", d.physics.knifeMass);
    d.physics.pieceMass = r.Number(ph["pieceMass"], "physics.pieceMass", d.physics.pieceMass);
    d.physics.appleHalfMass = r.Number(ph["appleHalfMass"], "physics.appleHalfMass", d.physics.appleHalfMass);
    const JsonValue ap = j["autoplay"];
    d.autoplay.errorRate = r.Number(ap["errorRate"], "autoplay.errorRate", d.autoplay.errorRate);
    d.autoplay.takeContinue = r.Number(ap["takeContinue"], "autoplay.takeContinue", d.autoplay.takeContinue);
    d.autoplay.takeMultiplier = r.Number(ap["takeMultiplier"], "autoplay.takeMultiplier", d.autoplay.takeMultiplier);
    d.autoplay.thinkSeconds = r.Number(ap["thinkSeconds"], "autoplay.thinkSeconds", d.autoplay.thinkSeconds);
    d.autoplay.clearDegrees = r.Number(ap["clearDegrees"], "autoplay.clearDegrees", d.autoplay.clearDegrees);
    d.autoplay.challengesShare = r.Number(ap["challengesShare"], "autoplay.challengesShare", d.autoplay.challengesShare);
    d.autoplay.giveUpSeconds = r.Number(ap["giveUpSeconds"], "autoplay.giveUpSeconds", d.autoplay.giveUpSeconds);
    d.autoplay.lookSeconds = r.Number(ap["lookSeconds"], "autoplay.lookSeconds", d.autoplay.lookSeconds);
    const JsonValue lights = j["lights"];
    // Each light falls back to its own defaults, so the three can be overridden independently.
    d.lights.sun = r.Light(lights["sun"], "lights.sun", d.lights.sun);
    d.lights.fill = r.Light(lights["fill"], "lights.fill", d.lights.fill);
    d.lights.hit = r.Light(lights["hit"], "lights.hit", d.lights.hit);
    const JsonValue bg = j["background"];
    d.background.top = r.Colour(bg["top"], "background.top", d.background.top);
    d.background.bottom = r.Colour(bg["bottom"], "background.bottom", d.background.bottom);
    d.background.bossBottom = r.Colour(bg["bossBottom"], "background.bossBottom", d.background.bossBottom);
    const JsonValue tr = j["trail"];
    d.trail.spacing = r.Number(tr["spacing"], "trail.spacing", d.trail.spacing);
    // The default passes through float because the reader deals in floats, and the result is cut
    // back to a whole number.
    d.trail.maxPerFrame = int(r.Number(tr["maxPerFrame"], "trail.maxPerFrame", float(d.trail.maxPerFrame)));
    // The count is tested after the cut: 0.9 has become 0 by now and is refused.
    if (d.trail.spacing <= 0 || d.trail.maxPerFrame < 1) r.Fail("trail", "needs a positive spacing and maxPerFrame");
    const JsonValue sh = j["shop"];
    ShopSettings& s = d.shop;
    if (const JsonValue prices = sh["drawPrices"]; !prices.IsNull()) {
        if (!prices.IsArray() || prices.size() > 100) r.Fail("shop.drawPrices", "must be a list of at most 100 prices");
        // A given list replaces the default prices completely and is never merged with them. An
        // empty list is accepted and leaves no prices.
        s.tuning.drawPrices.clear();
        for (std::size_t i = 0; i < prices.size() && i < 100; ++i) {
            const float price = r.Number(prices[i], "shop.drawPrices");
            // Checked before the fraction is cut, with both ends allowed: 1.9 passes and is stored
            // as 1, while 0.5 fails.
            if (price < 1 || price > 1e9f) r.Fail("shop.drawPrices", "prices must be from 1 to 1000000000 coins");
            s.tuning.drawPrices.push_back(int(price));
        }
    }
    s.tuning.rouletteStart = r.Number(sh["rouletteStart"], "shop.rouletteStart", s.tuning.rouletteStart);
    s.tuning.rouletteStep = r.Number(sh["rouletteStep"], "shop.rouletteStep", s.tuning.rouletteStep);
    s.tuning.blinkSeconds = r.Number(sh["blinkSeconds"], "shop.blinkSeconds", s.tuning.blinkSeconds);
    s.tuning.blinks = int(r.Number(sh["blinks"], "shop.blinks", float(s.tuning.blinks)));
    s.tuning.videoCoins = int(r.Number(sh["videoCoins"], "shop.videoCoins", float(s.tuning.videoCoins)));
    s.pageSettleSeconds = r.Number(sh["pageSettleSeconds"], "shop.pageSettleSeconds", s.pageSettleSeconds);
    s.nextPageDrag = r.Number(sh["nextPageDrag"], "shop.nextPageDrag", s.nextPageDrag);
    s.previewScale = r.Number(sh["previewScale"], "shop.previewScale", s.previewScale);
    s.previewDepth = r.Number(sh["previewDepth"], "shop.previewDepth", s.previewDepth);
    s.previewTurnSeconds = r.Number(sh["previewTurnSeconds"], "shop.previewTurnSeconds", s.previewTurnSeconds);
    // The step must be tested first, as the next test divides by it. A start of 2 with a step of
    // 0.01 gives a ratio of 200 and passes; a start of 20 gives 2000 and fails. All these
    // conditions share one message, so extend the text when you add another.
    if (s.tuning.rouletteStep <= 0 || s.tuning.rouletteStart / s.tuning.rouletteStep > 1000 || s.tuning.blinks < 0 ||
        s.tuning.blinks > 100 || s.tuning.blinkSeconds < 0 || s.tuning.videoCoins < 0 || s.previewTurnSeconds <= 0)
        r.Fail("shop", "needs a positive roulette step (at most 1000 draws), 0 to 100 blinks, a turn time above 0");
    const JsonValue menu = j["menu"];
    MenuSettings& m = d.menu;
    if (const JsonValue cells = menu["dailyCells"]; !cells.IsNull()) {
        // As with the prices, a given list replaces the default cells as a whole.
        m.dailyCells.clear();
        if (!cells.IsArray() || cells.size() == 0 || cells.size() > 5) r.Fail("menu.dailyCells", "must be a list of 1 to 5 cells");
        for (std::size_t i = 0; i < cells.size() && i < 5; ++i) {
            const std::string at = "menu.dailyCells[" + std::to_string(i) + "]";
            const float id = r.Number(cells[i]["id"], at + ".id");
            const float coins = r.Number(cells[i]["coins"], at + ".coins");
            // Comparing the number with its whole part finds fractions: 3 equals 3 and passes, 2.5
            // is cut to 2 and differs. The range comes first, so the cast in this test sees only
            // values from 0 to 4.
            if (id < 0 || id > 4 || id != float(int(id))) r.Fail(at + ".id", "must be a whole number 0..4");
            if (coins < 1 || coins > 100000 || coins != float(int(coins))) r.Fail(at + ".coins", "must be a whole number 1..100000");
            m.dailyCells.push_back({int(id), int(coins)});
        }
    }
    // Placeholder values from failed reads may sit in the data by now. They never reach the
    // caller, because a single noted error discards everything.
    if (!r.error.empty()) return engine::Result<SceneData>::Fail(r.error);
    return engine::Result<SceneData>::Ok(std::move(d));
}

// Reduces the scene data to what the gameplay limits need: the number of patterns of each kind,
// the apple angles, the wheel looks and the knife bar's cells. It does no checking itself, so pass
// it data that has loaded successfully.
gameplay::DataLimitsContext LimitsContext(const SceneData& data, const std::vector<int>& lookIds) {
    gameplay::DataLimitsContext c;
    c.normalPatterns = int(data.normalPatterns.size());
    c.bossPatterns = int(data.bossPatterns.size());
    c.appleAngles = data.appleAngles;
    // Look 0 is the ordinary wheel and is left out, so only boss looks are listed, in the order
    // given: 0, 1, 2 adds 1 and 2.
    for (int id : lookIds)
        if (id != 0) c.wheelTemplateIds.push_back(id);
    c.knifeBarCells = data.knifeBarCells;
    return c;
}

}  // namespace scene
