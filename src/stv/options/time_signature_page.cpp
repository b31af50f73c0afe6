/*
 * Carries the time-signature options between the program's option variables and a dialog page,
 * through a copy held in the page's members. The constructor loads that copy, FillControls shows
 * it, ReadControls takes it back from the items and StoreToOptions writes it out. Both columns run
 * through the same loops: set 0 for the score and set 1 for the parts pick field ids, fonts and
 * variables from parallel tables. The plus sign has a button but no field, so a picked one stays
 * in the page's copy until it is stored.
 */
#include "stv/options/time_signature_page.h"

#include "stv/options/option_page_characters.h"
#include "velmar/options/time_sig_options.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCTimeSignature, SCStvOptionPropertyPage)

namespace {

constexpr int32_t kTimeSigFieldUnit = 0;

// The fonts of the symbol buttons: the numbers' fonts for the symbols, the
// plus signs' fonts for the plus sign, the score's then the parts'.
constexpr int32_t kSymbolFonts[2] = {3, 43};
constexpr int32_t kPlusFonts[2] = {26, 44};

// The distance fields of each set, distance 1 to 5.
constexpr int kDistanceFields[2][5] = {
    {63407, 63408, 63409, 63410, 63411},
    {kTimeSigPartDistance1, kTimeSigPartDistance2, 50032, 50033, 50034},
};
constexpr int kCommonFields[2] = {kTimeSigCommonChar, kTimeSigPartCommonChar};
constexpr int kCutFields[2] = {kTimeSigCutChar, kTimeSigPartCutChar};

// Returns a reference to the live options, so StoreToOptions changes them directly by assigning
// through it.
TimeSigOptions& SetOptions(int set) { return set == 0 ? ScoreTimeSigOptions : PartTimeSigOptions; }

// The options behind distances 3 to 5 of each set.
int16_t* const kFurtherDistances[2][3] = {
    {&TimeSigOption81b, &TimeSigOption81a, &TimeSigOption32f},
    {&TimeSigOption32i, &TimeSigOption32h, &TimeSigOption32g},
};

}  // namespace

SCTimeSignature::SCTimeSignature() : SCStvOptionPropertyPage(kTimeSignaturePageTemplate, 0) { LoadFromOptions(); }

void SCTimeSignature::LoadFromOptions()
{
    m_abbreviateCommon = AbbreviateCommonTime ? 1 : 0;
    m_abbreviateCut = AbbreviateCutTime ? 1 : 0;
    m_courtesy = CourtesyTimeSig;
    m_number = TimeSigOption37b;
    for (int set = 0; set < 2; ++set) {
        const TimeSigOptions& options = SetOptions(set);
        Set& page = m_sets[set];
        page.commonChar = options.timeSymCommon;
        page.cutChar = options.timeSymCut;
        page.distances[0] = options.timeSpaceAfter;
        page.distances[1] = options.timeSpaceBefore;
        // Distances 3 to 5 lie outside TimeSigOptions and are reached by pointer: for set 1, d = 2
        // copies TimeSigOption32g to distances[4].
        for (int d = 0; d < 3; ++d)
            page.distances[2 + d] = *kFurtherDistances[set][d];
        // Only the low byte is kept, so 0x012B would load as 0x2B, which is 43. StoreToOptions
        // later writes the whole word back with a high byte of zero.
        page.plusChar = uint8_t(options.symPlusForTimeSig & 0xFF);
    }
}

BOOL SCTimeSignature::OnInitDialog()
{
    const BOOL result = SCStvOptionPropertyPage::OnInitDialog();
    // The character fields show music characters: each keeps a font of its
    // own, which goes with the page.
    const int fields[4] = {kTimeSigCommonChar, kTimeSigCutChar, kTimeSigPartCommonChar, kTimeSigPartCutChar};
    for (int i = 0; i < 4; ++i)
        m_fieldFonts[i].Create(m_hWnd, fields[i]);
    return result;
}

void SCTimeSignature::FillControls()
{
    SetItemCheck(kTimeSigAbbreviateCommon, m_abbreviateCommon != 0);
    SetItemCheck(kTimeSigAbbreviateCut, m_abbreviateCut != 0);
    SetItemCheck(kTimeSigCourtesy, m_courtesy != 0);
    for (int set = 0; set < 2; ++set) {
        // The field takes a single byte, so only the low byte of the 16-bit code gets there: 300
        // would show as 44.
        SetItemCharByte(kCommonFields[set], uint8_t(m_sets[set].commonChar));
        SetItemCharByte(kCutFields[set], uint8_t(m_sets[set].cutChar));
        // The ids have to come from the table, because the parts' ids do not run in order:
        // distance 1 is 50031 and distance 2 is 50030.
        for (int d = 0; d < 5; ++d)
            SetItemMeasurementShort(kDistanceFields[set][d], m_sets[set].distances[d], kTimeSigFieldUnit);
    }
    SetItemShort(kTimeSigNumber, m_number);
}

