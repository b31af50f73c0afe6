#include "stv/ui/context_popup_menu.h"

#include "mfc/afxwin.h"
#include "mfc/cmenu.h"
#include "velmar/db/current_state.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/winuser.h"

namespace {

struct ContextMenuEntry {
    int submenu;
    UINT command;
    const char* text;
};

// The chord submenu (47) of the context menus.
constexpr ContextMenuEntry kContextMenuEntries[] = {
    {47, CTX_CHORD_DELETE, "Delete"},
    {47, 0, ""},
    {47, CTX_CHORD_EDIT_FRETBOARD, "Edit Fretboard..."},
    {47, CTX_CHORD_FRETBOARD_STYLE, "Fretboard Style..."},
    // The articulation tool's submenus (32 while the Zandrel option is on).
    {31, CTX_ARTICULATION_DELETE, "Delete"},
    {31, CTX_ARTICULATION_SELECT, "Select"},
    {31, 0, ""},
    {31, CTX_ARTICULATION_EDIT_ASSIGNMENT, "Edit Assignment..."},
    {32, CTX_ARTICULATION_DELETE, "Delete"},
    {32, CTX_ARTICULATION_SELECT, "Select"},
    {32, 0, ""},
    {32, CTX_ARTICULATION_EDIT_ASSIGNMENT, "Edit Assignment..."},
    // The measure fields' submenu: its one placeholder item is removed
    // before the edit commands and bookmarks are added.
    {75, 0, ""},
    // The mixer's on/off menu of a fader's, dial's or indicator's setting.
    {76, CTX_MIXER_ON, "On"},
    {76, CTX_MIXER_OFF, "Off"},
    // The repeat tool: an ending, a backward repeat, a text repeat and a
    // forward repeat barline under the mouse, then the selected measures.
    {54, CTX_REPEAT_EDIT_ENDING, "Edit Ending..."},
    {54, CTX_REPEAT_POSITION_ON_EACH_STAFF, "Position on Each Staff"},
    {54, 0, ""},
    {54, CTX_REPEAT_DELETE, "Delete"},
    {55, CTX_REPEAT_EDIT_REPEAT, "Edit Backward Repeat..."},
    {55, CTX_REPEAT_POSITION_ON_EACH_STAFF, "Position on Each Staff"},
    {55, 0, ""},
    {55, CTX_REPEAT_DELETE, "Delete"},
    {56, CTX_REPEAT_EDIT_REPEAT, "Edit Text Repeat..."},
    {56, 0, ""},
    {56, CTX_REPEAT_DELETE, "Delete"},
    {57, CTX_REPEAT_DELETE, "Delete"},
    {58, CTX_REPEAT_SIMPLE_REPEAT, "Simple Repeat"},
    {58, CTX_REPEAT_FIRST_AND_SECOND_ENDINGS, "First and Second Endings"},
    {58, CTX_REPEAT_ENDING, "Ending..."},
    {58, CTX_REPEAT_FORWARD_REPEAT_BAR, "Forward Repeat Bar"},
    {58, CTX_REPEAT_BACKWARD_REPEAT_BAR, "Backward Repeat Bar"},
    {58, 0, ""},
    {58, CTX_REPEAT_ALIGN_BRACKETS, "Align Repeat Brackets"},
    {58, CTX_REPEAT_RESET_POSITIONS, "Reset Repeat Positions"},
    {58, 0, ""},
    {58, CTX_REPEAT_DELETE, "Clear Repeats"},
    // The staff tool's submenus: a staff (35, 36), a staff-style band (42)
    // and the empty page (43).
    {35, CTX_STAFF_ATTRIBUTES, "Staff Attributes..."},
    {35, CTX_STAFF_SHOW_IN_STUDIO_VIEW, "Show in Studio View"},
    {35, 0, ""},
    {35, CTX_STAFF_DELETE, "Delete Staff"},
    {35, CTX_STAFF_DELETE_AND_CLOSE_GAP, "Delete Staff and Close Gap"},
    {35, 0, ""},
    {35, CTX_STAFF_HIDE, "Hide Staff"},
    {35, CTX_STAFF_SHOW_HIDDEN, "Show Hidden Staves"},
    {36, CTX_STAFF_ATTRIBUTES, "Staff Attributes..."},
    {36, CTX_STAFF_SHOW_IN_STUDIO_VIEW, "Show in Studio View"},
    {36, 0, ""},
    {36, CTX_STAFF_DELETE, "Delete Staff"},
    {36, CTX_STAFF_DELETE_AND_CLOSE_GAP, "Delete Staff and Close Gap"},
    // A group's full (37) and abbreviated (38) name, its bracket (39), a
    // staff's full (40) and abbreviated (41) name, and a place of hidden
    // staves (82; one item per hidden staff follows).
    {37, CTX_STAFF_EDIT_GROUP, "Edit Group..."},
    {37, 0, ""},
    {37, CTX_STAFF_REMOVE_BRACKET, "Remove Bracket"},
    {37, CTX_STAFF_DELETE_GROUP, "Delete Group"},
    {38, CTX_STAFF_EDIT_GROUP, "Edit Group..."},
    {38, 0, ""},
    {38, CTX_STAFF_REMOVE_BRACKET, "Remove Bracket"},
    {38, CTX_STAFF_DELETE_GROUP, "Delete Group"},
    {39, CTX_STAFF_EDIT_GROUP, "Edit Group..."},
    {39, 0, ""},
    {39, CTX_STAFF_REMOVE_BRACKET, "Remove Bracket"},
    {39, CTX_STAFF_DELETE_GROUP, "Delete Group"},
    {40, CTX_STAFF_ATTRIBUTES, "Staff Attributes..."},
    {40, CTX_STAFF_POSITION_FULL_NAME, "Position Full Name..."},
    {41, CTX_STAFF_ATTRIBUTES, "Staff Attributes..."},
    {41, CTX_STAFF_POSITION_ABBREVIATED_NAME, "Position Abbreviated Name..."},
    {82, CTX_STAFF_SHOW_HIDDEN, "Show All Hidden Staves"},
    {42, CTX_STAFF_EDIT_STYLE, "Edit Staff Style \"%s\"..."},
    {42, CTX_STAFF_SELECT_STYLE_ASSIGNMENT, "Select Assignment"},
    {42, 0, ""},
    {42, CTX_STAFF_DELETE_STYLE_ASSIGNMENT, "Delete Assignment"},
    {43, CTX_STAFF_APPLY_STYLE, "Apply Staff Style..."},
    {43, CTX_STAFF_APPLY_STYLE_TO_PART, "Apply Staff Style to This Part..."},
    {43, CTX_STAFF_DEFINE_STYLE, "Define Staff Style..."},
    {43, CTX_STAFF_STYLE_OF_SCORE, "Staff Style of the Score..."},
    {43, CTX_STAFF_STYLE_OF_PARTS, "Staff Style of the Parts..."},
    {43, 0, ""},
    {43, CTX_STAFF_CLEAR_STYLES, "Clear Staff Styles"},
    // The clef tool: a measure's own clef (48), a mid-measure clef (49) and
    // the selected region (50); commands 1-8 pick the palette clefs.
    {48, CTX_CLEF_TREBLE, "Treble"},
    {48, CTX_CLEF_ALTO, "Alto"},
    {48, CTX_CLEF_TENOR, "Tenor"},
    {48, CTX_CLEF_BASS, "Bass"},
    {48, CTX_CLEF_PERCUSSION, "Percussion"},
    {48, CTX_CLEF_TREBLE_8VB, "Treble 8vb"},
    {48, CTX_CLEF_BASS_8VB, "Bass 8vb"},
    {48, CTX_CLEF_TABLATURE, "Tablature"},
    {48, 0, ""},
    {48, CTX_CLEF_CHANGE_MEASURE_CLEF, "Change Clef..."},
    {49, CTX_CLEF_DELETE, "Delete"},
    {49, CTX_CLEF_CHANGE, "Change Clef..."},
    {50, CTX_CLEF_TREBLE, "Treble"},
    {50, CTX_CLEF_ALTO, "Alto"},
    {50, CTX_CLEF_TENOR, "Tenor"},
    {50, CTX_CLEF_BASS, "Bass"},
    {50, CTX_CLEF_PERCUSSION, "Percussion"},
    {50, CTX_CLEF_TREBLE_8VB, "Treble 8vb"},
    {50, CTX_CLEF_BASS_8VB, "Bass 8vb"},
    {50, CTX_CLEF_TABLATURE, "Tablature"},
    {50, 0, ""},
    {50, CTX_CLEF_CHANGE, "Change Clef..."},
    // An ossia: its position, its attributes, deleting it.
    {46, CTX_OSSIA_EDIT_POSITION, "Edit Position..."},
    {46, CTX_OSSIA_EDIT_ATTRIBUTES, "Edit Attributes..."},
    {46, 0, ""},
    {46, CTX_OSSIA_DELETE, "Delete"},
    // A tuplet: its dialog, deleting it, the flip, the number's parts, the
    // bracket's shape, the placement and the reset; beside every tuplet,
    // the tuplet tool's hint.
    {60, CTX_TUPLET_EDIT, "Edit Tuplet..."},
    {60, CTX_TUPLET_DELETE, "Delete"},
    {60, 0, ""},
    {60, CTX_TUPLET_FLIP, "Flip"},
    {60, 0, ""},
    {60, CTX_TUPLET_NUMBER, "Number"},
    {60, CTX_TUPLET_RATIO, "Ratio"},
    {60, CTX_TUPLET_NOTE_VALUE, "Note Value"},
    {60, CTX_TUPLET_REFERENCE_VALUE, "Reference Value"},
    {60, 0, ""},
    {60, CTX_TUPLET_NO_BRACKET, "No Bracket"},
    {60, CTX_TUPLET_BRACKET, "Bracket"},
    {60, CTX_TUPLET_SLUR, "Slur"},
    {60, 0, ""},
    {60, CTX_TUPLET_MANUAL_PLACEMENT, "Manual Placement"},
    {60, CTX_TUPLET_STEM_SIDE, "Stem Side"},
    {60, CTX_TUPLET_NOTE_SIDE, "Note Side"},
    {60, CTX_TUPLET_ABOVE, "Above"},
    {60, CTX_TUPLET_BELOW, "Below"},
    {60, 0, ""},
    {60, CTX_TUPLET_RESET, "Reset to Default"},
    {1, CTX_TUPLET_HINT, "Click a Note to Add a Tuplet"},
    // The measure tool's palette button: measures added at the end.
    {0, CTX_MEASURE_ADD_A_MEASURE, "Add a Measure"},
    {0, CTX_MEASURE_ADD_MEASURES, "Add Measures..."},
    // The selected measures, for the measure and selection tools.
    {51, ID_EDIT_CUT, "Cu&t"},
    {51, ID_EDIT_COPY, "&Copy"},
    {51, ID_EDIT_PASTE, "&Paste"},
    {51, ID_EDIT_PASTE_INSERTING, "Paste &Inserting"},
    {51, ID_EDIT_CLEAR, "Cl&ear"},
    {51, 0, ""},
    {51, CTX_MEASURE_INSERT_MEASURES, "&Insert Measures..."},
    {51, CTX_MEASURE_DELETE_MEASURES, "&Delete Measures"},
    {51, CTX_MEASURE_ADD_MEASURES_AT_END, "&Add Measures at the End..."},
    {51, 0, ""},
    {51, CTX_MEASURE_KEY_SIGNATURE, "&Key Signature..."},
    {51, CTX_MEASURE_TIME_SIGNATURE, "Ti&me Signature..."},
    {51, 0, ""},
    {51, CTX_MEASURE_SINGLE_BARLINE, "Single Barline"},
    {51, CTX_MEASURE_DOUBLE_BARLINE, "Double Barline"},
    {51, CTX_MEASURE_FINAL_BARLINE, "Final Barline"},
    {51, CTX_MEASURE_THICK_BARLINE, "Thick Barline"},
    {51, CTX_MEASURE_NO_BARLINE, "No Barline"},
    {51, 0, ""},
    {51, CTX_MEASURE_CREATE_MULTIMEASURE_REST, "Create Multimeasure Rest"},
    {51, CTX_MEASURE_REMOVE_MULTIMEASURE_RESTS, "Remove Multimeasure Rests"},
    // A measure number: its position, hiding and showing it.
    {52, CTX_MEASURE_NUMBER_RESET_POSITION, "Reset Position"},
    {52, CTX_MEASURE_NUMBER_HIDE, "Hide"},
    {52, CTX_MEASURE_NUMBER_SHOW, "Show"},
    // A text block of the text tool.
    {59, CTX_TEXT_EDIT, "Edit Text"},
    {59, CTX_TEXT_SELECT, "Select"},
    {59, CTX_TEXT_FRAME, "Text Frame..."},
    {59, 0, ""},
    {59, CTX_TEXT_DELETE, "Delete"},
    // The time-signature tool on a measure: the dialog, then the common
    // meters.
    {69, CTX_TIMESIG_DIALOG, "Time Signature..."},
    {69, 0, ""},
    {69, CTX_TIMESIG_2_2, "2/2"},
    {69, CTX_TIMESIG_2_4, "2/4"},
    {69, CTX_TIMESIG_3_4, "3/4"},
    {69, CTX_TIMESIG_4_4, "4/4"},
    {69, CTX_TIMESIG_5_4, "5/4"},
    {69, CTX_TIMESIG_3_8, "3/8"},
    {69, CTX_TIMESIG_6_8, "6/8"},
    {69, CTX_TIMESIG_9_8, "9/8"},
    {69, CTX_TIMESIG_12_8, "12/8"},
    {69, CTX_TIMESIG_2_3_8, "(2+3)/8"},
    {69, CTX_TIMESIG_3_2_8, "(3+2)/8"},
    {69, CTX_TIMESIG_2_2_3_8, "(2+2+3)/8"},
    {69, CTX_TIMESIG_3_2_2_8, "(3+2+2)/8"},
    {69, CTX_TIMESIG_4_4_AS_2_2, "4/4 Shown as 2/2"},
    {69, CTX_TIMESIG_4_4_AS_CUT_TIME, "4/4 Shown as Cut Time"},
    // The key-signature tool on a measure: the dialog, then the major and
    // the minor keys up to four sharps or flats.
    {70, CTX_KEY_DIALOG, "Key Signature..."},
    {70, 0, ""},
    {70, CTX_KEY_C_MAJOR, "C Major"},
    {70, CTX_KEY_G_MAJOR, "G Major"},
    {70, CTX_KEY_D_MAJOR, "D Major"},
    {70, CTX_KEY_A_MAJOR, "A Major"},
    {70, CTX_KEY_E_MAJOR, "E Major"},
    {70, CTX_KEY_F_MAJOR, "F Major"},
    {70, CTX_KEY_B_FLAT_MAJOR, "B-flat Major"},
    {70, CTX_KEY_E_FLAT_MAJOR, "E-flat Major"},
    {70, CTX_KEY_A_FLAT_MAJOR, "A-flat Major"},
    {70, 0, ""},
    {70, CTX_KEY_A_MINOR, "A Minor"},
    {70, CTX_KEY_E_MINOR, "E Minor"},
    {70, CTX_KEY_B_MINOR, "B Minor"},
    {70, CTX_KEY_F_SHARP_MINOR, "F-sharp Minor"},
    {70, CTX_KEY_C_SHARP_MINOR, "C-sharp Minor"},
    {70, CTX_KEY_D_MINOR, "D Minor"},
    {70, CTX_KEY_G_MINOR, "G Minor"},
    {70, CTX_KEY_C_MINOR, "C Minor"},
    {70, CTX_KEY_F_MINOR, "F Minor"},
    // A placed graphic.
    {77, CTX_GRAPHIC_ATTRIBUTES, "Attributes..."},
    {77, 0, ""},
    {77, CTX_GRAPHIC_DELETE, "Delete"},
};

}  // namespace

