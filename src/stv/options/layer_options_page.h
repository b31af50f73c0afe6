// The document-option page of the four layers: one layer's options shown
// at a time (chosen in a combo), all four saved on OK as one undoable edit.
// Beside it, the older editor of the same records over a plain dialog
// handle.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "velmar/records/layers.h"

constexpr UINT kLayerOptionsPageTemplate = 63183;
constexpr int32_t kLayerOptionsPageName = 9704;
constexpr int32_t kLayerOptionsPageUndo = 5500;
constexpr int kLayerNamesList = 1017;
constexpr int kLayerChoiceList = 1016;

// Items of template 63183.
enum : int {
    kLayerChoiceCombo = 61002,
    kLayerBit11Check = 61003,
    kLayerBit8Check = 61004,
    kLayerBit14Check = 61005,
    kLayerBit0Check = 61006,
    kLayerBit10Combo = 61007,
    kLayerBit7Check = 61008,
    kLayerBit9Check = 61009,
    kLayerRestOffsetField = 61010,
    kLayerBit1Check = 61011,
    kLayerBit13Check = 61012,
    kLayerBit11Label = 63184,
    kLayerBit12Check = 63185,
};

// A loaded record whose bit 11 is clear has bits 10 and 7 cleared too.
void LoadLayerPrefsForEditing(LayerPrefs prefs[kLayerCount]);

class SCLayerOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCLayerOptionsPage)
public:
    SCLayerOptionsPage();

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kLayerOptionsPageName; }

    int16_t m_shown = 0;
    LayerPrefs m_prefs[kLayerCount] = {};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowLayer(int16_t layer);
    void StoreLayer();
};

// The plain editor over a dialog with the page's items.
struct PlainLayerEditor {
    int16_t shown = 0;
    LayerPrefs prefs[kLayerCount] = {};

    void Init(HWND dialog);
    void Show(HWND dialog, int16_t layer);
    void Store(HWND dialog);
    void Apply(HWND dialog);
};
