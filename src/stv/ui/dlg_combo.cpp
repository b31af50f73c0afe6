/*
 * Wraps a combo box of a dialog, filled with font families, font sizes or a resource list. The
 * control's handle is not kept: it is looked up again from the dialog and item id at each use, so
 * a missing control has to be allowed for. Positions count from 1 with 0 for none, while the combo
 * messages count from 0, hence the steps of one between them.
 */
#include "stv/ui/dlg_combo.h"

#include <cstring>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <strings.h>

#include "velmar/dialogs/dialog_items.h"
#include "stv/ui/font_dialog_fields.h"
#include "velmar/records/font_table.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// Ignores case, so "Arial" and "ARIAL" make one entry, spelled as first inserted.
struct DlgComboCaseBlindLess {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};
using DlgComboFamilySet = std::set<std::string, DlgComboCaseBlindLess>;

// Names that begin with @ are the vertical forms of a font and are left out. The result 1 keeps
// the enumeration going.
int CALLBACK DlgComboCollectFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data)
{
    if (font && font->lfFaceName[0] != '\0' && font->lfFaceName[0] != '@')
        reinterpret_cast<DlgComboFamilySet*>(data)->insert(font->lfFaceName);
    return 1;
}

}  // namespace

// Resource 0 leaves the items as they are; AttachFontFamilies uses this and fills the box itself.
void DlgCombo::Attach(HWND dialog, int item, int resourceId)
{
    m_dialog = dialog;
    m_item = item;
    m_fontFamilies = false;
    if (resourceId != 0)
        FillComboFromResource(dialog, item, resourceId);
}

void DlgCombo::AttachFontFamilies(HWND dialog, int item)
{
    Attach(dialog, item, 0);
    Clear();
    DlgComboFamilySet families;
    if (HDC dc = GetDC(nullptr)) {
        // With this character set and an empty face name the fonts of all character sets are
        // reported, often a family more than once; the set drops the repeats.
        LOGFONTA query{};
        query.lfCharSet = DEFAULT_CHARSET;
        EnumFontFamiliesExA(dc, &query, DlgComboCollectFamily, reinterpret_cast<LPARAM>(&families), 0);
        ReleaseDC(nullptr, dc);
    }
    // A document font that is not installed can still be chosen again.
    for (int16_t font = 0, last = GetHighestFontNum(); font <= last && font >= 0; ++font) {
        // The font >= 0 test ends the loop if the number wraps past 32767.
        char name[LF_FACESIZE + 1] = "";
        if (FontNumToName(font, name, int32_t(sizeof name), nullptr) && name[0] != '\0')
            families.insert(name);
    }
    for (const std::string& family : families)
        AddItem(family.c_str());
    // Set last because Attach clears the flag.
    m_fontFamilies = true;
}

void DlgCombo::AttachFontSizes(HWND dialog, int item)
{
    Attach(dialog, item, kStandardFontSizeList);
}

HWND DlgCombo::GetCombo() const
{
    return m_dialog ? GetDlgItem(m_dialog, m_item) : nullptr;
}

void DlgCombo::Clear()
{
    if (HWND combo = GetCombo())
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
}

int DlgCombo::GetCount() const
{
    HWND combo = GetCombo();
    const LRESULT count = combo ? SendMessageA(combo, CB_GETCOUNT, 0, 0) : 0;
    return count > 0 ? int(count) : 0;
}

int DlgCombo::AddItem(const char* text)
{
    HWND combo = GetCombo();
    if (!combo)
        return 0;
    // Inserting at -1 appends without sorting, so the order of the calls is kept. Errors are
    // negative and become 0; index 0 becomes position 1.
    const LRESULT index = SendMessageA(combo, CB_INSERTSTRING, WPARAM(-1), LPARAM(text ? text : ""));
    return index < 0 ? 0 : int(index) + 1;
}

int DlgCombo::GetSel() const
{
    return m_dialog ? GetComboSel(m_dialog, m_item) : 0;
}

void DlgCombo::SetSel(int position)
{
    if (m_dialog)
        SetComboSel(m_dialog, m_item, position);
}

int16_t DlgCombo::GetSelFontNumber() const
{
    HWND combo = GetCombo();
    const int position = GetSel();
    if (!combo || position < 1)
        return -1;
    char name[256] = "";
    if (SendMessageA(combo, CB_GETLBTEXT, WPARAM(position - 1), LPARAM(name)) <= 0)
        return -1;
    return FontNameToNum(name, 0);
}

bool DlgCombo::SelectFontNumber(int16_t font)
{
    HWND combo = GetCombo();
    char name[97] = "";
    if (!combo || !FontNumToName(font, name, int32_t(sizeof name), nullptr) || name[0] == '\0')
        return false;
    // Every item is compared exactly, the last one too, so that the last
    // family of the list is found instead of being added a second time.
    const int count = GetCount();
    for (int index = 0; index < count; ++index) {
        const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(index), 0);
        // The buffer holds 96 characters and the terminator; a longer item could not equal the
        // name anyway.
        if (length < 0 || size_t(length) >= sizeof name)
            continue;
        char text[sizeof name] = "";
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(index), LPARAM(text));
        if (std::strcmp(text, name) == 0) {
            SendMessageA(combo, CB_SETCURSEL, WPARAM(index), 0);
            return true;
        }
    }
    if (font > 0)
        SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(name));
    return false;
}

bool DlgCombo::SelectNumberText(int32_t number)
{
    return m_dialog && SelectComboItemByNumber(m_dialog, m_item, number, false);
}

bool DlgCombo::SelectSizeNumber(int16_t size)
{
    HWND combo = GetCombo();
    const int count = GetCount();
    if (!combo || count < 1)
        return false;
    // The last item stands for other sizes: it is never read as a size, and
    // it is what a size outside the list selects.
    int found = count;
    // With the items 8, 10, 12 and Other, size 10 selects position 2 and gives true; size 11
    // selects position 4 and gives false.
    for (int position = 1; position < count; ++position) {
        char text[16] = "";
        const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(position - 1), 0);
        if (length < 0 || length >= LRESULT(sizeof text))
            continue;
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(position - 1), LPARAM(text));
        if (std::atoi(text) == size)
            found = position;
    }
    SetSel(found);
    return found < count;
}

// Returns 0 when nothing is chosen or the font dialog is not accepted. A listed size leaves
// fixedSize alone; it changes only once the dialog succeeds.
int16_t DlgCombo::GetSelSize(bool& fixedSize, int16_t current)
{
    const int position = GetSel();
    if (position < 1)
        return 0;
    if (position < GetCount()) {
        const int32_t size = GetComboNumber(GetDialog(), GetItemId());
        // Keeps the number in the range of int16_t, so 40000 becomes 32767 instead of a negative
        // size.
        return int16_t(std::clamp<int32_t>(size, 0, 0x7FFF));
    }
    // "Other": the font dialog stands in as the size dialog; its fixed-size
    // effect is the flag.
    int16_t fontId = 0;
    int16_t size = current;
    uint16_t effects = fixedSize ? 0x40 : 0;
    if (!RunFontDialogFields(GetDialog(), &fontId, &size, &effects, 0, 0))
        return 0;
    fixedSize = (effects & 0x40) != 0;
    return size;
}