namespace {

struct ContextMenuRegistration {
    bool registered = false;
    uint32_t generation = 0;
};

ContextMenuRegistration& ContextMenuResourceState()
{
    static ContextMenuRegistration state;
    return state;
}

}  // namespace

void RegisterContextMenuResource()
{
    ContextMenuRegistration& state = ContextMenuResourceState();
    if (state.registered)
        return;
    state.registered = true;
    for (const ContextMenuEntry& entry : kContextMenuEntries)
        StvRegisterMenuItem(kContextPopupMenuResource, entry.submenu, entry.command, entry.text);
}

void ForgetContextMenuResource()
{
    StvClearMenuResource(kContextPopupMenuResource);
    ContextMenuRegistration& state = ContextMenuResourceState();
    state.registered = false;
    ++state.generation;
}

uint32_t ContextMenuResourceGeneration()
{
    return ContextMenuResourceState().generation;
}

bool ContextPopupMenu::Init(HWND menuOwner, POINT at, int32_t submenu, CMenu* override)
{
    Release();
    RegisterContextMenuResource();
    owner = menuOwner;
    point = at;
    overrideMenu_ = override;
    bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(kContextPopupMenuResource));
    if (!bar)
        return false;
    popup = ::GetSubMenu(bar, submenu);
    return popup != nullptr || override != nullptr;
}

