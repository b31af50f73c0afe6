// The document-option page of beams: the beaming style, the beaming and
// stem switches of the option word (with a preview picture of the four
// that change how beams look) and the beam distances and thickness.
// Applying the page is one undoable edit of the document options.
#pragma once

#include <array>
#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "stv/ui/dlg_value_combo.h"
#include "resources/resource_ids.h"

constexpr UINT kBeamOptionsPageTemplate = IDD_BEAM_OPTIONS_PAGE;
constexpr int32_t kBeamOptionsPageName = IDS_BEAM_OPTIONS_PAGE_NAME;
constexpr int32_t kBeamOptionsPageUndo = IDS_BEAM_OPTIONS_PAGE_UNDO;
// The names of the four beaming styles, consecutive strings from this id.
constexpr int kBeamStyleNames = IDS_BEAM_STYLE_NAMES_FIRST;
// The preview pictures: the first plus the sum of the preview switches.
constexpr int kBeamFirstPreview = 30;
constexpr int kBeamPreviewCount = 32;

// Items of template 63021; the checks are named by the bit of the option
// word they show.
enum : int {
    kBeamFlag80Check = 63022,
    kBeamFlag20ClearCheck = 63023,
    kBeamStyleCombo = 63024,
    kBeamFlag10Check = 63025,
    kBeamFlag08Check = 63026,
    kBeamOption17dField = 63027,
    kBeamFlag40Check = 63028,
    kBeamFlag01Check = 63029,
    kBeamFlag100Check = 63030,
    kBeamFlag02Check = 63031,
    kBeamOption34cField = 63032,
    kBeamOption34aField = 63033,
    kBeamOption34bField = 63034,
    kBeamThicknessField = 63035,
};

class SCBeamOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCBeamOptionsPage)
public:
    SCBeamOptionsPage();
    ~SCBeamOptionsPage() override;

    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kBeamOptionsPageName; }

    // The preview picture shown, 0 before the page first shows.
    int GetShownPreview() const { return m_preview; }

    struct Block {
        int32_t style = 0;
        // The option word's bits as the page shows them: 0x20 inverted.
        uint16_t flags = 0;
        int32_t thickness = 0;   // 1/64 VVPU
        int16_t option17d = 0;
        int16_t option34a = 0;
        int16_t option34b = 0;
        int16_t option34c = 0;
    };
    Block m_block;

protected:
    void FillControls() override;
    void ReadControls() override;
    void StoreToOptions() override;
    int32_t GetUndoStringID() const override { return kBeamOptionsPageUndo; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void MatchFourEighths();
    void ShowPreview();

    DlgValueCombo m_style;
    int m_preview = 0;
    // The preview pictures drawn so far, owned by the page.
    std::array<HBITMAP, kBeamPreviewCount> m_previewBitmaps{};
};
