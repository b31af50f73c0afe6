// The percussion layout designer: edits one percussion map of the document,
// the staff position and four notehead characters of each of its note
// types, and on OK checks the list against the score, removes the note
// codes that would lose their layout (after the user agreed) and stores
// the map. The drum-library selection runs it inside one undoable edit.
// UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "stv/dialogs/select_dialog.h"
#include "stv/percussion/sc_perc_note_type_menu.h"
#include "velmar/maps/percussion_map.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/maps/percussion_note_info.h"
#include "velmar/graphics/font_helpers.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/stvlist.h"
#include "velmar/view/selection_list.h"
#include "resources/resource_ids.h"

constexpr UINT kPercussionLayoutDesignerId = 57160;
enum : int {
    kDesignerListenButton = 6,
    kDesignerAddButton = 8,
    kDesignerDeleteButton = 9,
    kDesignerNameEdit = 10,
    kDesignerNoteTypeMenu = 13,
    kDesignerLayoutList = 14,
    kDesignerPreview = 15,
    kDesignerPositionEdit = 17,
    kDesignerQuarterPick = 20,
    kDesignerQuarterChar = 21,
    kDesignerHalfPick = 22,
    kDesignerHalfChar = 23,
    kDesignerUpButton = 25,
    kDesignerDownButton = 26,
    kDesignerWholeChar = 28,
    kDesignerWholePick = 29,
    kDesignerBreveChar = 31,
    kDesignerBrevePick = 32,
};
enum : int {
    kDesignerListenPrompt = 5055,
    kDesignerNoTypeMessage = 55020,
    kDesignerEmptyMessage = 64824,
    kDesignerLoseCodesMessage = 64825,
    kDesignerRepeatedTypeMessage = 64826,
};
// The longest map name the name edit gives.
constexpr int kDesignerNameLength = 47;

// Ledger lines of a note at a staff position (2 bottom line, 10 top line):
// positive above the staff, negative below, 0 for none.
int32_t PercussionLedgerLines(int16_t position);
// The page height of a position above the preview's reference (the top line
// less ten half spaces) for a staff space.
int32_t PercussionPreviewHeight(int16_t position, int32_t staffSpace);

// What the selection dialog hands the designer: the scale (percent) of the
// small staves in the list's rows, the font the notehead characters are
// picked from and drawn in, the colour of the notes in the rows and the
// preview, and the staff whose percussion MIDI map names custom note types
// (used only when `staffGiven`; -1 for none).
struct PercussionDesignerSettings {
    int16_t rowScale = 25;
    FONTSPEC noteheadFont{0, 24, 0};
    uint32_t noteColour = 0;
    int16_t staff = -1;
    bool staffGiven = false;
};
// Rows of the layout list in view at once.
constexpr int kDesignerVisibleRows = 8;

class SCPercussionLayoutDesignerDlg : public SCStavioDialog {
public:
    SCPercussionLayoutDesignerDlg(uint16_t mapId, const PercussionDesignerSettings& settings, CWnd* parent = nullptr);
    ~SCPercussionLayoutDesignerDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    uint16_t GetMapId() const { return mapId; }
    int32_t GetCurrentIndex() const { return current; }
    const STVLIST<PercussionNoteInfo>& Layouts() const { return layouts; }
    const PercussionNoteInfo& Current() const { return values; }
    SCPercNoteTypeMenu& Menu() { return menu; }
    const std::string& DefaultName() const { return loadedName; }
    // A click in the preview: on the notehead handle it drags the note up
    // and down the staff, one position per half space.
    void PreviewClick(HWND control, POINT at);
    // The handle's device height in the preview.
    int HandleHeight(HWND control) const;
    // The notehead handle drawn over the preview's picture in `dc`, with the
    // selection handles' own drawing.
    void DrawNoteheadHandle(HWND control, HDC dc);
    const SELECTIONS* NoteheadHandle() const { return handles.GetCount() > 0 ? &handles.GetItems()[0] : nullptr; }
    // The staff the note-type names are looked up for (-1 for none).
    int16_t NameStaff() const { return settings.staffGiven ? settings.staff : int16_t(-1); }
    const PercussionDesignerSettings& Settings() const { return settings; }
    // The notehead font's face; empty when the font has no installed face.
    const std::string& NoteheadFace() const { return noteheadFace; }
    int NineWidth() const { return nineWidth; }
    std::string NoteTypeLabel(uint16_t type) const;

private:
    struct DragState {
        SCPercussionLayoutDesignerDlg* designer;
        HWND control;
        int reference;
        int y;
    };
    static void DragStep(int32_t dx, int32_t dy, void* context);
    void FillList();
    void ShowCurrent();
    void StoreCurrent();
    void PickCharacter(int display, uint16_t* character);
    void Add();
    void Delete();
    void Move(int32_t by);
    void Listen();
    // The checks of OK; false keeps the dialog open.
    bool CheckLayouts();
    void ShowCharacter(int item, uint16_t character);
    uint16_t ReadCharacter(int item);
    void InvalidateRow(int32_t row);
    // The handle moved to its place beside the current note in the preview.
    void PlaceNoteheadHandle(HWND control);

