/*
 * Shows the document's stem settings on a page and carries edits back through one working copy,
 * m_block. LoadFromOptions fills the block from the option globals, FillControls and ReadControls
 * move it to and from the controls, and StoreToOptions writes it to the globals and option words.
 * Nothing reaches the document from a field until StoreToOptions runs. The stem-connection grid is
 * the exception: it is opened straight from the button and reports back only whether its table
 * changed.
 */
#include "stv/options/stem_options_page.h"

#include "stv/dialogs/stem_connection_grid.h"
#include "stv/options/option_record_words.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/options/option_storage_forms.h"
#include "velmar/options/stem_beam_options.h"

IMPLEMENT_DYNCREATE(SCStemOptionsPage, SCStvOptionPropertyPage)

namespace {

constexpr int32_t kStemFieldUnit = 0;
// The bit of the beaming word the page's check box shows inverted.
constexpr uint16_t kStemFlagBit = 0x0004;
// The options only loaded so far are written back into their words here.
constexpr OptionWordAt kStemletWord{17, 0, 2};
// The line width and the lift each take two neighbouring words, high half first, and are stored
// through StoreOptionPair.
constexpr OptionWordAt kLineWidthHigh{78, 0, 4};
constexpr OptionWordAt kLineWidthLow{78, 0, 5};
constexpr OptionWordAt kLiftHigh{79, 0, 0};
constexpr OptionWordAt kLiftLow{79, 0, 1};
constexpr OptionWordAt kStemLengthWord{34, 0, 4};
constexpr OptionWordAt kShortStemLengthWord{34, 0, 5};
constexpr OptionWordAt kReversedAllowanceWord{35, 0, 2};
constexpr OptionWordAt kConnectionsWord{45, 0, 5};

// Splits one 32-bit value over two option words. Both halves are written even when the value would
// fit in 16 bits, as the line width does, so the high word can't keep a part of an older value.
void StoreOptionPair(OptionWordAt high, OptionWordAt low, int32_t value)
{
    int16_t words[2] = {};
    PutOptionPair(words, value);
    StoreOptionWord(high, words[0]);
    StoreOptionWord(low, words[1]);
}

}  // namespace

// Loading here gives m_block the document's values before any control exists. A virtual call in a
// constructor runs this class's own LoadFromOptions, not one of a derived class.
SCStemOptionsPage::SCStemOptionsPage() : SCStvOptionPropertyPage(kStemOptionsPageTemplate, 0) { LoadFromOptions(); }

void SCStemOptionsPage::LoadFromOptions()
{
    const StemBeamOptions& o = DocStemBeamOptions;
    m_block.length = o.stemLength;
    m_block.shortLength = o.shortStemLength;
    m_block.stemlet = DocEntryDrawOptions.restStemletLength;
    m_block.reversedAllowance = o.reversedStemAllowance;
    m_block.lineWidth = o.stemLineWidth;
    m_block.lift = DocEntryDrawOptions.defStemLift;
    // The block holds the inverse of the bit: a beaming word of 0x0004 gives flag 0, and a word of
    // 0 gives flag 1.
    m_block.flag = (o.beamingFlags & kStemFlagBit) == 0 ? 1 : 0;
    m_block.connections = GetMusicCharsPrefs().stemConnectionsOn;
}

// The calls differ by unit: line width and lift are in 1/64 VVPU and go through the Fixed forms,
// the others through the plain one. A line width of 224 thus stands for 3.5 VVPU. ReadControls has
// to use the matching form for each field, or a value would change scale on its way through the
// page.
void SCStemOptionsPage::FillControls()
{
    SetItemMeasurementShort(kStemLengthField, m_block.length, kStemFieldUnit);
    SetItemMeasurementShort(kStemShortLengthField, m_block.shortLength, kStemFieldUnit);
    SetItemMeasurementShort(kStemStemletField, m_block.stemlet, kStemFieldUnit);
    SetItemMeasurementShort(kStemReversedAllowanceField, m_block.reversedAllowance, kStemFieldUnit);
    SetItemMeasurementFixedShort(kStemLineWidthField, m_block.lineWidth, kStemFieldUnit);
    SetItemMeasurementFixed(kStemLiftField, m_block.lift, kStemFieldUnit);
    SetItemCheck(kStemFlagCheck, m_block.flag != 0);
    SetItemCheck(kStemConnectionsCheck, m_block.connections != 0);
}

void SCStemOptionsPage::ReadControls()
{
    m_block.length = GetItemMeasurementShort(kStemLengthField, kStemFieldUnit);
    m_block.shortLength = GetItemMeasurementShort(kStemShortLengthField, kStemFieldUnit);
    m_block.stemlet = GetItemMeasurementShort(kStemStemletField, kStemFieldUnit);
    m_block.reversedAllowance = GetItemMeasurementShort(kStemReversedAllowanceField, kStemFieldUnit);
    m_block.lineWidth = GetItemMeasurementFixedShort(kStemLineWidthField, kStemFieldUnit);
    m_block.lift = GetItemMeasurementFixed(kStemLiftField, kStemFieldUnit);
    m_block.flag = IsItemChecked(kStemFlagCheck) ? 1 : 0;
    m_block.connections = IsItemChecked(kStemConnectionsCheck) ? 1 : 0;
}

void SCStemOptionsPage::StoreToOptions()
{
    StemBeamOptions& o = DocStemBeamOptions;
    o.stemLength = m_block.length;
    StoreOptionWord(kStemLengthWord, m_block.length);
    o.shortStemLength = m_block.shortLength;
    StoreOptionWord(kShortStemLengthWord, m_block.shortLength);
    DocEntryDrawOptions.restStemletLength = m_block.stemlet;
    StoreOptionWord(kStemletWord, m_block.stemlet);
    o.reversedStemAllowance = m_block.reversedAllowance;
    StoreOptionWord(kReversedAllowanceWord, m_block.reversedAllowance);
    o.stemLineWidth = m_block.lineWidth;
    StoreOptionPair(kLineWidthHigh, kLineWidthLow, m_block.lineWidth);
    DocEntryDrawOptions.defStemLift = m_block.lift;
    StoreOptionPair(kLiftHigh, kLiftLow, m_block.lift);
    // Only the one bit changes, the rest of the beaming word stays. With flag 1 a word of 0x0007
    // becomes 0x0003; with flag 0 it remains 0x0007.
    o.beamingFlags = uint16_t(m_block.flag ? o.beamingFlags & ~kStemFlagBit : o.beamingFlags | kStemFlagBit);
    GetMusicCharsPrefs().stemConnectionsOn = m_block.connections;
    StoreOptionWord(kConnectionsWord, m_block.connections);
}

void SCStemOptionsPage::EditStemConnections()
{
    // Taken from the check box rather than m_block, which doesn't yet know of a click made since
    // the controls were last read.
    const bool connectionsOn = IsItemChecked(kStemConnectionsCheck);
    SelectionDialogItem item{0, kStemConnectionItemKind};
    bool tableChanged = false;
    DoStemConnectionSelectDialog(m_hWnd, &item, &tableChanged, true);
    // A table just edited is meant to be used: the page turns the switch on.
    if (tableChanged && !connectionsOn) {
        // Setting a check box from code sends no click notification, so the page has to be marked
        // as changed by hand. If the switch was already on, nothing on the page differs and no
        // mark is made.
        SetItemCheck(kStemConnectionsCheck, true);
        MarkChanged();
    }
}

LRESULT SCStemOptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kStemConnectionsButton && HIWORD(wParam) == BN_CLICKED) {
        EditStemConnections();
        return 0;
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}
