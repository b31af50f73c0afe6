/*
 * Keeps the drawing options of smart shapes in globals and moves them between memory and the
 * document's option records. A load replaces only values whose record is present, so a reset has
 * to come first if values of an earlier document must not remain. A save merges the values back
 * into records that partly belong to other option groups, and avoids creating shared records that
 * would hold only defaults. The Effective functions resolve a font of size 0 at the time of the
 * call.
 */
#include "velmar/options/smart_shape_draw_options.h"

#include "velmar/options/default_font_table.h"
#include "velmar/options/document_options.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/option_record_defaults.h"

#include <algorithm>
#include <initializer_list>

// These starting values repeat those of ResetSmartShapeDrawOptions; change a default in both
// places, and in the default lists of SaveSmartShapeDrawOptions where it appears there.
int32_t SlurTipWidth = 0;
int16_t HairpinDefaultOpening = 36;
int16_t HairpinLineWidth = 224;
int16_t SmartShapeHookLength = 12;
int16_t SmartShapeLineWidth = 224;
bool OctaveUseDigits = false;
int32_t SmartShapeDashLength = 18;
int32_t SmartShapeDashGap = 18;
bool SmartShapeFlag141d = true;
bool SmartShapeFlag141i = true;
uint16_t Octave8vaSymbol = 195;
uint16_t Octave8vbSymbol = 215;
uint16_t Octave15maSymbol = 219;
uint16_t Octave15mbSymbol = 96;
uint16_t TrillSymbol = 217;
uint16_t TrillWiggleSymbol = 126;
int16_t WordExtMinLength = 38;
int16_t WordExtLineWidth = 224;
bool ShowBendLabels = true;
bool FullBendAsText = true;
FONTSPEC TrillWiggleFont{0, 0, 0};
FONTSPEC BendFractionFont{0, 0, 0};
FONTSPEC BendNumberFont{0, 0, 0};
FONTSPEC BendTextFont{0, 0, 0};

namespace {

constexpr int16_t kDrawOptionDefaultHook = 12;
constexpr int32_t kDrawOptionMusicFontEntry = 0;
constexpr int32_t kDrawOptionShapeTextFontEntry = 8;

// Option records that carry the segment characters, the word-extension
// lengths and the bend-label switches among words of other option groups.
constexpr uint16_t kOctaveBassaCharTag = 25;     // word 5: 8vb, a stored 0 loads as 195
// Word 4 of this record is the cross-staff switch of the stem and beam options, so a save here
// must leave it alone.
constexpr uint16_t kOctaveAltaCharTag = 26;      // word 5: 8va
constexpr uint16_t kTrillAndQuindicesimaTag = 83;  // words 2-5: trill, wiggle, 15ma, 15mb
constexpr uint16_t kWordExtLengthTag = 71;       // word 2: minimum length
constexpr uint16_t kWordExtWidthTag = 81;        // word 5: line width
constexpr uint16_t kBendLabelTag = 111;          // incidence 1, words 2 and 3
constexpr int16_t kBendLabelIncident = 1;
constexpr uint16_t kOctaveBassaZeroChar = 195;

// A stored 0 character stands for the default of a new document.
uint16_t DrawOptionChar(int16_t stored, uint16_t zeroAs)
{
    return stored != 0 ? uint16_t(stored) : zeroAs;
}

// Rewrites words of one option record from `first` on, keeping the words
// that other option groups own. A record the document lacks is made only when
// a value differs from a new document's: saving an untouched document adds
// no records.
bool SaveDrawOptionWords(uint16_t tag, int16_t incidence, int first, std::initializer_list<int16_t> values,
                         std::initializer_list<int16_t> defaults)
{
    OptionWordsUpdate update(tag, incidence);
    // The four-iterator form also compares lengths, so a shorter default list counts as a
    // difference. With no record 25, an 8vb character of 215 returns true and writes nothing,
    // while 216 goes on to the store.
    if (!update.Existed() && std::equal(values.begin(), values.end(), defaults.begin(), defaults.end()))
        return true;
    int index = first;
    // `first` plus the number of values must not exceed 6: record 83 starts at word 2 with four
    // values and ends exactly at word 5.
    for (int16_t value : values)
        update.Words()[index++] = value;
    return update.Store();
}

// Each half passes through uint16_t so that a negative low word does not spread its sign into the
// high half: high 1 and low -31072 (0x86A0) give 0x000186A0, which is 100000.
int32_t DrawOptionJoin(int16_t high, int16_t low)
{
    return int32_t((uint32_t(uint16_t(high)) << 16) | uint16_t(low));
}

// The inverse of DrawOptionJoin. Working on the unsigned pattern keeps negative values intact: -1
// splits into -1 and -1 and joins to -1 again.
void DrawOptionSplit(int32_t value, int16_t* high, int16_t* low)
{
    *high = int16_t(uint16_t(uint32_t(value) >> 16));
    *low = int16_t(uint16_t(uint32_t(value) & 0xFFFF));
}

}  // namespace

