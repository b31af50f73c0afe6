/*
 * Moves the drawing options for dots, rests, ledger lines, stems and grace notes between one
 * global and words scattered over option records. Loading expects a reset to have run first and
 * changes only what a present record holds. Saving covers just the four records with dot settings;
 * the rest are read but not written here.
 */
#include "velmar/options/entry_draw_options.h"

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/option_record_defaults.h"

EntryDrawOptions DocEntryDrawOptions;

namespace {

constexpr uint16_t kEntryDrawLedgerExtTag = 15;
constexpr uint16_t kEntryDrawStemletTag = 17;
constexpr uint16_t kEntryDrawDotCharTag = 21;
constexpr uint16_t kEntryDrawRestExtrasTag = 24;
// Word 3 of this record is the accidental column clearance that the entry attachment options read,
// so a save here may set words 0 and 1 only.
constexpr uint16_t kEntryDrawDotSpaceTag = 35;
constexpr uint16_t kEntryDrawGraceSizeTag = 37;
constexpr uint16_t kEntryDrawShortRestShiftTag = 55;
constexpr uint16_t kEntryDrawSlashStemTag = 57;
constexpr uint16_t kEntryDrawRestShiftTag = 58;
constexpr uint16_t kEntryDrawLineWidthsTag = 78;
constexpr uint16_t kEntryDrawStemLiftTag = 79;
constexpr uint16_t kEntryDrawRestDotTag = 82;
constexpr uint16_t kEntryDrawDotSwitchTag = 41;

// Rewrites the words `change` sets in incidence 0 of an option record.
template <typename Change>
void SaveEntryDrawWords(uint16_t tag, Change change)
{
    // The callback edits the words in place and must finish before Store writes them.
    OptionWordsUpdate update(tag, 0);
    change(update.Words());
    update.Store();
}

bool LoadEntryDrawWords(uint16_t tag, int16_t* words)
{
    return LoadOtherRecord(tag, kOptionRecordCmper, 0, words, nullptr);
}

// Two words of a record as one 32-bit value, the high word first.
int32_t EntryDrawLong(const int16_t* words)
{
    // Going through uint16_t stops sign extension: words 0 and -1 give 65535, where a plain
    // widening of the low word would give -1.
    return int32_t((uint32_t(uint16_t(words[0])) << 16) | uint16_t(words[1]));
}

}  // namespace

void ResetEntryDrawOptions()
{
    // These two values outlive a change of document: they are set aside before the whole struct is
    // overwritten with its defaults, then put back.
    const uint8_t partDifference = DocEntryDrawOptions.partDifferenceColoring;
    const COLORREF warning = DocEntryDrawOptions.warningColour;
    DocEntryDrawOptions = EntryDrawOptions{};
    DocEntryDrawOptions.partDifferenceColoring = partDifference;
    DocEntryDrawOptions.warningColour = warning;
}

void LoadEntryDrawOptions()
{
    EntryDrawOptions& o = DocEntryDrawOptions;
    // One buffer serves every record in turn, so words left from an earlier record may still be in
    // it; reading them only after a successful load keeps them out of the options.
    int16_t w[6] = {};
    if (LoadEntryDrawWords(kEntryDrawLedgerExtTag, w)) {
        o.ledgerLeftExtension = w[2];
        o.ledgerRightExtension = w[3];
    }
    if (LoadEntryDrawWords(kEntryDrawStemletTag, w))
        o.restStemletLength = w[2];
    // The cast keeps character codes above 32767 positive: 40000 is stored as -25536 and reads
    // back as 40000.
    if (LoadEntryDrawWords(kEntryDrawDotCharTag, w))
        o.symDot = uint16_t(w[4]);
    if (LoadEntryDrawWords(kEntryDrawRestExtrasTag, w))
        o.flaggedRestExtraWidth = w[4];
    if (LoadEntryDrawWords(kEntryDrawDotSpaceTag, w)) {
        o.flagDotSpace = w[0];
        o.dotSpace = w[1];
    }
    // Any nonzero word counts as on, so a stored 5 loads as 1 and is saved as 1.
    if (LoadEntryDrawWords(kEntryDrawDotSwitchTag, w))
        o.dotSwitch = w[0] != 0 ? 1 : 0;
    if (LoadEntryDrawWords(kEntryDrawGraceSizeTag, w))
        o.graceNoteSize = w[0];
    if (LoadEntryDrawWords(kEntryDrawShortRestShiftTag, w)) {
        o.drop64thRest = w[3];
        o.drop128thRest = w[4];
    }
    if (LoadEntryDrawWords(kEntryDrawSlashStemTag, w)) {
        o.halfSlashStemOffset = w[3];
        o.slashStemOffset = w[4];
        o.quartSlashLift = w[5];
    }
    if (LoadEntryDrawWords(kEntryDrawRestShiftTag, w)) {
        o.drop8thRest = w[0];
        o.drop16thRest = w[1];
        o.drop32ndRest = w[2];
        o.slashGraceNotes = w[4] != 0 ? 1 : 0;
        o.ledgerLineWidth = w[5];
    }
    if (LoadEntryDrawWords(kEntryDrawLineWidthsTag, w))
        o.graceSlashWidth = w[1];
    // The only value here that spans two words, 0 and 1 of its record.
    if (LoadEntryDrawWords(kEntryDrawStemLiftTag, w))
        o.defStemLift = EntryDrawLong(w);
    if (LoadEntryDrawWords(kEntryDrawRestDotTag, w)) {
        o.restDotSpace = w[0];
        o.restDotVertAdjust = w[1];
    }
}

// Runs as part of SaveDocumentOptions. An option added to the load is not stored until it gets a
// write here too, with the same tag and word index.
void SaveEntryDrawDotOptions()
{
    const EntryDrawOptions& o = DocEntryDrawOptions;
    SaveEntryDrawWords(kEntryDrawDotCharTag, [&o](int16_t* w) { w[4] = int16_t(o.symDot); });
    SaveEntryDrawWords(kEntryDrawDotSpaceTag, [&o](int16_t* w) {
        w[0] = o.flagDotSpace;
        w[1] = o.dotSpace;
    });
    SaveEntryDrawWords(kEntryDrawDotSwitchTag, [&o](int16_t* w) { w[0] = o.dotSwitch ? 1 : 0; });
    SaveEntryDrawWords(kEntryDrawRestDotTag, [&o](int16_t* w) {
        w[0] = o.restDotSpace;
        w[1] = o.restDotVertAdjust;
    });
}
