/*
 * Turns knife JSON into a catalog of blade materials and designs, refusing the whole document if
 * any check fails. Parse and Load differ only in where the JSON comes from; both hand it to Read,
 * which fills a local catalog and records problems in an ArtReader. The catalog is given out only
 * when that reader is still ok. Lookups afterwards lean on what Read enforced: each design's
 * material exists, and so does weapon number 0, which Design falls back to.
 */
#include "scene/art/KnifeDesign.h"

#include <cassert>

#include "scene/art/ArtReader.h"

namespace scene::art {

namespace {

using engine::JsonValue;

// The words Read accepts for a blade; KnifeDesign stores the chosen one as a string. An
// initializer_list only points at its array, which here lives as long as the program because the
// list itself is at namespace scope.
const std::initializer_list<const char*> kBlades = {"straight", "curved",   "tanto",  "cleaver", "serrated",
                                                    "double",   "dagger",   "machete", "bowie",  "scimitar",
                                                    "needle",   "wavy",     "leaf",   "spear"};
const std::initializer_list<const char*> kGuards = {"none", "bolster", "bar", "round", "cross", "wing", "crescent"};
const std::initializer_list<const char*> kHandles = {"straight", "tapered", "swell", "grip", "octagon"};
const std::initializer_list<const char*> kPatterns = {"none", "stripes", "dots", "wrap", "diamond", "rivets",
                                                      "spiral", "grain"};
const std::initializer_list<const char*> kPommels = {"none", "ball", "cap", "spike", "ring"};

// Reports through r and has no return value. After a failure it may keep going and leave the maps
// partly filled, so callers must test r.ok() before using them.
void Read(ArtReader& r, const JsonValue& root, std::map<std::string, BladeMaterial>& materials,
          std::map<int, KnifeDesign>& designs) {
    const JsonValue mats = root["materials"];
    if (!mats.IsObject() || mats.size() == 0) r.Fail("materials", "must be an object of blade materials");
    // Materials are read before knives because each knife's material is looked up in this map.
    for (const std::string& key : mats.Keys()) {
        const JsonValue m = mats[key];
        const std::string at = "materials." + key;
        BladeMaterial bm;
        bm.name = key;
        // The two colours are read without a fallback, while the shine values and emission below
        // pass the BladeMaterial defaults.
        bm.light = r.Colour(m["light"], at + ".light");
        bm.dark = r.Colour(m["dark"], at + ".dark");
        bm.specular = r.Number(m["specular"], at + ".specular", bm.specular);
        bm.shininess = r.Number(m["shininess"], at + ".shininess", bm.shininess);
        bm.metallic = r.Number(m["metallic"], at + ".metallic", bm.metallic);
        bm.emission = r.Colour(m["emission"], at + ".emission", bm.emission);
        bm.pattern = r.Choice(m["pattern"], at + ".pattern", {"none", "damascus", "crystal", "grain"}, "none");
        materials[key] = bm;
    }
    const JsonValue list = root["knives"];
    if (!list.IsArray() || list.size() == 0) r.Fail("knives", "must be a non-empty list");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonValue k = list[i];
        const std::string at = At("knives", i);
        KnifeDesign d;
        d.id = r.Integer(k["id"], at + ".id", 0, 100000);
        d.name = r.Text(k["name"], at + ".name");
        d.blade = r.Choice(k["blade"], at + ".blade", kBlades, "straight");
        d.bladeLength = r.Number(k["bladeLength"], at + ".bladeLength", 1);
        d.bladeWidth = r.Number(k["bladeWidth"], at + ".bladeWidth", 1);
        // Checked on the value after the fallback, so an absent length counts as 1 and passes.
        // Both bounds are themselves allowed.
        if (d.bladeLength < 0.6f || d.bladeLength > 1.4f) r.Fail(at + ".bladeLength", "must be between 0.6 and 1.4");
        if (d.bladeWidth < 0.5f || d.bladeWidth > 1.8f) r.Fail(at + ".bladeWidth", "must be between 0.5 and 1.8");
        d.material = r.Text(k["material"], at + ".material");
        // KnifeCatalog::Material uses at(), which throws on an unknown key, and this check is what
        // rules that out. It is skipped once something has failed, as the name or the materials
        // may then be incomplete.
        if (r.ok() && !materials.count(d.material)) r.Fail(at + ".material", "names no material (\"" + d.material + "\")");
        d.fuller = r.Flag(k["fuller"], at + ".fuller", false);
        d.guard = r.Choice(k["guard"], at + ".guard", kGuards, "bar");
        d.guardColor = r.Colour(k["guardColor"], at + ".guardColor", d.guardColor);
        d.handle = r.Choice(k["handle"], at + ".handle", kHandles, "straight");
        d.handleLength = r.Number(k["handleLength"], at + ".handleLength", 1);
        if (d.handleLength < 0.6f || d.handleLength > 1.4f) r.Fail(at + ".handleLength", "must be between 0.6 and 1.4");
        d.handleColor = r.Colour(k["handleColor"], at + ".handleColor");
        d.pattern = r.Choice(k["pattern"], at + ".pattern", kPatterns, "none");
        d.patternColor = r.Colour(k["patternColor"], at + ".patternColor", d.patternColor);
        d.pommel = r.Choice(k["pommel"], at + ".pommel", kPommels, "cap");
        // Falls back to the guard's colour, so it has to be read after guardColor: a knife that
        // sets only guardColor gets a matching pommel.
        d.pommelColor = r.Colour(k["pommelColor"], at + ".pommelColor", d.guardColor);
        const JsonValue vip = k["vip"];
        // The presence of a "vip" member is what switches the finish on; there is no separate flag
        // in the data.
        if (!vip.IsNull()) {
            d.vip.enabled = true;
            d.vip.style = r.Choice(vip["style"], at + ".vip.style", {"gradient", "glow"}, "gradient");
            d.vip.from = r.Colour(vip["from"], at + ".vip.from");
            d.vip.to = r.Colour(vip["to"], at + ".vip.to");
            // Without its own colour the glow takes the tip colour, so "to" must be read first.
            d.vip.glow = r.Colour(vip["glow"], at + ".vip.glow", d.vip.to);
        }
        // Tested before the store below, which would otherwise silently replace the earlier design
        // with the same number.
        if (designs.count(d.id)) r.Fail(at + ".id", "repeats weapon number " + std::to_string(d.id));
        designs[d.id] = std::move(d);
    }
    // Design and DefaultDesign both call at(0), so a catalog without this entry must not get out.
    // The test waits for an otherwise good read, so it does not add to an earlier error.
    if (r.ok() && !designs.count(0)) r.Fail("knives", "has no default knife (id 0)");
}

}  // namespace

