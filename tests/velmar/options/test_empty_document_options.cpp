// A document without a single other record loads its options without
// reading: what it ends with has to be what reading every record gives,
// options, rows and their memory alike, whatever the document before left.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../db/fresh_documents.h"
#include "fuzz/new_document_option_records.h"
#include "velmar/db/edoc_rec.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/options/bracket_name_options.h"
#include "velmar/options/chord_options.h"
#include "velmar/options/clef_and_tab_options.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/options/document_option_words.h"
#include "velmar/options/document_options.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/options/key_signature_options.h"
#include "velmar/options/multi_meas_rest_options.h"
#include "velmar/options/music_spacer.h"
#include "velmar/options/note_shape_options.h"
#include "velmar/options/page_format.h"
#include "velmar/options/pitch_color.h"
#include "velmar/options/slur_options.h"
#include "velmar/options/slur_span_table.h"
#include "velmar/options/smart_shape_connection_tables.h"
#include "velmar/options/smart_shape_draw_options.h"
#include "velmar/options/smart_shape_line_styles.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/options/text_options.h"
#include "velmar/options/tie_options.h"
#include "velmar/records/notehead_options.h"

namespace empty_document_options_test {

namespace {

// The two loads under comparison get a document each, because a load adds rows to its document and
// the counts of the second would otherwise include those of the first.
constexpr int16_t kEveryRecordDocument = 1;
constexpr int16_t kEmptyDocument = 2;
constexpr int16_t kEarlierDocument = 3;
const std::vector<int16_t> kDocuments{kEveryRecordDocument, kEmptyDocument, kEarlierDocument};

// Appends the object's raw bytes, padding included. T is deduced through a reference, so an array
// global is added whole instead of decaying to a pointer. For a type that holds pointers the
// addresses would be compared, not what they point to.
template <typename T>
void Add(std::string& bytes, const T& value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The option globals the loads set, as bytes.
std::string OptionGlobals()
{
    // The values are joined without separators. Their sizes are fixed, so the same offset means
    // the same option in two results, and plain string equality compares them all. A global that a
    // load sets and this list lacks is checked only through the records that saving writes.
    std::string bytes;
    for (const uint16_t sym : {symNatural, symFlat, symSharp, symDblSharp, symDblFlat, symPNatural, symPFlat,
                               symPSharp, symPDblSharp, symPDblFlat, symKeysigNatural, symKeysigFlat,
                               symKeysigSharp, symKeysigDblFlat, symKeysigDblSharp, symQuartHead, symHalfHead,
                               symWholeHead, symDwholeHead})
        Add(bytes, sym);
    Add(bytes, AccidentalGlyphSpacing);
    Add(bytes, ClefDefData);
    Add(bytes, Float111b);
    Add(bytes, DocPitchColors);
    Add(bytes, ScorePageFormat);
    Add(bytes, PartsPageFormat);
    Add(bytes, ClefChangePercent);
    Add(bytes, ClefChangeOffset);
    Add(bytes, CourtesyClefsAtSystemEnd);
    Add(bytes, DefaultClef);
    Add(bytes, ClefFirstSystemOnly);
    Add(bytes, TabSlideFallingOption);
    Add(bytes, TabSlideRisingOption);
    Add(bytes, DocBraceShapeParams);
    Add(bytes, DocBarlineWidth);
    Add(bytes, DocStaffLineWidth);
    Add(bytes, DefaultGroupFullNamePos);
    Add(bytes, DefaultGroupAbbrNamePos);
    Add(bytes, DefaultTupletDef);
    Add(bytes, UseNoteShapes);
    Add(bytes, DefaultMultiMeasRest);
    Add(bytes, DocStemBeamOptions);
    Add(bytes, DocEntryDrawOptions);
    Add(bytes, chordStyle);
    Add(bytes, defChordAlignment);
    Add(bytes, sharpLift);
    Add(bytes, flatLift);
    Add(bytes, naturalLift);
    Add(bytes, symChordNatural);
    Add(bytes, SlurConnectionTable);
    Add(bytes, SlurShapeBySpanTable);
    Add(bytes, GlissandoLineStyle);
    Add(bytes, TabSlideLineStyle);
    Add(bytes, SlurOptions);
    Add(bytes, SlurTipWidth);
    Add(bytes, HairpinDefaultOpening);
    Add(bytes, SmartShapeLineWidth);
    Add(bytes, Octave8vbSymbol);
    Add(bytes, TrillSymbol);
    Add(bytes, WordExtMinLength);
    Add(bytes, ShowBendLabels);
    Add(bytes, LayerBlock141);
    Add(bytes, WorksheetFlag);
    Add(bytes, PartViewSettings);
    return bytes;
}

// A snapshot by value of what one load left behind. It has to be a copy, since the next load
// overwrites the same globals.
struct LoadedState {
    std::string globals;
    int32_t rows = 0;
    int32_t memory = 0;
    int32_t unused = 0;
    int32_t objects = 0;
    // What storing the loaded options writes.
    std::vector<stv_fuzz::CmperRecords> stored;
};

LoadedState StateOfCurrentDocument()
{
    LoadedState state;
    // Globals and row counts are taken before SaveDocumentOptions below, which writes into the
    // same row list. The rows variable is a reference to that live list, so counters read after
    // the save would no longer describe the load alone.
    state.globals = OptionGlobals();
    const OtherTagList& rows = GetDocumentList().GetCurrentDocRec()->GetOtherTagList();
    state.rows = rows.GetCount();
    state.memory = rows.GetMemorySize();
    state.unused = rows.GetUnusedMemory();
    state.objects = rows.CountObjects();
    // Saving turns the loaded options back into records, which also shows differences in options
    // that OptionGlobals does not list.
    SaveDocumentOptions();
    state.stored = stv_fuzz::OtherRecordsOfDocument();
    return state;
}

// Compares the counters, the globals and then the stored records pair by pair. Records are matched
// by position, so both documents must also yield them in the same order.
void ExpectSame(const LoadedState& a, const LoadedState& b)
{
    // Guards against a hollow pass: two documents whose loads made no rows at all would agree on
    // every count below.
    EXPECT_GT(a.rows, 100) << "the loads reach the option records' rows";
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.memory, b.memory);
    EXPECT_EQ(a.unused, b.unused);
    EXPECT_EQ(a.objects, b.objects);
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not two long
    // strings of raw bytes.
    EXPECT_TRUE(a.globals == b.globals) << "the option globals differ";
    // Fatal, because the loop indexes b.stored by the size of a.stored and would run past its end
    // if b were shorter.
    ASSERT_EQ(a.stored.size(), b.stored.size());
    for (size_t i = 0; i < a.stored.size(); ++i) {
        EXPECT_EQ(a.stored[i].tag, b.stored[i].tag) << i;
        EXPECT_EQ(a.stored[i].cmper, b.stored[i].cmper) << i;
        EXPECT_TRUE(stv_fuzz::SameBlocks(a.stored[i].records, b.stored[i].records))
            << "record " << a.stored[i].tag << "/" << a.stored[i].cmper;
    }
}

class EmptyDocumentOptions : public ::testing::Test {
protected:
    // The documents are opened anew for each test, so no rows carry over. If this assertion fails,
    // gtest skips the test body.
    void SetUp() override { ASSERT_TRUE(OpenFreshDocuments(kDocuments)); }
    void TearDown() override { CloseFreshDocuments(kDocuments); }

