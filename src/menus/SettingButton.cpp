/*
 * Ties one toggle to one of three settings held by Func. Set-up shows the stored value, and a
 * click reads it afresh, shows the new term and stores the new value; the component keeps no copy
 * of its own.
 */
#include "menus/SettingButton.h"

#include "engine/l10n/Localization.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "gameplay/Func.h"

namespace menus {

using gameplay::Func;

bool SettingButton::Read(int& value) const {
    const Func* f = Func::instance;
    if (!f) return false;
    switch (typeButton_) {
        case TypeButton::Sound: value = f->Sound(); return true;
        case TypeButton::Vibration: value = f->Vibration(); return true;
        case TypeButton::LeftHand: value = f->LeftHand(); return true;
    }
    return false;
}

// The untranslated term doubles as the sprite's name, so only the label goes through localization.
void SettingButton::Show(const std::string& term) {
    if (TxtOnOff_) TxtOnOff_->SetText(engine::Localization::Get(term));
    if (ImgOnOff_) ImgOnOff_->SetSpriteName(term);
}

void SettingButton::Start() {
    int v = 0;
    if (Read(v)) Show(SettingTermAtSetup(v));
}

void SettingButton::click() {
    int v = 0;
    if (!Read(v)) return;
    const SettingClick c = ClickSetting(v);
    Show(c.term);
    // Not null here, since Read has just succeeded and that needs the instance.
    Func* f = Func::instance;
    switch (typeButton_) {
        case TypeButton::Sound: f->SetSound(c.stored); break;
        case TypeButton::Vibration: f->SetVibration(c.stored); break;
        case TypeButton::LeftHand: f->SetLeftHand(c.stored); break;
    }
}

}  // namespace menus
