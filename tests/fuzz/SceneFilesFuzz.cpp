// The scene and art files of assets/ (scene.json, knives, knife models, wheels, effects,
// sounds): the first byte picks the reader, the rest is the file.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "scene/SceneData.h"
#include "scene/art/EffectLibrary.h"
#include "scene/art/KnifeArt.h"
#include "scene/art/KnifeDesign.h"
#include "scene/art/SoundBank.h"
#include "scene/art/WheelLook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    if (size < 1) return 0;
    const auto text = fuzz::Text(data + 1, size - 1);
    switch (data[0] % 6) {
    case 0: (void)scene::LoadSceneData(fuzz::Scratch("scene.json", text)); break;
    case 1: (void)scene::art::KnifeCatalog::Parse(std::string(text), "knives.json"); break;
    case 2: (void)scene::art::KnifeArtSettings::Load(fuzz::Scratch("knives.json", text)); break;
    case 3: (void)scene::art::WheelArtLibrary::Load(fuzz::Scratch("wheels.json", text)); break;
    case 4: (void)scene::art::EffectLibrary::Load(fuzz::Scratch("effects.json", text)); break;
    default: (void)scene::art::SoundBank::Load(fuzz::Scratch("sounds.json", text)); break;
    }
    return 0;
}