    uint16_t mapId;
    PercussionDesignerSettings settings;
    bool cancelling = false;
    STVLIST<PercussionNoteInfo> layouts;
    int32_t current = -1;
    PercussionNoteInfo values{};
    SCPercNoteTypeMenu menu;
    std::string loadedName;
    std::string noteheadFace;
    int nineWidth = 0;
    DialogItemFont characterFonts[4];
    // The preview's own handles: the one notehead handle (key 1).
    SelectionList handles;
};

// Shows the designer for the map (`*mapId` 0 makes a new one); true, with
// the map's id in `*mapId`, when OK stored it.
bool RunPercussionLayoutDesigner(HWND parent, uint16_t* mapId, const PercussionDesignerSettings& settings);

// The drum-library selection: the grid of the document's percussion maps,
// one name a row. Its create and edit step runs the designer inside one
// undoable edit (named for a new or an edited map); an edit of a map
// without a name record is refused.
class DrumLibSelectDialog : public SelectDialog {
public:
    explicit DrumLibSelectDialog(HWND parent = nullptr,
                                 const SelectionDialogItem& selection = {kNoSelectionItem, kPercussionMapNameTag});
    bool CreateOrEditItem(uint16_t* mapId, bool isNew);

    int32_t GetRecordKind() const override { return kPercussionMapNameTag; }
    uint16_t GetZoomSettingKey() const override { return 607; }
    uint16_t GetWindowSettingKey() const override { return 608; }
    // As many rows as lines of the system font fit, one column.
    void GetGridSize(int16_t* rows, int16_t* columns) override;
    // Every map in use, in id order.
    bool BuildItemList() override;
    bool IsItemValid(const SelectionDialogItem& item) const override;
    // The map's name from the cell's top-left corner; false for a map
    // whose name is gone.
    bool DrawItem(HDC dc, int32_t index, const SelectionDialogItem& item, const RECT& cell) override;
    bool EditItem(SelectionDialogItem* item, bool isNew) override;

    PercussionDesignerSettings settings;
    // Set once an existing map was edited while the selection was open.
    bool editedExisting = false;
};

constexpr int32_t kDrumLibSelectTitle = 7157;
// The Edit menu's way to the drum library.
constexpr UINT kCommandDrumLibrary = ID_EDIT_DRUM_LIBRARY;

// A chooser that answers the selection in place of its dialog (a test's
// script): it gets the selection (for New and Edit) and the id in/out, and
// answers whether a map was picked.
using PercussionMapChooser = bool (*)(DrumLibSelectDialog& dialog, uint16_t* mapId);
void SetPercussionMapChooser(PercussionMapChooser chooser);
// The drum-library selection (its grid, or the installed chooser) with
// `*mapId` preselected; on a pick the id is stored and true answered.
// `edited` (may be null) says whether an existing map was edited while it
// was open.
bool SelectPercussionMap(HWND parent, uint16_t* mapId, bool* edited);