void ContextPopupMenu::CheckItem(int32_t command, bool check)
{
    if (popup)
        CheckMenuItem(popup, UINT(command), MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED));
}

int ContextPopupMenu::GetItemText(int32_t command, char* buffer, int size)
{
    return GetMenuStringA(popup, UINT(command), buffer, size, MF_BYCOMMAND);
}

void ContextPopupMenu::SetItemText(int32_t command, const char* text)
{
    ModifyMenuA(popup, UINT(command), MF_BYCOMMAND | MF_STRING, UINT_PTR(command), text);
}

int ContextPopupMenu::AppendItem(int32_t command, const char* text)
{
    if (!popup)
        return 0;
    const BOOL added = text ? AppendMenuA(popup, MF_STRING, UINT_PTR(command), text)
                            : AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    if (!added)
        return 0;
    return GetMenuItemCount(popup);
}

void ContextPopupMenu::DisableItem(int32_t command)
{
    if (popup)
        EnableMenuItem(popup, UINT(command), MF_BYCOMMAND | MF_GRAYED);
}

void ContextPopupMenu::EnableItem(int32_t command)
{
    if (popup)
        EnableMenuItem(popup, UINT(command), MF_BYCOMMAND | MF_ENABLED);
}

void ContextPopupMenu::EnableItemIf(int32_t command, bool enable)
{
    if (enable)
        EnableItem(command);
    else
        DisableItem(command);
}

