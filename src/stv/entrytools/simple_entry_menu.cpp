/*
 * Builds the two command tables of simple entry, runs the items of the Simple menu and sets their
 * check marks and enabling. The tables are filled by appending rows in a fixed order that also
 * deals out the name ids, so inserting or moving a row shifts the names of the rows after it. A
 * chosen item is first matched against the options handled in a switch; otherwise it is looked up
 * in the table for the current kind of staff and the row's command goes to the dispatcher.
 * Enabling reads the same kind of staff, together with the note selection and the caret.
 */
#include "stv/entrytools/simple_entry_menu.h"
#include "stv/entrytools/sc_simple_options_dialog.h"

#include "stv/entrytools/simple_entry_caret.h"
#include "stv/entrytools/simple_entry_editing.h"
#include "stv/entrytools/simple_entry_state.h"
#include "stv/entrytools/simple_entry_tool_proc.h"
#include "stv/ui/keyboard_shortcuts.h"
#include "velmar/entry/tentry.h"
#include "win32/winuser.h"

namespace {

constexpr uint32_t kMnFirstName = 8600;
constexpr uint32_t kMnLastName = 8816;
constexpr uint32_t kMnFirstTabName = 9733;
// The tablature table's own names of eight common commands come first in
// the second range.
constexpr uint32_t kMnTabVariants = 8;

// Numbers the rows as they are added: a row uses up one name id whether or not it has a menu item.
// The members are public so that a table can rename finished rows or jump to another id before it
// adds more.
class RowBuilder {
public:
    explicit RowBuilder(uint32_t firstName) : name(firstName) {}
    void Add(uint32_t command, uint32_t menuItem = 0, uint32_t contextItem = 0)
    {
        rows.push_back(SimpleCommandRow{command, name++, menuItem, contextItem});
        // The first range of name texts goes on in the second.
        if (name == kMnLastName + 1)
            name = kMnFirstTabName + kMnTabVariants;
    }
    std::vector<SimpleCommandRow> rows;
    uint32_t name;
};

// The rows both tables hold; the tablature table has its own menu items
// for the rest and the chord-note caret commands.
void AddCommonRows(RowBuilder& r, bool tablature)
{
    // Only the odd commands have a menu item: 10001 gets 27098, 10003 gets 27099, and so on up to
    // 10019 with 27107. The even ones get 0 but still take a name id.
    for (uint32_t c = 10001; c <= 10020; ++c)
        r.Add(c, (c % 2 == 1) ? 27098 + (c - 10001) / 2 : 0);
    r.Add(10021, 27078);
    r.Add(10023, 27079);
    r.Add(10025, 27089);
    r.Add(10026, 27090);
    r.Add(10027);
    r.Add(10028, 27108);
    r.Add(10029, 27109);
    r.Add(10030);
    r.Add(10031, 27092);
    r.Add(10032);
    r.Add(10033, 27082, 15202);
    r.Add(10034);
    r.Add(10044, 27091, 15200);
    r.Add(10045);
    r.Add(10047, 27069);
    r.Add(10048, 27070);
    r.Add(10051, 27086);
    r.Add(10052, 27087);
    r.Add(10053, 27083, 15198);
    r.Add(10054, 27084);
    r.Add(10055, 27085);
    r.Add(10056, 27088);
    r.Add(10057, 27035);
    r.Add(10058, tablature ? 27123 : 27036);
    r.Add(10059, tablature ? 27174 : 27061);
    static constexpr uint32_t kSelectionItems[8] = {27121, 27122, 27119, 27120, 27116, 27115, 27118, 27117};
    // The items do not run in command order, hence the array: 10060 goes with 27121, 10065 with
    // 27115.
    for (uint32_t i = 0; i < 8; ++i)
        r.Add(10060 + i, kSelectionItems[i]);
    for (uint32_t c = 10069; c <= 10077; ++c)
        r.Add(c);
    r.Add(10078, 27095, 15204);
    r.Add(10079, 27097, 15206);
    r.Add(10080, 27096, 15205);
    r.Add(10081, 27111);
    r.Add(10082, 27112);
    r.Add(10085, 27093, 15203);
    r.Add(10086, 27094);
    r.Add(10087, 27189, 15208);
    r.Add(10089);
    r.Add(10090);
    r.Add(10091);
    r.Add(10092, 27190);
    r.Add(10093, 27192);
}

std::vector<SimpleCommandRow> OrdinaryTable()
{
    RowBuilder r(kMnFirstName);
    AddCommonRows(r, false);
    r.Add(13001, 27073);
    r.Add(13002);
    r.Add(13003, 27074);
    r.Add(13004);
    r.Add(13005, 27075);
    r.Add(13006);
    r.Add(13007, 27076);
    r.Add(13008, 27077);
    r.Add(13009, 27080);
    r.Add(13010, 27081);
    static constexpr uint32_t kNameItems[14] = {27039, 27040, 27041, 27042, 27043, 27037, 27038,
                                                27064, 27065, 27066, 27067, 27068, 27062, 27063};
    // Command 13011 goes with item 27039 and 13016 with 27037; from 13018 on the second half of
    // the array applies, starting at 27064.
    for (uint32_t i = 0; i < 14; ++i)
        r.Add(13011 + i, kNameItems[i]);
    r.Add(13050, 27113);
    r.Add(13051, 27114);
    r.Add(13052, 27071);
    r.Add(13053, 27072);
    r.Add(13054);
    r.Add(13055);
    r.Add(13056, 27191);
    // The items fall while the commands rise, from 13060 with 27052 down to 13068 with 27044. The
    // next loop rises instead, from 13069 with 27053 to 13076 with 27060.
    for (uint32_t i = 0; i <= 8; ++i)
        r.Add(13060 + i, 27052 - i);
    for (uint32_t i = 0; i < 8; ++i)
        r.Add(13069 + i, 27053 + i);
    return r.rows;
}

std::vector<SimpleCommandRow> TablatureTable()
{
    // The common rows share the ordinary table's names, but for the
    // commands whose wording differs on tablature.
    RowBuilder r(kMnFirstName);
    AddCommonRows(r, true);
    uint32_t own = kMnFirstTabName;
    // The eight commands take 9733 to 9740 in row order, 10021 first and 10082 last. The number of
    // case labels has to equal kMnTabVariants, because RowBuilder goes on right behind these ids
    // when the first range is used up.
    for (SimpleCommandRow& row : r.rows)
        switch (row.command) {
        case 10021: case 10023: case 10047: case 10048: case 10057: case 10059: case 10081: case 10082:
            row.name = own++;
            break;
        default:
            break;
        }
    // The ordinary table's 123 rows use 8600 to 8722, so the rows below start at 8723. Of these 98
    // rows the first 94 reach 8816, and the last four, 14120 to 14123, get 9741 to 9744. A change
    // in the number of ordinary rows has to be carried over to the 123.
    r.name = kMnFirstName + 123;
    for (uint32_t f = 0; f <= 24; ++f)
        r.Add(14001 + f, 27149 + f);
    // The first seven rows have items, 27182 to 27188; the other 17 can be found by command only.
    for (uint32_t s = 0; s < 24; ++s)
        r.Add(14041 + s, s < 7 ? 27182 + s : 0);
    for (uint32_t f = 0; f <= 24; ++f)
        r.Add(14070 + f, 27124 + f);
    for (uint32_t s = 0; s < 24; ++s)
        r.Add(14100 + s, s < 7 ? 27175 + s : 0);
    return r.rows;
}

bool MnTablature()
{
    // 4 is the value GetSimpleNotationKind returns for a staff with flag 0x200.
    return GetSimpleEntryState().notationKind == 4;
}

void MnShowCaret(bool on)
{
    // The order differs by direction: visible is set before the entry mode is chosen, but cleared
    // only after the caret was erased and its save areas freed, so those calls still find it
    // marked visible.
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    if (on) {
        caret.visible = 1;
        caret.SetCaretEntryMode(false, false, true);
    } else {
        caret.EraseCaret();
        caret.FreeSaveAreas(true, true);
        caret.visible = 0;
    }
}

void MnCheck(HMENU menu, UINT item, bool on)
{
    CheckMenuItem(menu, item, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void MnEnable(HMENU menu, UINT item, bool on)
{
    EnableMenuItem(menu, item, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

const std::vector<SimpleCommandRow>& SimpleCommandTable(bool tablature)
{
    // Both tables are built on the first call, whichever is asked for, and do not change
    // afterwards. Row pointers handed out by the two find functions therefore stay valid.
    static const std::vector<SimpleCommandRow> ordinary = OrdinaryTable();
    static const std::vector<SimpleCommandRow> tab = TablatureTable();
    return tablature ? tab : ordinary;
}

const SimpleCommandRow* FindSimpleCommandRow(bool tablature, uint32_t command)
{
    for (const SimpleCommandRow& row : SimpleCommandTable(tablature))
        if (row.command == command)
            return &row;
    return nullptr;
}

const SimpleCommandRow* FindSimpleMenuRow(bool tablature, uint32_t menuItem)
{
    // Rows without a menu item hold 0, so a search for 0 would wrongly hit the first of them,
    // command 10002.
    if (menuItem == 0)
        return nullptr;
    for (const SimpleCommandRow& row : SimpleCommandTable(tablature))
        if (row.menuItem == menuItem)
            return &row;
    return nullptr;
}

bool SimpleMenuCommand(int32_t item)
{
    switch (item) {
    case 27001:
        SimpleCheckCapacity = !SimpleCheckCapacity;
        return true;
    case 27002:
        SimplePlayNotes = !SimplePlayNotes;
        return true;
    case 27004:
        SetSimpleFillOnLeave(!GetSimpleFillOnLeave());
        return true;
    case 27005:
        // The stored value, even while the caret option overrides it.
        SetSimpleKeepSelection(!GetSimpleKeepSelection(true));
        return true;
    case 27193:
        SetSimpleAddMeasures(!GetSimpleAddMeasures());
        return true;
    case 27194:
        SetSimpleFillToCaret(!GetSimpleFillToCaret());
        return true;
    case 27031:
        // The menu only stops MIDI note input, the player released and
        // restarted around it.
        SimpleMidiPlayerOnToolMessage(23, 0);
        StopSimpleMidiNoteInput();
        SetSimpleMidiInput(false);
        SimpleMidiPlayerOnToolMessage(22, 0);
        return true;
    case 27195:
        SetSimpleUseCaret(!GetSimpleUseCaret());
        MnShowCaret(GetSimpleUseCaret());
        return true;
    case 58567: {
        // The player is let go while the dialog runs.
        SimpleMidiPlayerOnToolMessage(23, 0);
        StopSimpleMidiNoteInput();
        // Read before the dialog runs, as the dialog may change the option; the caret is shown or
        // hidden only on a real change and a result of 1.
        const bool caretBefore = GetSimpleUseCaret();
        SCSimpleOptionsDialog dialog;
        if (dialog.DoModal() == 1 && GetSimpleUseCaret() != caretBefore)
            MnShowCaret(GetSimpleUseCaret());
        SimpleMidiPlayerOnToolMessage(22, 0);
        return true;
    }
    default:
        break;
    }
    // The same item can be absent from one table: 27036 has a row on ordinary staves only, 27123
    // on tablature only.
    const SimpleCommandRow* row = FindSimpleMenuRow(MnTablature(), uint32_t(item));
    return row && DispatchSimpleCommand(int32_t(row->command), false);
}

void AdjustSimpleMenu(HMENU menu)
{
    if (!menu)
        return;
    MnCheck(menu, 27031, GetSimpleMidiInputStored());
    MnCheck(menu, 27001, SimpleCheckCapacity);
    MnCheck(menu, 27004, GetSimpleFillOnLeave());
    MnCheck(menu, 27193, GetSimpleAddMeasures());
    MnCheck(menu, 27194, GetSimpleFillToCaret());
    MnCheck(menu, 27002, SimplePlayNotes);
    MnCheck(menu, 27195, GetSimpleUseCaret());
    const bool caretOn = GetSimpleUseCaret();
    // Grayed while the caret option is on, because keeping the selection then counts as on
    // whatever is stored.
    MnEnable(menu, 27005, !caretOn);
    // The names of the bound keys follow the item texts.
    AppendShortcutsToMenu(GlobalShortcutTable(), menu, MnTablature() ? 3 : 2, false);
    if (!caretOn)
        MnCheck(menu, 27005, GetSimpleKeepSelection(true));
    const uint32_t mask = GetNoteSelection().mask;
    const bool sel = mask != 0;
    // True when the mask holds a bit besides kSelectWholeEntry. A selected rest, which
    // MakeEntryCurrent selects as a whole entry, thus gives sel without note.
    const bool note = (mask & ~kSelectWholeEntry) != 0;
    const bool free = !IsSimpleCaretParked();
    const bool tab = MnTablature();
    const bool caretFree = caretOn && free;
    const bool remembered = GetSimpleRememberedSelection().mask != 0;
    // Covers the items that belong to table rows; the option items lie outside this range. In it
    // only 27110 matches no condition and is left as it stands.
    for (UINT item = 27035; item <= 27192; ++item) {
        bool on = false;
        if (item == 27035 || item == 27036)
            on = caretFree && !tab;
        else if (item >= 27037 && item <= 27043)
            on = caretOn && !tab;
        else if (item >= 27044 && item <= 27060)
            on = note && !tab;
        else if (item == 27061)
            on = sel && caretFree && !tab;
        else if ((item >= 27062 && item <= 27068) || item == 27071 || item == 27072 || item == 27191)
            on = sel && !tab;
        else if (item == 27069 || item == 27070 || item == 27082 || item == 27083 ||
                 (item >= 27091 && item <= 27093) || (item >= 27098 && item <= 27109) || item == 27121 ||
                 item == 27189)
            on = sel;
        else if ((item >= 27073 && item <= 27077) || item == 27080 || item == 27081)
            on = note && !tab;
        else if (item == 27078 || item == 27079 || (item >= 27084 && item <= 27090) || item == 27190 ||
                 item == 27192)
            on = note;
        else if (item == 27094)
            on = true;
        else if ((item >= 27095 && item <= 27097) || (item >= 27116 && item <= 27120) || item == 27122)
            on = sel || caretFree;
        else if (item == 27111 || item == 27112)
            on = caretFree;
        else if (item == 27113 || item == 27114)
            on = caretFree && !tab;
        else if (item == 27115)
            on = sel || remembered || caretFree;
        else if (item >= 27123 && item <= 27148)
            on = caretOn && tab;
        else if ((item >= 27149 && item <= 27173) || (item >= 27175 && item <= 27181))
            on = sel && tab;
        else if (item == 27174)
            on = note && caretFree && tab;
        else if (item >= 27182 && item <= 27188)
            on = caretFree && tab;
        else
            continue;
        MnEnable(menu, item, on);
    }
}
