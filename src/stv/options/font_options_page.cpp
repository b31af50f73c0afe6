/*
 * Edits the default fonts in the snapshot block the option pages share, so the document keeps its
 * old fonts until OnOK stores the whole block inside one undo edit. The kGroups table turns a
 * group's combo choice into a font record index, and that index serves both the description shown
 * and the font dialog. The combo choices sit in a process-wide array that outlives the page.
 * ChangeMusicFont does not use the snapshot: it reads its own copy of the options, changes entry
 * 0, stores it and updates the views.
 */
#include "stv/options/font_options_page.h"

#include <cstring>

#include "stv/ui/document_views.h"
#include "stv/ui/font_dialog_fields.h"
#include "velmar/chords/fret_glyph_library.h"
#include "velmar/datacheck/font_table_upkeep.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/document_options.h"
#include "velmar/options/smart_shape_option_tables.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/font_table.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCFontOptionsPage, SCStvOptionPropertyPage)

namespace {

struct FontGroup {
    int combo;
    int list;
    int description;
    int button;
    // Does not own its elements. The lists in kGroups stay valid because that array has static
    // storage; a FontGroup built as a temporary would leave this member dangling.
    std::initializer_list<int32_t> records;
};

// The order of the records must follow the order of the strings in the group's list, since the
// combo item number is the only link between them. Record 0, the music font, belongs to no group
// and is shown by itself.
const FontGroup kGroups[kFontGroups] = {
    {kFontGroup1Combo, 1053, kFontGroup1Description, kFontGroup1Button, {9, 10, 11}},
    {kFontGroup2Combo, 1043, kFontGroup2Description, kFontGroup2Button, {16, 6, 8, 30, 31, 32, 33, 39, 40, 41, 42}},
    {kFontGroup3Combo, 1054, kFontGroup3Description, kFontGroup3Button,
     {24, 25, 19, 18, 22, 2, 1, 3, 43, 26, 44, 20, 21, 23, 12, 7, 28, 27}},
    {kFontGroup4Combo, 1092, kFontGroup4Description, kFontGroup4Button, {4, 14, 5, 17}},
};

// Counted from 1, like the combo items.
int g_remembered[kFontGroups] = {1, 1, 1, 1};

bool SameFont(const FONTSPEC& a, const FONTSPEC& b)
{
    return a.fontId == b.fontId && a.size == b.size && a.effects == b.effects;
}

int GroupOfButton(int item)
{
    for (int g = 0; g < kFontGroups; ++g)
        if (kGroups[g].button == item)
            return g;
    return -1;
}

}  // namespace

// Group 3, item 2 gives record 14; item 5 gives -1 because that group has four records. An item
// below 1, such as an empty selection, gives -1 as well.
int32_t FontRecordOfGroupItem(int group, int item)
{
    if (group < 0 || group >= kFontGroups || item < 1 || size_t(item) > kGroups[group].records.size())
        return -1;
    return kGroups[group].records.begin()[item - 1];
}

int SCFontOptionsPage::RememberedItem(int group) { return group >= 0 && group < kFontGroups ? g_remembered[group] : 1; }

void SCFontOptionsPage::SetRememberedItem(int group, int item)
{
    if (group >= 0 && group < kFontGroups)
        g_remembered[group] = item;
}

SCFontOptionsPage::SCFontOptionsPage() : SCStvOptionPropertyPage(kFontOptionsPageTemplate, 0) { LoadFromOptions(); }

void SCFontOptionsPage::LoadFromOptions()
{
    // Without a snapshot there is nothing to fill, and the other methods then do nothing with the
    // fonts either. The constructor comes through here too, so a new page starts from the stored
    // options.
    if (SmartShapeOptionTables* block = GetOptionPageSnapshot())
        GetSmartShapeOptions(block);
}

BOOL SCFontOptionsPage::OnSetActive()
{
    m_initialised = 0;
    for (int g = 0; g < kFontGroups; ++g) {
        FillComboFromResource(m_hWnd, kGroups[g].combo, kGroups[g].list);
        // Selecting must come before RefreshDescriptions, which reads the combos back into
        // g_remembered; otherwise the remembered items would be overwritten.
        SetComboSel(m_hWnd, kGroups[g].combo, g_remembered[g]);
    }
    RefreshDescriptions();
    m_initialised = 1;
    // Goes straight to SCStvPropertyPage, past the direct base class.
    return SCStvPropertyPage::OnSetActive();
}