void ContextPopupMenu::RemoveItem(int32_t command)
{
    if (popup)
        RemoveMenu(popup, UINT(command), MF_BYCOMMAND);
}

void ContextPopupMenu::RemoveSubmenuAt(int position)
{
    if (!popup)
        return;
    HMENU carried = ::GetSubMenu(popup, position);
    RemoveMenu(popup, UINT(position), MF_BYPOSITION);
    if (carried)
        DestroyMenu(carried);
}

namespace {

// The loaded string goes in front of the first tab of the item's text, so a
// shortcut written after the tab stays last.
void InsertBeforeShortcut(ContextPopupMenu& menu, int32_t command, int stringId)
{
    char text[256] = "";
    menu.GetItemText(command, text, int(sizeof text));
    Tutorix::CharString label(text);
    Tutorix::CharString insert;
    LoadResCharString(stringId, insert);
    const int tab = label.Find("\t");
    label.Insert(insert, tab < 0 ? label.GetLength() : tab);
    menu.SetItemText(command, label.GetText());
}

}  // namespace

void ContextPopupMenu::PrepareLinkItems(int32_t linkState)
{
    const bool hasParts = CountPartDefinitions() > 0;
    const bool inScore = CurrentPartNumber() == 0;
    InsertBeforeShortcut(*this, kLinkToPartsCommand, inScore ? kLinkScoreTextId : kLinkPartTextId);
    EnableItemIf(kLinkToPartsCommand, linkState != 2 && hasParts);
    if (inScore) {
        InsertBeforeShortcut(*this, kLinkToScoreCommand, kLinkScoreTextId);
        EnableItemIf(kLinkToScoreCommand, linkState != 0 && hasParts);
    } else {
        RemoveItem(kLinkToScoreCommand);
    }
}