// Text that is not JSON fails here, before a reader exists, so the file name is put into the
// message by hand.
engine::Result<KnifeCatalog> KnifeCatalog::Parse(const std::string& json, const std::string& fileName) {
    auto parsed = JsonValue::Parse(json);
    if (!parsed) return engine::Result<KnifeCatalog>::Fail(fileName + " is not JSON: " + parsed.error());
    ArtReader r(fileName);
    KnifeCatalog c;
    Read(r, *parsed, c.materials_, c.designs_);
    if (!r.ok()) return engine::Result<KnifeCatalog>::Fail(r.error());
    return engine::Result<KnifeCatalog>::Ok(std::move(c));
}

// Stops straight after a failed open, so the error is about the file and not about members missing
// from an empty root. Messages carry the file name without its directory.
engine::Result<KnifeCatalog> KnifeCatalog::Load(const std::filesystem::path& file) {
    ArtReader r(file.filename().string());
    const JsonValue root = r.Open(file);
    if (!r.ok()) return engine::Result<KnifeCatalog>::Fail(r.error());
    KnifeCatalog c;
    Read(r, root, c.materials_, c.designs_);
    if (!r.ok()) return engine::Result<KnifeCatalog>::Fail(r.error());
    return engine::Result<KnifeCatalog>::Ok(std::move(c));
}

// The returned reference points into the catalog and lives as long as it does. An unknown id is
// not an error and yields design 0.
const KnifeDesign& KnifeCatalog::Design(int id) const {
    const auto it = designs_.find(id);
    // Runs on each call, even when the id is found, so a catalog that was never loaded shows up
    // early in debug builds. With NDEBUG it vanishes, and at(0) throws instead when the fallback
    // is needed.
    assert(designs_.count(0) && "a loaded catalog always holds the default knife");
    return it != designs_.end() ? it->second : designs_.at(0);
}

}  // namespace scene::art
