/*
 * Carries the grace note settings between the document options and the page's fields by way of
 * m_block. Size, slash width and the slash switch exist twice, as live draw options and as option
 * words, so StoreToOptions writes both to keep them equal; the other three are loaded from and
 * stored to words alone. The duration button changes only the text of its field, and the value
 * enters the block when ReadControls reads that field.
 */
#include "stv/options/grace_note_page.h"

#include "stv/dialogs/duration_dialog.h"
#include "stv/options/option_record_words.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/options/entry_draw_options.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCGraceNoteOptionsPage, SCStvOptionPropertyPage)

namespace {

constexpr int32_t kGraceFieldUnit = 0;
constexpr OptionWordAt kGraceSizeWord{37, 0, 0};
constexpr OptionWordAt kGracePercentWord{28, 0, 2};
constexpr OptionWordAt kGraceDistanceWord{41, 0, 5};
// The slash width is a 32-bit value: high word, then low word.
constexpr OptionWordAt kGraceSlashWidthHigh{78, 0, 0};
constexpr OptionWordAt kGraceSlashWidthLow{78, 0, 1};
constexpr OptionWordAt kGraceSlashedWord{58, 0, 4};
constexpr OptionWordAt kGraceDurationWord{41, 0, 4};

}  // namespace

SCGraceNoteOptionsPage::SCGraceNoteOptionsPage() : SCStvOptionPropertyPage(kGraceNotePageTemplate, 0)
{
    LoadFromOptions();
}

void SCGraceNoteOptionsPage::LoadFromOptions()
{
    const EntryDrawOptions& o = DocEntryDrawOptions;
    m_block.size = o.graceNoteSize;
    m_block.percent = LoadOptionWord(kGracePercentWord);
    m_block.distance = LoadOptionWord(kGraceDistanceWord);
    m_block.slashWidth = o.graceSlashWidth;
    m_block.slashed = o.slashGraceNotes;
    m_block.duration = LoadOptionWord(kGraceDurationWord);
}

void SCGraceNoteOptionsPage::FillControls()
{
    SetItemShort(kGraceNoteSizeField, m_block.size);
    SetItemShort(kGraceNotePercentField, m_block.percent);
    SetItemMeasurementShort(kGraceNoteDistanceField, m_block.distance, kGraceFieldUnit);
    // The slash width is held in 1/64 VVPU and the distance in whole VVPU, hence the Fixed call
    // here. ReadControls must use the matching call for each field, or the value would change
    // scale on every pass.
    SetItemMeasurementFixedShort(kGraceNoteSlashWidthField, m_block.slashWidth, kGraceFieldUnit);
    SetItemCheck(kGraceNoteSlashCheck, m_block.slashed != 0);
    SetItemShort(kGraceNoteDurationField, m_block.duration);
}

void SCGraceNoteOptionsPage::ReadControls()
{
    m_block.size = GetItemShort(kGraceNoteSizeField);
    m_block.percent = GetItemShort(kGraceNotePercentField);
    m_block.distance = GetItemMeasurementShort(kGraceNoteDistanceField, kGraceFieldUnit);
    m_block.slashWidth = GetItemMeasurementFixedShort(kGraceNoteSlashWidthField, kGraceFieldUnit);
    m_block.slashed = IsItemChecked(kGraceNoteSlashCheck) ? 1 : 0;
    m_block.duration = GetItemShort(kGraceNoteDurationField);
}

void SCGraceNoteOptionsPage::StoreToOptions()
{
    EntryDrawOptions& o = DocEntryDrawOptions;
    o.graceNoteSize = m_block.size;
    StoreOptionWord(kGraceSizeWord, m_block.size);
    StoreOptionWord(kGracePercentWord, m_block.percent);
    StoreOptionWord(kGraceDistanceWord, m_block.distance);
    o.graceSlashWidth = m_block.slashWidth;
    // The block holds 16 bits, so the high word is only the sign carried on. A width of -3 is
    // stored as 0xFFFF and 0xFFFD, which together make -3 in 32 bits; 192 is stored as 0 and 192.
    StoreOptionWord(kGraceSlashWidthHigh, int16_t(m_block.slashWidth < 0 ? -1 : 0));
    StoreOptionWord(kGraceSlashWidthLow, m_block.slashWidth);
    o.slashGraceNotes = m_block.slashed;
    StoreOptionWord(kGraceSlashedWord, m_block.slashed);
    StoreOptionWord(kGraceDurationWord, m_block.duration);
}

void SCGraceNoteOptionsPage::ChooseDuration()
{
    const int32_t shown = GetItemLong(kGraceNoteDurationField);
    const int32_t chosen = DoDurationDialog(m_hWnd, shown);
    // A result of 0 leaves the field, its selection and the changed mark alone.
    if (chosen == 0)
        return;
    // Choosing the value already shown does not mark the page as changed, but the text is still
    // selected below.
    if (chosen != shown) {
        SetItemLong(kGraceNoteDurationField, chosen);
        MarkChanged();
    }
    // The whole value selected, ready to be typed over.
    SelectDlgItemText(m_hWnd, kGraceNoteDurationField, 0, 32767);
}

LRESULT SCGraceNoteOptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kGraceNoteDurationButton && HIWORD(wParam) == BN_CLICKED) {
        ChooseDuration();
        return 0;
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}