void ContextPopupMenu::AddPartsSubmenu(int32_t state)
{
    if (!popup)
        return;
    HMENU parts = CreatePopupMenu();
    const UINT tick = state == 2 ? MF_CHECKED : 0;
    AppendMenuA(parts, MF_STRING | tick, kContextPartsFirstCommand, "Score");
    int16_t part = 0;
    for (UINT command = kContextPartsFirstCommand + 1; GetNextPartID(part); ++command)
        AppendMenuA(parts, MF_STRING | tick, command, "Part");
    AppendMenuA(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(parts), "Apply to Parts");
}

namespace {

// The owner (or the main window) and the point in screen coordinates, so
// no command message is sent: the choice comes back as the answer.
int32_t TrackContextMenu(HMENU menu, HWND owner, POINT point)
{
    HWND tracker = owner;
    if (owner) {
        ClientToScreen(owner, &point);
    } else if (CWnd* main = AfxGetMainWnd()) {
        tracker = main->GetSafeHwnd();
    }
    return int32_t(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, point.x, point.y, 0,
                                  tracker, nullptr));
}

}  // namespace

int32_t ContextPopupMenu::Track(int32_t fallback)
{
    HMENU menu = overrideMenu_ ? overrideMenu_->m_hMenu : popup;
    if (!menu)
        return fallback;
    const int32_t chosen = TrackContextMenu(menu, owner, point);
    return chosen != 0 ? chosen : fallback;
}

int32_t RunContextPopupMenu(HWND owner, POINT point, int32_t submenu)
{
    RegisterContextMenuResource();
    HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(kContextPopupMenuResource));
    if (!bar)
        return 0;
    HMENU popup = GetSubMenu(bar, submenu);
    const int32_t chosen = popup ? TrackContextMenu(popup, owner, point) : 0;
    DestroyMenu(bar);
    return chosen;
}

void ContextPopupMenu::Release()
{
    if (bar)
        DestroyMenu(bar);
    bar = nullptr;
    popup = nullptr;
    overrideMenu_ = nullptr;
}
