#pragma once
// SettingButton: one on/off toggle of the settings panel (sound, vibration, left-hand layout).
// It shows the localized "On" or "Off" and the sprite of that name, and a click stores the
// negated value at once; the readers of the setting pick it up the next time they read it
// (sounds and the clash vibration at once, the knife bar's side at the next run). A type
// outside the enumeration does nothing. Main thread only.
#include "engine/core/Component.h"
#include "menus/MenuRules.h"   // TypeButton

namespace engine {
class Label;
class Sprite;
}  // namespace engine

namespace menus {

class SettingButton : public engine::Component {
public:
    TypeButton typeButton_ = TypeButton::Sound;
    engine::Label* TxtOnOff_ = nullptr;
    engine::Sprite* ImgOnOff_ = nullptr;

    void Start() override;
    /// The toggle's button.
    void click();

private:
    /// The stored value of the chosen setting, false for a type outside the enumeration.
    bool Read(int& value) const;
    void Show(const std::string& term);
};

}  // namespace menus
