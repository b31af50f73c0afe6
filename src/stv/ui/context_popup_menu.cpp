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
    {47, 15047, "Delete"},
    {47, 0, ""},
    {47, 35288, "Edit Fretboard..."},
    {47, 62302, "Fretboard Style..."},
    // The articulation tool's submenus (32 while the Zandrel option is on).
    {31, 15001, "Delete"},
    {31, 15002, "Select"},
    {31, 0, ""},
    {31, 54013, "Edit Assignment..."},
    {32, 15001, "Delete"},
    {32, 15002, "Select"},
    {32, 0, ""},
    {32, 54013, "Edit Assignment..."},
    // The measure fields' submenu: its one placeholder item is removed
    // before the edit commands and bookmarks are added.
    {75, 0, ""},
    // The mixer's on/off menu of a fader's, dial's or indicator's setting.
    {76, 60006, "On"},
    {76, 60005, "Off"},
    // The repeat tool: an ending, a backward repeat, a text repeat and a
    // forward repeat barline under the mouse, then the selected measures.
    {54, 15080, "Edit Ending..."},
    {54, 58500, "Position on Each Staff"},
    {54, 0, ""},
    {54, 15086, "Delete"},
    {55, 15079, "Edit Backward Repeat..."},
    {55, 58500, "Position on Each Staff"},
    {55, 0, ""},
    {55, 15086, "Delete"},
    {56, 15079, "Edit Text Repeat..."},
    {56, 0, ""},
    {56, 15086, "Delete"},
    {57, 15086, "Delete"},
    {58, 15081, "Simple Repeat"},
    {58, 15083, "First and Second Endings"},
    {58, 15082, "Ending..."},
    {58, 15084, "Forward Repeat Bar"},
    {58, 15085, "Backward Repeat Bar"},
    {58, 0, ""},
    {58, 54012, "Align Repeat Brackets"},
    {58, 62303, "Reset Repeat Positions"},
    {58, 0, ""},
    {58, 15086, "Clear Repeats"},
    // The staff tool's submenus: a staff (35, 36), a staff-style band (42)
    // and the empty page (43).
    {35, 15010, "Staff Attributes..."},
    {35, 15012, "Show in Studio View"},
    {35, 0, ""},
    {35, 15009, "Delete Staff"},
    {35, 15020, "Delete Staff and Close Gap"},
    {35, 0, ""},
    {35, 54037, "Hide Staff"},
    {35, 54038, "Show Hidden Staves"},
    {36, 15010, "Staff Attributes..."},
    {36, 15012, "Show in Studio View"},
    {36, 0, ""},
    {36, 15009, "Delete Staff"},
    {36, 15020, "Delete Staff and Close Gap"},
    // A group's full (37) and abbreviated (38) name, its bracket (39), a
    // staff's full (40) and abbreviated (41) name, and a place of hidden
    // staves (82; one item per hidden staff follows).
    {37, 15013, "Edit Group..."},
    {37, 0, ""},
    {37, 15207, "Remove Bracket"},
    {37, 15011, "Delete Group"},
    {38, 15013, "Edit Group..."},
    {38, 0, ""},
    {38, 15207, "Remove Bracket"},
    {38, 15011, "Delete Group"},
    {39, 15013, "Edit Group..."},
    {39, 0, ""},
    {39, 15207, "Remove Bracket"},
    {39, 15011, "Delete Group"},
    {40, 15010, "Staff Attributes..."},
    {40, 54001, "Position Full Name..."},
    {41, 15010, "Staff Attributes..."},
    {41, 54002, "Position Abbreviated Name..."},
    {82, 54038, "Show All Hidden Staves"},
    {42, 15132, "Edit Staff Style \"%s\"..."},
    {42, 15134, "Select Assignment"},
    {42, 0, ""},
    {42, 15133, "Delete Assignment"},
    {43, 15135, "Apply Staff Style..."},
    {43, 54035, "Apply Staff Style to This Part..."},
    {43, 15136, "Define Staff Style..."},
    {43, 54033, "Staff Style of the Score..."},
    {43, 54034, "Staff Style of the Parts..."},
    {43, 0, ""},
    {43, 54010, "Clear Staff Styles"},
    // The clef tool: a measure's own clef (48), a mid-measure clef (49) and
    // the selected region (50); commands 1-8 pick the palette clefs.
    {48, 1, "Treble"},
    {48, 2, "Alto"},
    {48, 3, "Tenor"},
    {48, 4, "Bass"},
    {48, 5, "Percussion"},
    {48, 6, "Treble 8vb"},
    {48, 7, "Bass 8vb"},
    {48, 8, "Tablature"},
    {48, 0, ""},
    {48, 15051, "Change Clef..."},
    {49, 15052, "Delete"},
    {49, 15053, "Change Clef..."},
    {50, 1, "Treble"},
    {50, 2, "Alto"},
    {50, 3, "Tenor"},
    {50, 4, "Bass"},
    {50, 5, "Percussion"},
    {50, 6, "Treble 8vb"},
    {50, 7, "Bass 8vb"},
    {50, 8, "Tablature"},
    {50, 0, ""},
    {50, 15053, "Change Clef..."},
    // An ossia: its position, its attributes, deleting it.
    {46, 54017, "Edit Position..."},
    {46, 54018, "Edit Attributes..."},
    {46, 0, ""},
    {46, 62309, "Delete"},
    // A tuplet: its dialog, deleting it, the flip, the number's parts, the
    // bracket's shape, the placement and the reset; beside every tuplet,
    // the tuplet tool's hint.
    {60, 15096, "Edit Tuplet..."},
    {60, 15095, "Delete"},
    {60, 0, ""},
    {60, 15097, "Flip"},
    {60, 0, ""},
    {60, 54023, "Number"},
    {60, 54021, "Ratio"},
    {60, 54022, "Note Value"},
    {60, 54020, "Reference Value"},
    {60, 0, ""},
    {60, 54024, "No Bracket"},
    {60, 54025, "Bracket"},
    {60, 54026, "Slur"},
    {60, 0, ""},
    {60, 54027, "Manual Placement"},
    {60, 54028, "Stem Side"},
    {60, 54029, "Note Side"},
    {60, 54030, "Above"},
    {60, 54031, "Below"},
    {60, 0, ""},
    {60, 54032, "Reset to Default"},
    {1, 15042, "Click a Note to Add a Tuplet"},
    // The measure tool's palette button: measures added at the end.
    {0, 15040, "Add a Measure"},
    {0, 15041, "Add Measures..."},
    // The selected measures, for the measure and selection tools.
    {51, 10504, "Cu&t"},
    {51, 10505, "&Copy"},
    {51, 10507, "&Paste"},
    {51, 10506, "Paste &Inserting"},
    {51, 35426, "Cl&ear"},
    {51, 0, ""},
    {51, 35333, "&Insert Measures..."},
    {51, 35332, "&Delete Measures"},
    {51, 60008, "&Add Measures at the End..."},
    {51, 0, ""},
    {51, 35356, "&Key Signature..."},
    {51, 35357, "Ti&me Signature..."},
    {51, 0, ""},
    {51, 15066, "Single Barline"},
    {51, 15067, "Double Barline"},
    {51, 15068, "Final Barline"},
    {51, 15069, "Thick Barline"},
    {51, 15071, "No Barline"},
    {51, 0, ""},
    {51, 35405, "Create Multimeasure Rest"},
    {51, 35335, "Remove Multimeasure Rests"},
    // A measure number: its position, hiding and showing it.
    {52, 15064, "Reset Position"},
    {52, 62304, "Hide"},
    {52, 62305, "Show"},
    // A text block of the text tool.
    {59, 15139, "Edit Text"},
    {59, 15141, "Select"},
    {59, 15142, "Text Frame..."},
    {59, 0, ""},
    {59, 15140, "Delete"},
    // The time-signature tool on a measure: the dialog, then the common
    // meters.
    {69, 35336, "Time Signature..."},
    {69, 0, ""},
    {69, 35337, "2/2"},
    {69, 35338, "2/4"},
    {69, 35340, "3/4"},
    {69, 35341, "4/4"},
    {69, 35342, "5/4"},
    {69, 35343, "3/8"},
    {69, 35346, "6/8"},
    {69, 35349, "9/8"},
    {69, 35350, "12/8"},
    {69, 35344, "(2+3)/8"},
    {69, 35345, "(3+2)/8"},
    {69, 35347, "(2+2+3)/8"},
    {69, 35348, "(3+2+2)/8"},
    {69, 58577, "4/4 Shown as 2/2"},
    {69, 35420, "4/4 Shown as Cut Time"},
    // The key-signature tool on a measure: the dialog, then the major and
    // the minor keys up to four sharps or flats.
    {70, 35421, "Key Signature..."},
    {70, 0, ""},
    {70, 35422, "C Major"},
    {70, 35423, "G Major"},
    {70, 35424, "D Major"},
    {70, 35425, "A Major"},
    {70, 35426, "E Major"},
    {70, 35427, "F Major"},
    {70, 35428, "B-flat Major"},
    {70, 35429, "E-flat Major"},
    {70, 35430, "A-flat Major"},
    {70, 0, ""},
    {70, 35431, "A Minor"},
    {70, 35432, "E Minor"},
    {70, 35433, "B Minor"},
    {70, 35434, "F-sharp Minor"},
    {70, 35435, "C-sharp Minor"},
    {70, 35436, "D Minor"},
    {70, 35437, "G Minor"},
    {70, 35438, "C Minor"},
    {70, 35439, "F Minor"},
    // A placed graphic.
    {77, 60004, "Attributes..."},
    {77, 0, ""},
    {77, 60003, "Delete"},
};

}  // namespace

void RegisterContextMenuResource()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    for (const ContextMenuEntry& entry : kContextMenuEntries)
        StvRegisterMenuItem(kContextPopupMenuResource, entry.submenu, entry.command, entry.text);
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
