// The fretboard style dialogs: SCFretStyleDlg lists the document's
// fretboard styles, creates, duplicates and deletes them, makes one the
// default and edits every distance, the default fret count, the fret-number
// text and the last-fret flag with a live preview; SCFretItemsDialog edits a
// style's item shapes, the white fingering numbers and the two fonts.
//
// The style dialog stores the style the user leaves (switching, new,
// duplicate, default, OK), each as its own undo step; a new or duplicated
// style has id 0 until stored. Cancel stores nothing more.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/dlg_value_combo.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/chords/fret_style.h"
#include "velmar/chords/fretboard.h"
#include "resources/resource_ids.h"

constexpr UINT kFretStyleDialogTemplate = IDD_FRET_STYLE;
constexpr UINT kFretItemsDialogTemplate = IDD_FRET_ITEMS;

enum : int {
    kFretStyleDeleteButton = 63430,
    kFretStyleDuplicateButton = 63431,
    kFretStyleFingNumHorzField = 63432,
    kFretStyleFingNumVertField = 63433,
    kFretStyleFretGapField = 63434,
    kFretStyleItemsButton = 63435,
    kFretStyleNumTextField = 63436,
    kFretStyleFretWidthField = 63437,
    kFretStyleHorzHandleField = 63438,
    kFretStyleVertHandleField = 63439,
    kFretStyleNameCombo = 63440,
    kFretStyleNewButton = 63441,
    kFretStyleDefFretsField = 63442,
    kFretStyleHorzTextField = 63443,
    kFretStyleVertTextField = 63444,
    kFretStyleNutWidthField = 63445,
    kFretStyleDefaultButton = 63446,
    kFretStyleLastFretCheck = 63447,
    kFretStyleStringGapField = 63448,
    kFretStyleStringWidthField = 63449,
    kFretStyleUnitCombo = 63450,
    kFretStyleZoomCombo = 63451,
    kFretStylePreview = 63452,
    kFretStyleWhiteoutField = 63453,

    kFretItemsHiddenA = 63415,
    kFretItemsHiddenB = 63416,
    kFretItemsHiddenC = 63417,
    kFretItemsFingFontText = 63418,
    kFretItemsWhiteCheck = 63419,
    kFretItemsFretFontText = 63420,
    kFretItemsHiddenD = 63421,
    kFretItemsHiddenE = 63422,
    kFretItemsBarreShape = 63423,
    kFretItemsFingShape = 63424,
    kFretItemsCustomShape = 63425,
    kFretItemsMuteShape = 63426,
    kFretItemsOpenShape = 63427,
    kFretItemsFingFontButton = 63428,
    kFretItemsFretFontButton = 63429,
};

constexpr int kFretStyleUndoId = IDS_FRET_STYLE_UNDO;
constexpr int kDefaultFretStyleUndoId = IDS_DEFAULT_FRET_STYLE_UNDO;
constexpr int kFretStyleUnitList = 1004;
constexpr int kFretStyleZoomList = 4203;
// What the shape dialog of an item shape is asked for.
constexpr int32_t kFretItemShapeMode = 8;
constexpr uint16_t kFretItemShapeKind = 214;

// The five item shapes, the white fingering numbers and the two fonts of a
// style, edited on a copy; Cancel leaves the caller's style as it was.
class SCFretItemsDialog : public SCStavioDialog {
public:
    SCFretItemsDialog(CWnd* parent, const FretStyle& style);

    BOOL OnInitDialog() override;
    void OnOK() override;
    const FretStyle& GetStyle() const { return m_style; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowFonts();

    FretStyle m_style;
};

class SCFretStyleDlg : public SCStavioDialog {
public:
    explicit SCFretStyleDlg(CWnd* parent = nullptr);

    // Before running: open on this style when it exists.
    void OpenOn(uint16_t styleId)
    {
        m_currentId = styleId;
        m_openOnCallersId = 1;
    }
    uint16_t GetCurrentId() const { return m_currentId; }
    const FretStyle& GetStyle() const { return m_style; }
    POINT GetPreviewOrigin() const { return m_origin; }
    // Where a fresh reset puts the preview origin for the working style.
    POINT ComputePreviewOrigin();
    void ResetPreviewOrigin();
    void MovePreviewOrigin(int32_t dx, int32_t dy);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    static INT_PTR PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void StoreCurrent();
    void FillNameCombo();
    void LoadControls();
    void FillDistances();
    void ReadDistance(int item);
    void DeleteCurrent();
    void DuplicateCurrent();
    void NewStyle();
    void SwitchTo(uint16_t styleId);
    void EditItems();
    void Redraw();
    void PaintPreview(HWND window);
    void KeepZoomAndRestoreView();
    int32_t ZoomPercent();

    Fretboard m_board;
    FretStyle m_style;
    uint16_t m_currentId = 0;
    DlgValueCombo m_names;
    int16_t m_unit = 0;
    POINT m_origin{0, 0};
    HWND m_preview = nullptr;
    uint8_t m_openOnCallersId = 0;
    float m_savedScale = 100.0f;
    int32_t m_savedDisplacementX = 0;
    int32_t m_savedDisplacementY = 0;
    int32_t m_savedYBase = 0;
    uint8_t m_initialised = 0;
    // Set while the controls are filled from the style: their change
    // notifications then leave the style alone.
    uint8_t m_loading = 0;
};

// Fills the combo with every stored fretboard style (its name, its id as
// the value) in ascending id order, sorts them by name and selects the
// style of the id; the position selected (0 when none).
int FillFretStyleCombo(DlgValueCombo& combo, uint16_t styleId);