void ResetSmartShapeDrawOptions()
{
    SlurTipWidth = 0;
    HairpinDefaultOpening = 36;
    HairpinLineWidth = 224;
    SmartShapeHookLength = kDrawOptionDefaultHook;
    SmartShapeLineWidth = 224;
    OctaveUseDigits = false;
    SmartShapeDashLength = 18;
    SmartShapeDashGap = 18;
    SmartShapeFlag141d = true;
    SmartShapeFlag141i = true;
    Octave8vaSymbol = 195;
    Octave8vbSymbol = 215;
    Octave15maSymbol = 219;
    Octave15mbSymbol = 96;
    TrillSymbol = 217;
    TrillWiggleSymbol = 126;
    WordExtMinLength = 38;
    WordExtLineWidth = 224;
    ShowBendLabels = true;
    FullBendAsText = true;
    TrillWiggleFont = FONTSPEC{0, 0, 0};
    BendFractionFont = FONTSPEC{0, 0, 0};
    BendNumberFont = FONTSPEC{0, 0, 0};
    BendTextFont = FONTSPEC{0, 0, 0};
}

FONTSPEC EffectiveTrillWiggleFont()
{
    // Only the size decides; a font with a size but other fields 0 is used as it is. The default
    // font is read on each call, so a change to it takes effect at once.
    return TrillWiggleFont.size != 0 ? TrillWiggleFont : DefaultFonts[kDrawOptionMusicFontEntry];
}

FONTSPEC EffectiveBendLabelFont(const FONTSPEC& font)
{
    return font.size != 0 ? font : DefaultFonts[kDrawOptionShapeTextFontEntry];
}

// Each group of assignments depends on its own successful read, which is what keeps the current
// values when a record is missing.
void LoadSmartShapeDrawOptions()
{
    int16_t words[6] = {};
    if (LoadOtherRecord(kSlurTipWidthTag, kOptionRecordCmper, 0, words, nullptr))
        SlurTipWidth = DrawOptionJoin(words[0], words[1]);
    int16_t line[6] = {};
    if (LoadOtherRecord(kSmartShapeLineOptionsTag, kSmartShapeLineCmper, 0, line, nullptr)) {
        HairpinDefaultOpening = line[0];
        // Must be set before the hairpin width, which falls back to it: with word 1 = 0 and word 4
        // = 128 both widths become 128. The next save then writes 128 into word 1, so the hairpin
        // no longer follows the line width.
        SmartShapeLineWidth = line[4];
        HairpinLineWidth = line[1] != 0 ? line[1] : SmartShapeLineWidth;
        SmartShapeHookLength = line[2] != 0 ? line[2] : kDrawOptionDefaultHook;
        SmartShapeFlag141d = line[3] != 0;
        OctaveUseDigits = line[5] != 0;
    }
    int16_t dash[6] = {};
    if (LoadOtherRecord(kSmartShapeLineOptionsTag, kSmartShapeDashCmper, 0, dash, nullptr)) {
        SmartShapeDashLength = DrawOptionJoin(dash[0], dash[1]);
        SmartShapeDashGap = DrawOptionJoin(dash[2], dash[3]);
        SmartShapeFlag141i = dash[4] != 0;
    }
    // One buffer serves all the reads below; words left from an earlier record are not used, since
    // each assignment waits for its own record.
    int16_t w[6] = {};
    if (LoadOtherRecord(kOctaveBassaCharTag, kOptionRecordCmper, 0, w, nullptr))
        Octave8vbSymbol = DrawOptionChar(w[5], kOctaveBassaZeroChar);
    if (LoadOtherRecord(kOctaveAltaCharTag, kOptionRecordCmper, 0, w, nullptr))
        Octave8vaSymbol = uint16_t(w[5]);
    if (LoadOtherRecord(kTrillAndQuindicesimaTag, kOptionRecordCmper, 0, w, nullptr)) {
        TrillSymbol = DrawOptionChar(w[2], 217);
        TrillWiggleSymbol = DrawOptionChar(w[3], 126);
        Octave15maSymbol = DrawOptionChar(w[4], 219);
        Octave15mbSymbol = DrawOptionChar(w[5], 96);
    }
    if (LoadOtherRecord(kWordExtLengthTag, kOptionRecordCmper, 0, w, nullptr))
        WordExtMinLength = w[2];
    if (LoadOtherRecord(kWordExtWidthTag, kOptionRecordCmper, 0, w, nullptr))
        WordExtLineWidth = w[5];
    if (LoadOtherRecord(kBendLabelTag, kOptionRecordCmper, kBendLabelIncident, w, nullptr)) {
        ShowBendLabels = w[2] != 0;
        FullBendAsText = w[3] != 0;
    }
}

