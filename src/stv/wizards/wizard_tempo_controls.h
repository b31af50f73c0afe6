// The tempo group the wizards' pages share: the beat-unit picture menu on
// its button, the tempo text, the beats per minute and the box that turns
// the tempo on. Choosing a unit or typing in either field ticks the box, so
// a user who sets a tempo need not tick it as well.
#pragma once

#include "win32/windows.h"

class SCBitmapMenu;
class SCStvPropertyPage;
class TempoChoice;

enum : int {
    kWizardTempoBox = 1163,
    kWizardBeatUnitButton = 21,
    kWizardTempoText = 1382,
    kWizardTempoBeats = 1165,
};

class WizardTempoControls {
public:
    // `sixteenBitBeats`: the page shows and reads the beats per minute as a
    // 16-bit value.
    explicit WizardTempoControls(bool sixteenBitBeats) : sixteenBit(sixteenBitBeats) {}
    ~WizardTempoControls();
    WizardTempoControls(const WizardTempoControls&) = delete;
    WizardTempoControls& operator=(const WizardTempoControls&) = delete;

    // Builds the beat-unit menu (on the tempo's unit) and fills the fields;
    // the box shows whether the tempo is on.
    void Show(SCStvPropertyPage& page, const TempoChoice& tempo);
    // The text and the beats per minute as typed.
    void ReadFields(SCStvPropertyPage& page, TempoChoice& tempo) const;
    // The fields, the box, and the menu dropped (leaving the page).
    void Store(SCStvPropertyPage& page, TempoChoice& tempo);
    // A command of the group handled; false for any other.
    bool OnCommand(SCStvPropertyPage& page, int id, int code, TempoChoice& tempo);
    // The menu's owner drawing; false for any other item.
    bool OnOwnerDraw(UINT message, WPARAM wParam, LPARAM lParam);

private:
    bool sixteenBit;
    SCBitmapMenu* menu = nullptr;
};
