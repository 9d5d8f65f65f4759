#pragma once
// The parameters one knife is drawn from: its 3D model (KnifeModel.h) and its shop icon
// (KnifeIcon.h) are both made from a KnifeDesign, through the same outlines and fills
// (KnifeShape.h), so the two always match. The designs are data: assets/art/knives.json holds
// the blade materials, one design per weapon number of the shop (1..60) and the default knife
// (weapon number 0, used for a weapon number that has no design). Main thread or any single
// thread; the catalog is immutable once loaded.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/storage/Result.h"

namespace scene::art {

/// A blade material: two-tone colours (spine side dark, edge side light) and how it shines.
struct BladeMaterial {
    std::string name;
    engine::Color light = engine::Color::Hex(0xeef3f5);
    engine::Color dark = engine::Color::Hex(0x8fa3ad);
    float specular = 1;        ///< 0..1
    float shininess = 200;     ///< Blinn-Phong exponent
    float metallic = 0.7f;     ///< 0..1
    engine::Color emission = engine::Color(0, 0, 0, 1);   ///< a faint own light (lava, ice)
    /// Surface pattern painted over the blade: "none", "damascus" (wavy folded lines),
    /// "crystal" (facets), "grain" (wood grain).
    std::string pattern = "none";
};

/// The special finish of a VIP knife.
struct VipFinish {
    bool enabled = false;
    /// "gradient": the blade blends from `from` at its base to `to` at its tip;
    /// "glow": as gradient, and the blade gives off light of `glow` (a halo in the icon).
    std::string style = "gradient";
    engine::Color from, to, glow;
};

struct KnifeDesign {
    int id = 0;                    ///< weapon number (0: the default knife)
    std::string name;              ///< shown nowhere in play; for logs and previews
    /// Blade outline: straight, curved, tanto, cleaver, serrated, double, dagger, machete,
    /// bowie, scimitar, needle, wavy, leaf, spear.
    std::string blade = "straight";
    float bladeLength = 1;         ///< relative to the standard blade (KnifeShape::kBladeLength)
    float bladeWidth = 1;          ///< relative to the standard blade width
    std::string material = "steel";   ///< a key of the catalog's materials
    bool fuller = false;           ///< a groove along the blade
    /// Guard: none, bolster, bar, round, cross, wing, crescent.
    std::string guard = "bar";
    engine::Color guardColor = engine::Color::Hex(0xffc83d);
    /// Handle: straight, tapered, swell, grip (finger grooves), octagon.
    std::string handle = "straight";
    float handleLength = 1;        ///< relative to the standard handle
    engine::Color handleColor = engine::Color::Hex(0x8d5a2b);
    /// Pattern on the handle: none, stripes, dots, wrap, diamond, rivets, spiral, grain.
    std::string pattern = "none";
    engine::Color patternColor = engine::Color::Hex(0x3e2415);
    /// Pommel: none, ball, cap, spike, ring.
    std::string pommel = "cap";
    engine::Color pommelColor = engine::Color::Hex(0xffc83d);
    VipFinish vip;
};

class KnifeCatalog {
public:
    /// Reads assets/art/knives.json. The error names the member that is missing or wrong (an
    /// unknown outline, an unknown material, a repeated weapon number, a missing default knife).
    static engine::Result<KnifeCatalog> Load(const std::filesystem::path& file);
    /// The same from JSON text (`fileName` is used in messages).
    static engine::Result<KnifeCatalog> Parse(const std::string& json, const std::string& fileName = "knives.json");

    /// The design of weapon number `id`, or the default knife's when it has none.
    const KnifeDesign& Design(int id) const;
    /// True when `id` has a design of its own.
    bool Has(int id) const { return designs_.count(id) != 0; }
    const KnifeDesign& DefaultDesign() const { return designs_.at(0); }
    /// The material named by a design (every design's material exists, checked at load).
    const BladeMaterial& Material(const KnifeDesign& design) const { return materials_.at(design.material); }
    /// Every design, by weapon number (0 first).
    const std::map<int, KnifeDesign>& designs() const { return designs_; }

private:
    std::map<std::string, BladeMaterial> materials_;
    std::map<int, KnifeDesign> designs_;
};

}  // namespace scene::art