// `ok` stands last in each && chain so that the write on its left is attempted even after an
// earlier one failed; putting it first would skip the remaining records.
bool SaveSmartShapeDrawOptions()
{
    // Stored without a comparison against defaults, unlike the shared records further down.
    OptionWordsUpdate tip(kSlurTipWidthTag, 0);
    DrawOptionSplit(SlurTipWidth, &tip.Words()[0], &tip.Words()[1]);
    bool ok = tip.Store();
    int16_t line[6] = {};
    LoadOtherRecord(kSmartShapeLineOptionsTag, kSmartShapeLineCmper, 0, line, nullptr);
    line[0] = HairpinDefaultOpening;
    line[1] = HairpinLineWidth;
    line[2] = SmartShapeHookLength;
    line[3] = SmartShapeFlag141d ? 1 : 0;
    line[4] = SmartShapeLineWidth;
    line[5] = OctaveUseDigits ? 1 : 0;
    ok = SaveOtherRecord(kSmartShapeLineOptionsTag, kSmartShapeLineCmper, 0, line) && ok;
    int16_t dash[6] = {};
    // Word 5 of the dash record is not set here; reading the record first carries it over, and it
    // is 0 when the record is missing.
    LoadOtherRecord(kSmartShapeLineOptionsTag, kSmartShapeDashCmper, 0, dash, nullptr);
    DrawOptionSplit(SmartShapeDashLength, &dash[0], &dash[1]);
    DrawOptionSplit(SmartShapeDashGap, &dash[2], &dash[3]);
    dash[4] = SmartShapeFlag141i ? 1 : 0;
    ok = SaveOtherRecord(kSmartShapeLineOptionsTag, kSmartShapeDashCmper, 0, dash) && ok;
    // The second list holds the new-document defaults that decide whether a missing record is
    // made. If it differed from the reset values, an untouched document would gain a record.
    ok = SaveDrawOptionWords(kOctaveBassaCharTag, 0, 5, {int16_t(Octave8vbSymbol)}, {215}) && ok;
    ok = SaveDrawOptionWords(kOctaveAltaCharTag, 0, 5, {int16_t(Octave8vaSymbol)}, {195}) && ok;
    ok = SaveDrawOptionWords(kTrillAndQuindicesimaTag, 0, 2,
                             {int16_t(TrillSymbol), int16_t(TrillWiggleSymbol), int16_t(Octave15maSymbol),
                              int16_t(Octave15mbSymbol)},
                             {217, 126, 219, 96}) &&
         ok;
    ok = SaveDrawOptionWords(kWordExtLengthTag, 0, 2, {WordExtMinLength}, {38}) && ok;
    ok = SaveDrawOptionWords(kWordExtWidthTag, 0, 5, {WordExtLineWidth}, {224}) && ok;
    // Switches are written as 1 or 0, while the load takes any nonzero word as on.
    ok = SaveDrawOptionWords(kBendLabelTag, kBendLabelIncident, 2,
                             {int16_t(ShowBendLabels ? 1 : 0), int16_t(FullBendAsText ? 1 : 0)}, {1, 1}) &&
         ok;
    return ok;
}