void SCFontOptionsPage::RefreshDescriptions()
{
    const SmartShapeOptionTables* block = GetOptionPageSnapshot();
    if (!block)
        return;
    for (int g = 0; g < kFontGroups; ++g) {
        // This is also where a new choice is remembered, since each CBN_SELCHANGE ends up here.
        g_remembered[g] = GetComboSel(m_hWnd, kGroups[g].combo);
        const int32_t record = FontRecordOfGroupItem(g, g_remembered[g]);
        if (record >= 0)
            SetDlgItemFontDescription(m_hWnd, kGroups[g].description, block->fonts[record], true, true);
        else
            SetDlgItemTextA(m_hWnd, kGroups[g].description, "");
    }
    SetDlgItemFontDescription(m_hWnd, kMusicFontDescription, block->fonts[0], true, true);
}

void SCFontOptionsPage::ChangeFontOfGroup(int group)
{
    SmartShapeOptionTables* block = GetOptionPageSnapshot();
    // The group indexes kGroups unchecked, so callers must pass a valid one; WindowProc does so by
    // testing for -1 first.
    const int32_t record = FontRecordOfGroupItem(group, GetComboSel(m_hWnd, kGroups[group].combo));
    if (!block || record < 0)
        return;
    FONTSPEC& font = block->fonts[record];
    // The dialog works on copies, so cancelling leaves the snapshot as it was.
    int16_t id = font.fontId;
    int16_t size = font.size;
    uint16_t effects = font.effects;
    if (!RunFontDialogFields(m_hWnd, &id, &size, &effects, 0, 0))
        return;
    // Confirming the dialog with the same font does not mark the page as changed.
    if (id == font.fontId && size == font.size && effects == font.effects)
        return;
    font.fontId = id;
    font.size = size;
    font.effects = effects;
    MarkChanged();
    RefreshDescriptions();
}

LRESULT SCFontOptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        const int item = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (code == CBN_SELCHANGE) {
            RefreshDescriptions();
            return 0;
        }
        const int group = GroupOfButton(item);
        if (code == BN_CLICKED && group >= 0) {
            ChangeFontOfGroup(group);
            return 0;
        }
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}

void SCFontOptionsPage::OnOK()
{
    const SmartShapeOptionTables* block = GetOptionPageSnapshot();
    if (m_changed && block) {
        SaveDocumentOptions();
        StartUndoEdit(kFontOptionsPageUndo, 0, 0, nullptr, 0, nullptr);
        // Compared before SetSmartShapeOptions, because the test needs the fonts as they were
        // before this block is stored.
        const bool fretboardFontChanged = !SameFont(block->fonts[kFretboardFontEntry], DefaultFonts[kFretboardFontEntry]);
        SetSmartShapeOptions(block);
        // The chord-type glyphs follow the fretboard font.
        if (fretboardFontChanged)
            BuildDefaultFretGlyphs();
        SaveDocumentOptions();
        EndUndoEdit(1, 0);
        SetModified(FALSE);
        m_changed = 0;
    }
    SCStvPropertyPage::OnOK();
}

bool ChangeMusicFont()
{
    SmartShapeOptionTables block;
    GetSmartShapeOptions(&block);
    FONTSPEC font = block.fonts[0];
    const FONTSPEC before = font;
    // Cancelling and confirming an unchanged font both return false, before any undo edit is
    // opened.
    if (!RunFontDialogFontSpec(nullptr, &font, 0, 0) || SameFont(font, before))
        return false;
    FONTINFO info{};
    char chosen[128] = {};
    LoadFontInfoAndName(&info, font.fontId, chosen, int32_t(sizeof chosen));
    if (!IsKnownSymbolFont(chosen)) {
        SymbolFontWarningDlg warning;
        warning.DoModal();
    }
    // The rest of the block goes back as it was read above, so the store changes the music font
    // alone.
    block.fonts[0] = font;
    SaveDocumentOptions();
    StartUndoEdit(kMusicFontChangeUndo, 0, 0, nullptr, 0, nullptr);
    SetSmartShapeOptions(&block);
    SaveDocumentOptions();
    EndUndoEdit(1, 0);
    UpdateDocumentViews(0);
    return true;
}