// Leaves out the plus signs, as no item holds them; ChoosePlusCharacter has already put them in
// m_sets.
void SCTimeSignature::ReadControls()
{
    m_abbreviateCommon = IsItemChecked(kTimeSigAbbreviateCommon) ? 1 : 0;
    m_abbreviateCut = IsItemChecked(kTimeSigAbbreviateCut) ? 1 : 0;
    m_courtesy = IsItemChecked(kTimeSigCourtesy) ? 1 : 0;
    for (int set = 0; set < 2; ++set) {
        m_sets[set].commonChar = GetItemCharByte(kCommonFields[set]);
        m_sets[set].cutChar = GetItemCharByte(kCutFields[set]);
        for (int d = 0; d < 5; ++d)
            m_sets[set].distances[d] = GetItemMeasurementShort(kDistanceFields[set][d], kTimeSigFieldUnit);
    }
    m_number = GetItemShort(kTimeSigNumber);
}

// Writes the members as they stand and looks at no control, so typed values count only if
// ReadControls has run before.
void SCTimeSignature::StoreToOptions()
{
    AbbreviateCommonTime = m_abbreviateCommon != 0;
    AbbreviateCutTime = m_abbreviateCut != 0;
    CourtesyTimeSig = m_courtesy;
    TimeSigOption37b = m_number;
    for (int set = 0; set < 2; ++set) {
        TimeSigOptions& options = SetOptions(set);
        const Set& page = m_sets[set];
        options.timeSymCommon = page.commonChar;
        options.timeSymCut = page.cutChar;
        options.timeSpaceAfter = page.distances[0];
        options.timeSpaceBefore = page.distances[1];
        for (int d = 0; d < 3; ++d)
            *kFurtherDistances[set][d] = page.distances[2 + d];
        // A code above 127 stays that character: widened, not sign-extended.
        options.symPlusForTimeSig = page.plusChar;
    }
}

// Changes the field alone; the picked code reaches m_sets later, through ReadControls. When the
// chooser returns false, neither the field nor the change mark is touched. A successful choice
// marks the page even if the character is the same.
void SCTimeSignature::ChooseFieldCharacter(int field, int fontEntry)
{
    uint16_t character = GetItemCharByte(field);
    if (!ChooseOptionPageCharacter(m_hWnd, fontEntry, &character))
        return;
    SetItemCharByte(field, uint8_t(character));
    MarkChanged();
}

void SCTimeSignature::ChoosePlusCharacter(int set, int fontEntry)
{
    uint16_t character = m_sets[set].plusChar;
    if (!ChooseOptionPageCharacter(m_hWnd, fontEntry, &character))
        return;
    // The comparison is made after narrowing to a byte, so it judges exactly what will be kept,
    // and picking the same plus sign again does not mark the page.
    const uint8_t before = m_sets[set].plusChar;
    m_sets[set].plusChar = uint8_t(character);
    if (m_sets[set].plusChar != before)
        MarkChanged();
}

LRESULT SCTimeSignature::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kTimeSigCommonButton:
            ChooseFieldCharacter(kTimeSigCommonChar, kSymbolFonts[0]);
            return 0;
        case kTimeSigCutButton:
            ChooseFieldCharacter(kTimeSigCutChar, kSymbolFonts[0]);
            return 0;
        case kTimeSigPartCommonButton:
            ChooseFieldCharacter(kTimeSigPartCommonChar, kSymbolFonts[1]);
            return 0;
        case kTimeSigPartCutButton:
            ChooseFieldCharacter(kTimeSigPartCutChar, kSymbolFonts[1]);
            return 0;
        case kTimeSigPlusButton:
            ChoosePlusCharacter(0, kPlusFonts[0]);
            return 0;
        case kTimeSigPartPlusButton:
            ChoosePlusCharacter(1, kPlusFonts[1]);
            return 0;
        // Clicks on the other items, such as the check boxes, go on to the base class below.
        default:
            break;
        }
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}
