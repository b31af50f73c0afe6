/*
 * Builds the default key bindings of the caret commands as two lists, one for ordinary staves and
 * one for tablature, and resolves a pressed key to its command number. Each list is collected in a
 * Rows object from its own bindings plus those that AddCommonRows gives to both. A lookup does not
 * read these lists directly: it searches the global shortcut table, loading it first if that has
 * not happened yet, and answers 0 when nothing matches.
 */
#include "stv/entrytools/simple_entry_keys.h"

namespace {

// Virtual keys of the bindings.
constexpr uint16_t kVkBackspace = 0x08, kVkTab = 0x09, kVkEnter = 0x0D, kVkLeft = 0x25, kVkUp = 0x26,
                   kVkRight = 0x27, kVkDown = 0x28, kVkDelete = 0x2E, kVkKeypad0 = 0x60, kVkMultiply = 0x6A,
                   kVkAdd = 0x6B, kVkSubtract = 0x6D, kVkDecimal = 0x6E, kVkDivide = 0x6F, kVkEquals = 0xBB,
                   kVkMinus = 0xBD, kVkPeriod = 0xBE, kVkSlash = 0xBF, kVkGrave = 0xC0, kVkBackslash = 0xDC;

// Bit flags, so they combine with |. The result of | is an int, which converts to the uint8_t that
// Rows::Add takes but would not convert back to Mod.
enum Mod : uint8_t { kNone = 0, kCtrl = 1, kAlt = 2, kShift = 4 };

// Collects rows in the order added, without looking for duplicates. A command may have several
// keys, but a key with the same modifiers should stand once per list, so check a new row against
// AddCommonRows as well as the list's own rows.
class Rows {
public:
    void Add(int32_t command, uint16_t key, uint8_t mods = kNone)
    {
        SCCommandShortcut s;
        s.command = command;
        // The stored code is the virtual key in its key-down form, not the bare key.
        s.keyCode = kKeyDownForm + key;
        s.ctrl = (mods & kCtrl) ? 1 : 0;
        s.alt = (mods & kAlt) ? 1 : 0;
        s.shift = (mods & kShift) ? 1 : 0;
        rows.push_back(s);
    }
    std::vector<SCCommandShortcut> rows;
};

// Virtual keys of digits and capital letters equal their ASCII codes. Letters must be given as
// capitals: 'a' is 0x61, which is keypad 1.
uint16_t Digit(int d)
{
    return uint16_t('0' + d);
}

// d must be 0 to 9; 10 would give 0x6A, the multiply key.
uint16_t Keypad(int d)
{
    return uint16_t(kVkKeypad0 + d);
}

// The rows both lists share.
void AddCommonRows(Rows& r, bool tablature)
{
    r.Add(10019, kVkPeriod);
    r.Add(10019, kVkDecimal);
    r.Add(10020, kVkPeriod, kShift);
    // With NumLock on, Windows reports Shift and the keypad period as Delete, so this key uses
    // Ctrl where the main period uses Shift.
    r.Add(10020, kVkDecimal, kCtrl);
    r.Add(10025, 'T');
    r.Add(10025, kVkDivide);
    r.Add(10026, 'T', kShift);
    r.Add(10026, kVkDivide, kCtrl);
    r.Add(10027, 'T', kCtrl | kShift);
    r.Add(10027, kVkDivide, kAlt);
    r.Add(10031, 'G', kAlt);
    r.Add(10032, 'G', kCtrl);
    r.Add(10033, kVkDelete);
    r.Add(10033, kVkBackspace, kShift);
    r.Add(10034, kVkDelete, kAlt);
    r.Add(10034, kVkBackspace, kAlt);
    r.Add(10044, 'R');
    r.Add(10045, 'R', kAlt);
    r.Add(10047, kVkUp, kAlt);
    r.Add(10048, kVkDown, kAlt);
    r.Add(10057, kVkEnter);
    // In tablature these two keys are taken: plain 0 is 10030 and plain keypad 0 is 14070.
    if (!tablature) {
        r.Add(10058, Digit(0));
        r.Add(10058, Keypad(0));
    }
    r.Add(10058, kVkEnter, kShift);
    r.Add(10058, kVkEnter, kAlt);
    r.Add(10058, kVkTab);
    r.Add(10059, kVkEnter, kCtrl);
    r.Add(10060, 'A', kCtrl);
    r.Add(10061, kVkBackspace);
    r.Add(10062, kVkUp, kCtrl);
    r.Add(10063, kVkDown, kCtrl);
    r.Add(10064, kVkRight);
    r.Add(10065, kVkLeft);
    r.Add(10066, kVkRight, kCtrl);
    r.Add(10067, kVkLeft, kCtrl);
    r.Add(10078, 'C', kAlt);
    r.Add(10078, 'C', kAlt | kShift);
    r.Add(10079, 'T', kAlt);
    r.Add(10079, 'T', kAlt | kShift);
    r.Add(10080, 'K', kAlt);
    r.Add(10080, 'K', kAlt | kShift);
    r.Add(10081, kVkUp);
    r.Add(10082, kVkDown);
    r.Add(10085, kVkMultiply);
    r.Add(10085, 'A', kAlt);
    r.Add(10085, 'A', kAlt | kShift);
    r.Add(10086, kVkMultiply, kCtrl);
    r.Add(10086, 'A', kCtrl | kAlt | kShift);
    r.Add(10087, 'X');
    r.Add(10087, 'X', kAlt);
    r.Add(10089, kVkGrave, kShift);
    r.Add(10089, 'R', kCtrl);
    r.Add(10092, 'F', kCtrl);
    r.Add(10093, 'F', kCtrl | kShift);
}

std::vector<SCCommandShortcut> OrdinaryRows()
{
    Rows r;
    // Durations: Alt and the digits or the keypad change the entry, the
    // keypad alone (or all three modifiers) chooses the palette value; 8 is
    // the double whole, 1 the 128th.
    for (int i = 0; i < 8; ++i) {
        // Odd numbers change the entry, even ones choose the palette value: 8 gives 10001 and
        // 10002, 1 gives 10015 and 10016.
        r.Add(10001 + 2 * i, Digit(8 - i), kAlt);
        r.Add(10001 + 2 * i, Keypad(8 - i), kAlt);
    }
    for (int i = 0; i < 8; ++i) {
        r.Add(10002 + 2 * i, Keypad(8 - i));
        r.Add(10002 + 2 * i, Digit(8 - i), kCtrl | kAlt | kShift);
    }
    r.Add(10017, kVkGrave, kAlt);
    r.Add(10017, Digit(0), kAlt);
    r.Add(10017, Keypad(0), kAlt);
    // No plain keypad row here, unlike the even commands above, because keypad 0 alone is bound to
    // 10058 by AddCommonRows.
    r.Add(10018, Digit(0), kCtrl | kAlt | kShift);
    r.Add(10021, kVkAdd);
    r.Add(10023, kVkSubtract);
    r.Add(10028, Digit(9));
    r.Add(10028, Keypad(9));
    r.Add(10029, Digit(9), kAlt);
    r.Add(10029, Keypad(9), kAlt);
    r.Add(10030, Digit(9), kCtrl);
    r.Add(10030, Keypad(9), kCtrl);
    r.Add(10051, kVkSlash);
    r.Add(10052, kVkSlash, kShift);
    r.Add(10053, 'H');
    r.Add(10054, 'L');
    r.Add(10055, 'L', kShift);
    r.Add(10056, kVkSlash, kAlt);
    // Runs from keypad 8 (10069) down to keypad 0 (10077); Ctrl with keypad 9 is already 10030.
    for (int i = 0; i < 9; ++i)
        r.Add(10069 + i, Keypad(8 - i), kCtrl);
    AddCommonRows(r, false);
    // Accidentals and the accidental display.
    r.Add(13001, kVkEquals);
    r.Add(13002, kVkEquals, kAlt);
    r.Add(13003, kVkMinus);
    r.Add(13004, kVkMinus, kAlt);
    r.Add(13005, 'N');
    r.Add(13006, 'N', kAlt);
    r.Add(13007, kVkEquals, kShift);
    r.Add(13008, kVkMinus, kShift);
    r.Add(13009, kVkMinus, kCtrl | kShift);
    r.Add(13010, 'P');
    // Note names: enter (plain) or add to the chord (Shift).
    static constexpr char kNames[7] = {'C', 'D', 'E', 'F', 'G', 'A', 'B'};
    for (int i = 0; i < 7; ++i)
        r.Add(13011 + i, uint16_t(kNames[i]));
    for (int i = 0; i < 7; ++i)
        r.Add(13018 + i, uint16_t(kNames[i]), kShift);
    r.Add(13050, kVkUp, kShift);
    r.Add(13051, kVkDown, kShift);
    r.Add(13052, kVkUp, kAlt | kShift);
    r.Add(13053, kVkDown, kAlt | kShift);
    r.Add(13056, kVkBackslash);
    r.Add(13056, 'E', kAlt);
    // Chord intervals: the digit names the interval above, Shift below.
    for (int i = 0; i < 8; ++i)
        r.Add(13060 + i, Digit(1 + i));
    // Plain 9 is taken by 10028, so the loop above stops at 8 (13067) and this one needs
    // modifiers.
    r.Add(13068, Digit(9), kCtrl | kShift);
    // Starts at 2, so Shift+2 is 13069 and Shift+9 is 13076; Shift+1 stays unbound.
    for (int i = 0; i < 8; ++i)
        r.Add(13069 + i, Digit(2 + i), kShift);
    return r.rows;
}

std::vector<SCCommandShortcut> TablatureRows()
{
    Rows r;
    // Durations need Ctrl and Alt here because the digits alone and with Alt are used by 14041 to
    // 14049 and 14100 to 14108.
    for (int i = 0; i < 8; ++i)
        r.Add(10001 + 2 * i, Digit(8 - i), kCtrl | kAlt);
    for (int i = 0; i < 8; ++i) {
        r.Add(10002 + 2 * i, Keypad(8 - i), kCtrl | kAlt);
        r.Add(10002 + 2 * i, Digit(8 - i), kCtrl | kAlt | kShift);
    }
    r.Add(10017, kVkGrave, kCtrl | kAlt);
    r.Add(10021, kVkAdd);
    r.Add(10021, kVkEquals);
    r.Add(10023, kVkSubtract);
    r.Add(10023, kVkMinus);
    r.Add(10028, Digit(0), kAlt);
    r.Add(10028, Digit(9), kCtrl | kAlt);
    r.Add(10028, Keypad(9), kCtrl | kAlt);
    r.Add(10029, Digit(0), kShift);
    r.Add(10030, Keypad(0), kCtrl | kAlt);
    r.Add(10030, Digit(0));
    // Plain H is a fret letter in this list, hence Ctrl.
    r.Add(10053, 'H', kCtrl);
    AddCommonRows(r, true);
    // Frets: typed on the keypad, the digits with modifiers or the letters
    // (A is fret 0; there is no J).
    for (int f = 0; f < 10; ++f)
        r.Add(14001 + f, Keypad(f), kAlt);
    for (int f = 0; f < 10; ++f)
        r.Add(14001 + f, Digit(f), kCtrl | kShift);
    // Starts at 1 because plain 0 is bound to 10030 above.
    for (int s = 1; s <= 9; ++s)
        r.Add(14040 + s, Digit(s));
    for (int f = 0; f < 10; ++f)
        r.Add(14070 + f, Keypad(f));
    // Continues the numbering of the plain keypad by ten: Ctrl with keypad 2 gives 14082, the same
    // command as the letter N.
    for (int f = 0; f < 10; ++f)
        r.Add(14080 + f, Keypad(f), kCtrl);
    static constexpr char kFretLetters[16] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H',
                                              'I', 'K', 'L', 'M', 'N', 'O', 'P', 'Q'};
    for (int f = 0; f < 16; ++f)
        r.Add(14070 + f, uint16_t(kFretLetters[f]));
    for (int s = 1; s <= 9; ++s)
        r.Add(14099 + s, Digit(s), kAlt);
    return r.rows;
}

}  // namespace

std::vector<SCCommandShortcut> SimpleDefaultShortcuts(int kind)
{
    if (kind == kSimpleShortcutsOrdinary)
        return OrdinaryRows();
    if (kind == kSimpleShortcutsTablature)
        return TablatureRows();
    // An unknown kind gets an empty list, not an error.
    return {};
}

// keyCode must already be in the key-down form that Rows::Add stores, since nothing is added to it
// here. The tablature flag picks which of the two lists is searched.
int32_t SimpleShortcutCommand(uint32_t keyCode, bool ctrl, bool alt, bool shift, bool tablature)
{
    SCCommandTable& table = GlobalShortcutTable();
    if (!table.loaded)
        LoadShortcutTable(table, 1, true, nullptr);
    SCCommandShortcut key;
    key.keyCode = keyCode;
    key.ctrl = ctrl ? 1 : 0;
    key.alt = alt ? 1 : 0;
    key.shift = shift ? 1 : 0;
    // The key is passed by pointer because a match delivers its command number in the same record.
    if (!FindKeyboardShortcut(table, &key, tablature ? kSimpleShortcutsTablature : kSimpleShortcutsOrdinary))
        return 0;
    return key.command;
}
