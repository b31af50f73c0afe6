// The meter and key group the wizards' pages share: ten picture buttons for
// the preset meters (63582 to 63591, one pushed), the major/minor combo and
// the key chooser's display and scroll bar.
#pragma once

#include "mfc/oxbitmapbutton.h"
#include "win32/windows.h"

class KeySignatureChooser;
class SCStvPropertyPage;
class TimeSignatureChoice;

constexpr int kWizardKeyModeCombo = 63569;

// Takes meter button `id` over and shows its picture (loaded into `picture`
// once; the page owns it) with white letting the face through, without a
// caption, the button fitted to the picture. False when the page lacks the
// button.
bool AttachMeterPicture(HWND page, int id, COXBitmapButton& button, HBITMAP& picture);
// Frees a page's meter pictures.
void ReleaseMeterPictures(HBITMAP (&pictures)[10]);
// Shows `pushed` pressed and the other meter buttons raised.
void PushMeterButton(HWND page, int pushed);
// The meter's button pushed and focused, the combo holding major and minor
// on the key's mode, and the key chooser attached to its display.
void ShowMeterAndKey(SCStvPropertyPage& page, TimeSignatureChoice& timeSig, KeySignatureChooser& key);
// The mode combo's change and the key scroll bar; false for other messages.
bool OnKeyMessage(SCStvPropertyPage& page, KeySignatureChooser& key, UINT message, WPARAM wParam, LPARAM lParam);
