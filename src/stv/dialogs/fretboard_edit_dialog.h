// The fretboard edit dialog: edits the twelve diagrams of one fret group
// (one per chord root). A row of small previews picks the root, a large
// pane edits its diagram with twelve tools (hand, eraser, five fingers,
// barre, dot, open, muted, custom); fields set the fret rows, the fret
// number and the nut; the group's instrument, style and name are chosen;
// roots are marked as defined and the others filled by transposition or
// reset; the diagram can be heard. Only OK stores the group, as one undo
// step (and switches fretboards on); the tool, the zoom and the short or
// long form are remembered either way.
//
// Use: construct, SetChord (chord, key code), DoModal.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/dialogs/fret_instrument_dialog.h"
#include "stv/ui/dlg_value_combo.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/fret_group.h"
#include "resources/resource_ids.h"

constexpr UINT kFretboardEditDialogTemplate = IDD_FRETBOARD_EDIT;

enum : int {
    // Tool buttons.
    kFretEditBarreTool = 61069,
    kFretEditDotTool = 61070,
    kFretEditCustomTool = 61071,
    kFretEditEraserTool = 61072,
    kFretEditFinger1Tool = 61073,
    kFretEditFinger4Tool = 61076,
    kFretEditHandTool = 61077,
    kFretEditMutedTool = 61078,
    kFretEditOpenTool = 61079,
    kFretEditThumbTool = 61080,
    // Commands and fields.
    kFretEditClearButton = 61081,
    kFretEditResetButton = 61082,
    kFretEditInstrumentsButton = 61083,
    kFretEditFillButton = 61084,
    kFretEditInstrumentCombo = 61085,
    kFretEditMultiItemsCheck = 61086,
    kFretEditNameField = 61087,
    kFretEditRowsField = 61088,
    kFretEditFretNumField = 61089,
    kFretEditPlayButton = 61090,
    kFretEditNotAtNutCheck = 61091,
    kFretEditZoomCombo = 61092,
    kFretEditStyleCombo = 61093,
    kFretEditAllDefinedButton = 61094,
    kFretEditNoneDefinedButton = 61095,
    kFretEditTemplateItem = 61100,
    // Root buttons, previews and the pane: one id each, the slot follows
    // from the id (base + slot).
    kFretEditRootButtonBase = 61300,
    kFretEditPreviewBase = 61320,
    kFretEditPane = 61340,
};

// Bitmaps of a root button: its slot defined, or not.
constexpr int kFretEditDefinedBitmap = 61101;
constexpr int kFretEditUndefinedBitmap = 61102;
constexpr int kFretEditUndoId = IDS_FRET_EDIT_UNDO;
constexpr int kFretEditZoomList = 4203;
constexpr int32_t kFretEditMaxKeys = 64;

class SCFretEditDlg : public SCStavioDialog {
public:
    explicit SCFretEditDlg(CWnd* parent = nullptr);
    ~SCFretEditDlg() override;

    // The chord the dialog edits the group of, and the key code of its
    // measure: loads the group with its diagrams and current slot.
    void SetChord(const ChordAssign& chord, uint16_t keyCode);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void SelectTool(int32_t tool);
    void SelectRoot(int32_t slot);

    int32_t GetTool() const { return m_tool; }
    uint16_t GetStyleId() const { return m_styleId; }
    FretGroup& GetGroup() { return m_group; }
    POINT GetPanOffset() const { return m_pan; }
    bool IsDragging() const { return m_dragging != 0; }

    // One step of a drag in the pane: the view pans, or the barre being
    // dragged follows.
    void PanBy(int32_t dx, int32_t dy);
    void DragBarreBy(int32_t dx, int32_t dy);

    // Window procedures of the previews and the pane.
    static INT_PTR PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*);
    static INT_PTR PaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ApplyPaneView();
    void RefreshFretNumField();
    void UpdateRootButton(int32_t slot);
    void RedrawPane();
    void RedrawPreview(int32_t slot);
    void RedrawAllPreviews();
    void RedrawCurrent();
    void PaintPane(HWND window);
    void DrawBarrePreview();
    void PaneButtonDown(POINT mouse, bool right);
    void PaneMouse(POINT mouse, POINT point, bool pan);
    void Play();
    void CloseKeepingSettings();
    int32_t ZoomPercent();

    FretGroup m_group;
    uint16_t m_styleId = 0;
    ChordAssign m_chord{};
    uint8_t m_ready = 0;
    int32_t m_tool = 0;
    DlgValueCombo m_styles;
    FretInstrumentCombo m_instruments;
    HWND m_previews[kFretGroupSlots] = {};
    HWND m_pane = nullptr;
    uint8_t m_dragging = 0;
    POINT m_dragStart{0, 0};
    POINT m_dragPoint{0, 0};
    POINT m_pan{0, 0};
    float m_savedScale = 100.0f;
    int32_t m_savedDisplacementX = 0;
    int32_t m_savedDisplacementY = 0;
    int32_t m_savedYBase = 0;
    int16_t m_expandState = 0;
};

// The tool of a tool button's command, -1 for other commands; and back.
int32_t FretEditToolOfCommand(int command);
int FretEditCommandOfTool(int32_t tool);