    // Another document with option records of its own is loaded first, and
    // then some of the options it left are changed, as the option pages do.
    static void LoadTheEarlierDocument()
    {
        CurrentDocumentNumber = kEarlierDocument;
        // One test comes here three times. Finding record 20 means the document has already been
        // filled, so the records are stored once, while the load and the changes below are
        // repeated on each call.
        if (!OtherRecordExists(20, kOptionRecordCmper, 0)) {
            // Six different values, so that options read from different words of a record do not
            // come out alike.
            const int16_t words[6] = {301, 302, 303, 304, 305, 306};
            for (const uint16_t tag : {20, 21, 22, 25, 26, 32, 35, 37, 40, 45, 54, 55, 58, 60, 64, 65, 66, 67, 70,
                                       72, 81, 84, 86, 90, 91, 93, 94, 102, 107, 108, 111, 113})
                SaveOtherRecord(tag, kOptionRecordCmper, 0, words);
        }
        LoadDocumentOptions();
        // These changes stay in memory and are not saved. They leave the globals in a state that
        // matches no document's records, which the next load has to replace completely.
        symNatural = 77;
        DocBarlineWidth = 5;
        SlurTipWidth = 1234;
        WorksheetFlag = true;
    }

    // Runs one loader on one document and returns the snapshot. The loader is passed as a function
    // pointer so that both ways of loading go through exactly the same steps.
    static LoadedState LoadIntoEmptyDocument(int16_t document, void (*load)(), bool earlierFirst)
    {
        if (earlierFirst)
            LoadTheEarlierDocument();
        // Set after the earlier document is loaded, since that call leaves CurrentDocumentNumber
        // at kEarlierDocument and the loader would otherwise work on the wrong document.
        CurrentDocumentNumber = document;
        load();
        return StateOfCurrentDocument();
    }
};

}  // namespace

TEST_F(EmptyDocumentOptions, LoadEqualsReadingEveryRecord)
{
    CurrentDocumentNumber = kEmptyDocument;
    // The shortcut under test is for a document with no other records, so a row already present
    // here would mean testing another path.
    ASSERT_EQ(GetDocumentList().GetCurrentDocRec()->GetOtherTagList().GetCount(), 0);
    const LoadedState every = LoadIntoEmptyDocument(kEveryRecordDocument, LoadDocumentOptionsFromEveryRecord, false);
    // This load starts with globals the first load has just set, so an option it left alone could
    // still match. The next test spoils the globals before each of the two loads for that reason.
    const LoadedState empty = LoadIntoEmptyDocument(kEmptyDocument, LoadDocumentOptions, false);
    ExpectSame(every, empty);
}

TEST_F(EmptyDocumentOptions, LoadEqualsReadingEveryRecordAfterAnEarlierDocument)
{
    LoadTheEarlierDocument();
    // The state each compared load starts from: both calls below repeat LoadTheEarlierDocument
    // first.
    const std::string earlier = OptionGlobals();
    const LoadedState every = LoadIntoEmptyDocument(kEveryRecordDocument, LoadDocumentOptionsFromEveryRecord, true);
    const LoadedState empty = LoadIntoEmptyDocument(kEmptyDocument, LoadDocumentOptions, true);
    ExpectSame(every, empty);
    // If neither loader touched the globals, both snapshots would equal the earlier state and
    // agree with each other. This check rules that out.
    EXPECT_FALSE(every.globals == earlier) << "the earlier document's options differ from a new one's";
}

TEST_F(EmptyDocumentOptions, ADocumentWithRecordsStillReadsThem)
{
    CurrentDocumentNumber = kEmptyDocument;
    const int16_t words[6] = {0, 0, 0, 0, 0, 41};
    // A single record is enough to make the document non-empty. Word 5 of record 20 is the natural
    // sign's character, hence 41 below.
    SaveOtherRecord(20, kOptionRecordCmper, 0, words);
    // A value that is neither the stored one nor left by an earlier step, so 41 can come only from
    // the load.
    symNatural = 1;
    LoadDocumentOptions();
    EXPECT_EQ(symNatural, 41);
}

}  // namespace empty_document_options_test
