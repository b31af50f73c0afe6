// The document-option page of the four layers: one layer's options shown
// at a time (chosen in a combo), all four saved on OK as one undoable edit.
// Beside it, the older editor of the same records over a plain dialog
// handle.
#pragma once

#include <cstdint>
#include <span>

#include "stv/options/sc_stv_option_property_page.h"
#include "velmar/records/layers.h"
#include "resources/resource_ids.h"

constexpr UINT kLayerOptionsPageTemplate = IDD_LAYER_OPTIONS_PAGE;
constexpr int32_t kLayerOptionsPageName = IDS_LAYER_OPTIONS_PAGE_NAME;
constexpr int32_t kLayerOptionsPageUndo = IDS_LAYER_OPTIONS_PAGE_UNDO;
constexpr int kLayerNamesList = 1017;
constexpr int kLayerChoiceList = 1016;

// Items of the page's template.
enum : int {
    kLayerChoiceCombo = 61002,
    kLayerFreezeStemsCheck = 61003,
    kLayerOnlyWithOthersCheck = 61004,
    kLayerSkipAloneCheck = 61005,
    kLayerRestsOppositeCheck = 61006,
    kLayerStemDirectionCombo = 61007,
    kLayerFreezeTiesCheck = 61008,
    kLayerFloatingRestsCheck = 61009,
    kLayerRestOffsetField = 61010,
    kLayerHideCheck = 61011,
    kLayerSpacedCheck = 61012,
    kLayerStemDirectionLabel = 63184,
    kLayerPlaysCheck = 63185,
};

// A check box of the page and the flag of the layer's options it stands
// for: checked when the flag is set; OK reads it back into that flag alone.
struct LayerOptionBox {
    int item;
    uint16_t flag;
};
// Every check box of the page, in the order they are read back.
std::span<const LayerOptionBox> LayerOptionBoxes();

// A loaded record that does not freeze its stems has the stem direction and
// the frozen ties cleared too.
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
