// Choices offered as a push button showing a picture of the current choice,
// which drops a menu of pictures with labels when pressed: the tempo button
// of the playback bar and the tempo-unit and pickup choices of the wizards.
// `SCBitmapMenu` is the menu: owner-drawn items, each a bitmap and a text of
// the item's command id in the resource library; a choice paints its
// picture (after an optional prefix picture) onto the owner button.
// `SCTempoMenu` adds the tempo button, which draws the chosen tempo as a
// cell of an image strip. UI thread only.
#pragma once

#include <cstdint>

#include "mfc/cmenu.h"
#include "mfc/oxbitmapbutton.h"
#include "resources/resource_ids.h"

class SCBitmapMenu : public CMenu {
public:
    // Sets the button's picture for the initial item (when not 0), then
    // loads the menu.
    SCBitmapMenu(HWND ownerDialog, int32_t buttonId, int32_t initialItemId, int32_t menuResourceId,
                 int32_t prefixPictureId);
    // No picture handling: only the menu.
    SCBitmapMenu(HWND ownerDialog, int32_t buttonId, int32_t menuResourceId);
    ~SCBitmapMenu() override;

    // The resource menu's first submenu, every item owner-drawn under its
    // own id; false when the resource is missing.
    bool LoadOwnerDrawMenu(int32_t menuResourceId);
    // Drops the first submenu below the owner button; the command chosen, 0
    // for none.
    int32_t TrackAtButton();
    // The command of the item chosen at the button (the menu is dropped);
    // 0 without an owner window or when nothing was chosen.
    int32_t GetSelectedCommand() { return ownerDialog && ::IsWindow(ownerDialog) ? TrackAtButton() : 0; }
    virtual void SetButtonPicture(int32_t itemId, bool enabled);
    void SetEnabled(bool enabled);

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;

    HBITMAP GetButtonPicture() const { return buttonPicture; }
    HMENU GetPopup() const { return m_hMenu ? ::GetSubMenu(m_hMenu, 0) : nullptr; }

protected:
    HWND ownerDialog = nullptr;
    int32_t buttonId = 0;
    HBITMAP buttonPicture = nullptr;
    int32_t initialItemId = 0;
    int32_t prefixPictureId = 0;
    bool pictureSwitch = false;
};

// The tempo button: a picture button drawn from three strips (normal,
// pressed, disabled) of nine cells, one per tempo item 29101 to 29109.
class SCPlaybackControlButton : public COXBitmapButton {
public:
    SCPlaybackControlButton() = default;
    ~SCPlaybackControlButton() override;
    // The strips; the button owns them.
    void SetStrips(HBITMAP normal, HBITMAP pressed, HBITMAP disabled);

protected:
    HBITMAP strips[3] = {nullptr, nullptr, nullptr};
    bool useBaseDrawing = false;
};

constexpr int32_t kFirstTempoItem = ID_TEMPO_WHOLE_NOTE;
constexpr int32_t kLastTempoItem = ID_TEMPO_DOTTED_SIXTEENTH_NOTE;
// The strips of the tempo button: normal, pressed and disabled.
constexpr int32_t kTempoStripNormal = 29120;
constexpr int32_t kTempoStripPressed = 29121;
constexpr int32_t kTempoStripDisabled = 29122;

class SCTempoMenuButton : public SCPlaybackControlButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    // The strip cell of a tempo item: its offset from 29101, 0 outside the
    // nine.
    static int32_t CellOf(int32_t itemId);

    int32_t currentTempoItem = kFirstTempoItem;
    int32_t cellWidth = 24;
    int32_t stripOffset = 0;
};

class SCTempoMenu : public SCBitmapMenu {
public:
    SCTempoMenu(HWND ownerDialog, int32_t buttonId, int32_t initialItemId, int32_t menuResourceId);
    void SetButtonPicture(int32_t itemId, bool enabled) override;

    SCTempoMenuButton tempoButton;
    int32_t currentTempoItem = 0;
    bool classicStyle = false;
};
