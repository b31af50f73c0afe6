// The region passes: when the progress display shows, which steps the
// entries switch skips, a refusal ending the pass before spacing, the
// clearing of whole measures of all staves (measure attributes, not MIDI
// data), and the shared-frames question answered No.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "stv/tools/region_option_passes.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/current_state.h"
#include "velmar/util/music_point.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/clip/region_clearing.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/services/progress_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/records/layers.h"
#include "velmar/records/measure_position.h"
#include "win32/winuser.h"

namespace region_option_passes_test {

namespace {

// The log of the pass steps in the order they ran, written by the plain functions below. It is not
// the fixture's member of nearly the same name, which is the table of those functions.
std::vector<std::string>& Steps()
{
    static std::vector<std::string> steps;
    return steps;
}

std::vector<int32_t>& ProgressRanges()
{
    static std::vector<int32_t> ranges;
    return ranges;
}

// Joins the name and the measure, so a fill of measure 2 is logged as "fill2".
void Note(const char* what, int16_t measure)
{
    Steps().push_back(std::string(what) + std::to_string(measure));
}

// One flag with two meanings: LayerFill refuses measure 1 while it is set, but EventsIntoSlot
// further down refuses measure 3.
bool g_refuseFillAt1 = false;

bool PrePass(const EREGION&, const ItemSelectionFlags&)
{
    Steps().push_back("pre");
    return true;
}
// Logged without a measure, since it runs once for the region: a pass over two measures has a
// single "post" at its end.
bool PostPass(const EREGION&, const ItemSelectionFlags&)
{
    Steps().push_back("post");
    return true;
}
void FramePass(const EREGION& m, const STVMUSICPOINT&, const ItemSelectionFlags&, int16_t)
{
    Note("frame", m.GetStartMeas());
}
// Logs before it decides, so a refused call still shows in the list.
bool LayerFill(const EREGION& m, const STVMUSICPOINT&, int32_t, int16_t)
{
    Note("fill", m.GetStartMeas());
    return !(g_refuseFillAt1 && m.GetStartMeas() == 1);
}
bool RegionEvents(const EREGION& m, const STVMUSICPOINT&, int16_t, bool)
{
    Note("events", m.GetStartMeas());
    return true;
}
void Transpose(const EREGION& m, const ItemSelectionFlags&, int16_t)
{
    Note("transpose", m.GetStartMeas());
}
void Space(const EREGION& m, int32_t)
{
    Note("space", m.GetStartMeas());
}
void MoveLayers(const EREGION& m, const int16_t*, const uint8_t*, bool)
{
    Note("layers", m.GetStartMeas());
}
void ClearAttributes(const ItemSelectionFlags&, int16_t measure)
{
    Note("attributes", measure);
}
void ClearMidi(const EREGION& m)
{
    Note("midi", m.GetStartMeas());
}

// The ranges a display started with (ending it puts the idle range 0 back).
void RecordRange(int32_t maximum)
{
    if (maximum > 0)
        ProgressRanges().push_back(maximum);
}

// Gives each test a fresh document with four measures and two staves, replaces the pass steps by
// the logging functions above, and listens to the progress range. The tests then set a few
// options, run a pass and compare the log.
class RegionPasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        InstallRecordAccessHooks();
        // Each measure has 4 beats of 1024. The 512 at which Part begins is therefore half a beat
        // in, so a Part region never covers its first measure whole.
        for (int m = 0; m < 4; ++m) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
        for (int16_t staff = 1; staff <= 2; ++staff) {
            INSTUSED slot;
            slot.inst = staff;
            // Comes to 0 for the first staff and -200 for the second.
            slot.separ = -200 * (staff - 1);
            ASSERT_GE(CreateOtherRecords(kInstUsedTag, kScoreIUList, 2, &slot), 0);
        }
        steps.prePass = &PrePass;
        steps.postPass = &PostPass;
        steps.framePass = &FramePass;
        steps.layerFill = &LayerFill;
        steps.regionEvents = &RegionEvents;
        steps.transposePercussion = &Transpose;
        steps.spaceMeasure = &Space;
        steps.moveLayers = &MoveLayers;
        steps.clearMeasureAttributes = &ClearAttributes;
        steps.clearMidiData = &ClearMidi;
        // Installed by address: tests that change a field of the table later still see the change
        // take effect. The table is a member of the fixture, so TearDown must take it out again
        // before the fixture goes.
        SetRegionPassSteps(&steps);
        keptServices = &GetProgressServices();
        // Copies the services in force and changes one function, so the rest of the progress
        // display works as before.
        progress = *keptServices;
        progress.setProgressRange = &RecordRange;
        SetProgressServices(&progress);
        Steps().clear();
        ProgressRanges().clear();
        g_refuseFillAt1 = false;
        // With just the active layer shown, a step runs once for a measure instead of once for
        // each of the four layers, which keeps the expected lists short.
        SetShowActiveLayerOnly(true);
        SetCurrentLayer(0);
        // An answer left over from another test would otherwise reply to this one's question.
        StvClearMessageBoxScript();
    }
    void TearDown() override
    {
        SetShowActiveLayerOnly(false);
        // Puts the former services back while progress, the copy that was installed, still exists.
        SetProgressServices(keptServices);
        SetRegionPassSteps(nullptr);
        StvClearMessageBoxScript();
        ClearCurERegion();
        CloseFreshDocuments({1});
    }
    // Measures first..last of staff 1, from the first beat's half on.
    static EREGION Part(int16_t first, int16_t last) { return EREGION(0, 1, first, 512, 1, last, kEndOfMeasure); }

    RegionPassSteps steps;
    ProgressServices progress{};
    const ProgressServices* keptServices = nullptr;
    // Nothing is chosen at the start, so a test sees the effect of the options it sets itself.
    ItemSelectionFlags options;
};

}  // namespace

TEST_F(RegionPasses, AOneMeasurePasteWithoutPreOrPostPassShowsNoProgress)
{
    // One measure of one staff in one layer is a single cell, too little for a display to start.
    EXPECT_TRUE(ApplyRegionOptions(Part(2, 2), options, false, false, nullptr, nullptr));
    EXPECT_TRUE(ProgressRanges().empty());

    EXPECT_TRUE(ApplyRegionOptions(Part(2, 3), options, false, false, nullptr, nullptr));
    EXPECT_EQ(ProgressRanges(), (std::vector<int32_t>{2})) << "two measures count one step each";

    ProgressRanges().clear();
    // The same single measure now gets a display: the pre-pass is enough to ask for one.
    options.options[kRegionOptionPrePass] = 1;
    EXPECT_TRUE(ApplyRegionOptions(Part(2, 2), options, false, false, nullptr, nullptr));
    EXPECT_EQ(ProgressRanges(), (std::vector<int32_t>{4})) << "the pre-pass counts four per cell";
    EXPECT_EQ(Steps().front(), "pre");
}

TEST_F(RegionPasses, WithTheEntriesTakingPartTheFrameFillAndEventStepsAreSkipped)
{
    // Frame, fill and event steps are all asked for here, yet with the entries flag set just the
    // transposition runs.
    options.framePass = 1;
    options.layerFillMode = 2;
    options.regionEventMode = 2;
    options.notes.entriesFlag = 1;
    EXPECT_TRUE(ApplyRegionOptions(Part(2, 2), options, false, false, nullptr, nullptr));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"transpose2"}));

    Steps().clear();
    // Switching the flag off turns the result round: the three steps run in this order and the
    // transposition drops out.
    options.notes.entriesFlag = 0;
    EXPECT_TRUE(ApplyRegionOptions(Part(2, 2), options, false, false, nullptr, nullptr));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"frame2", "fill2", "events2"}));

    // Every shown layer takes its turn.
    Steps().clear();
    options.notes.entriesFlag = 1;
    // All four layers are shown now, so the single transposition of the first call becomes four.
    SetShowActiveLayerOnly(false);
    EXPECT_TRUE(ApplyRegionOptions(Part(2, 2), options, false, false, nullptr, nullptr));
    EXPECT_EQ(Steps().size(), 4u);
}

TEST_F(RegionPasses, ALayerFillRefusalEndsThePassBeforeThatMeasuresSpacing)
{
    options.layerFillMode = 2;
    options.options[kRegionOptionSpacingMode] = 2;
    options.options[kRegionOptionPostPass] = 1;
    // Each layer maps to itself and the first alone is chosen; the stub ignores both arrays and
    // logs the call.
    const int16_t map[4] = {0, 1, 2, 3};
    const uint8_t chosen[4] = {1, 0, 0, 0};

    EXPECT_TRUE(ApplyRegionOptions(Part(1, 2), options, true, false, map, chosen));
    // Each measure is finished, with fill, spacing and layer move, before the next begins; the
    // post-pass follows the last one.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"fill1", "space1", "layers1", "fill2", "space2", "layers2", "post"}));

    Steps().clear();
    g_refuseFillAt1 = true;
    EXPECT_FALSE(ApplyRegionOptions(Part(1, 2), options, true, false, map, chosen));
    // Measure 2 is not reached either: the refusal ends the whole pass, not just its measure.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"fill1"})) << "no spacing, no layer move, no post-pass";
}

TEST_F(RegionPasses, SharedFramesAnsweredNoChangeNothing)
{
    options.copySharedFrames = 1;
    options.notes.entriesFlag = 1;
    // Queued beforehand, because the question is asked and answered inside the call below.
    StvPushMessageBoxAnswer(IDNO);
    EXPECT_FALSE(ApplyRegionOptions(Part(2, 3), options, false, false, nullptr, nullptr));
    // The question comes before the first step and before the progress display, so a No leaves no
    // trace in either log.
    EXPECT_TRUE(Steps().empty());
    EXPECT_TRUE(ProgressRanges().empty());

    StvPushMessageBoxAnswer(IDYES);
    EXPECT_TRUE(ApplyRegionOptions(Part(2, 2), options, false, false, nullptr, nullptr));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"transpose2"}));
}

TEST_F(RegionPasses, ClearingWholeMeasuresOfAllStavesClearsMeasureAttributesNotMidiData)
{
    options.options[kRegionOptionClearMidiData] = 1;
    // Takes the staff range from a selection of everything and then narrows the measures to 2 and
    // 3. That is how the region comes to cover all staves, which the assertion below makes sure
    // of.
    SelectAllCurERegion(false);
    EREGION whole;
    GetCurERegion(&whole, false);
    whole.SetStartMeas(2);
    whole.SetStartVDU(0);
    whole.SetEndMeas(3);
    whole.SetEndVDU(kEndOfMeasure);
    ASSERT_TRUE(whole.IsWholeMeasuresAllSlots());
    EXPECT_TRUE(ClearRegionItems(whole, &options, 5292, false, false));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"attributes2", "attributes3"}));

    Steps().clear();
    // The same options on a region of one staff that starts inside a measure: now the MIDI data is
    // cleared, measure by measure, and the attributes are left alone.
    EXPECT_TRUE(ClearRegionItems(Part(2, 3), &options, 5292, false, false));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"midi2", "midi3"}));

    Steps().clear();
    options.options[kRegionOptionClearMidiData] = 0;
    EXPECT_TRUE(ClearRegionItems(Part(2, 2), &options, 5292, false, false));
    EXPECT_TRUE(Steps().empty()) << "without the MIDI switch a partial region keeps its MIDI data";
}

TEST_F(RegionPasses, TheChoiceHelpersFollowTheFlags)
{
    EXPECT_FALSE(HasAnyItem(options));
    EXPECT_FALSE(HasAnyEntryItem(options));
    SelectAllItems(options);
    EXPECT_TRUE(HasAnyItem(options));
    EXPECT_TRUE(HasAnyEntryItem(options));
    EXPECT_EQ(options.notes.entriesFlag, 1);
    SelectNoItems(options);
    EXPECT_FALSE(HasAnyEntryItem(options));
    // A measure attribute counts as an item, though not as an entry item.
    options.measureFlags[kAttrKindRepeats] = 1;
    EXPECT_TRUE(HasAnyItem(options));
    BuildItemTransferTables(options);
    // The chosen kinds are packed from the front and a tag of -1 ends the table. With one
    // attribute chosen the end is at index 1; the measure items have none, so theirs is at index
    // 0.
    EXPECT_EQ(options.measureAttrTransfers[0].tag, kAttrKindRepeats);
    EXPECT_EQ(options.measureAttrTransfers[1].tag, -1);
    EXPECT_EQ(options.measureItemTransfers[0].tag, -1);
}

namespace {

std::vector<std::string>& Respaces()
{
    static std::vector<std::string> calls;
    return calls;
}

// Writes the measure and one character for each switch, so "2n-" is measure 2 with the negative
// word and without the other mode.
void Respace(const EREGION& m, bool negativeWord, bool otherMode)
{
    std::string call = std::to_string(m.GetStartMeas());
    call.push_back(negativeWord ? 'n' : '-');
    call.push_back(otherMode ? 'o' : '-');
    Respaces().push_back(call);
}

}  // namespace

TEST_F(RegionPasses, SpacingByTheMeasureSpecSetsThePositioningAndKeepsTheWidthInRange)
{
    steps.respaceMeasure = &Respace;
    Respaces().clear();
    struct Case {
        const char* name;
        int16_t width;
        int16_t signedWord;
        int32_t furtherMode;
        int16_t expectedWidth;
        std::vector<std::string> respaced;
    };
    // The limits set below are 200 and 700: 900 is cut to 700, 100 is raised to 200 and 450 stays.
    // Respacing depends on the other two fields, so the first three rows expect none.
    const Case cases[] = {
        {"too wide", 900, 0, 1, 700, {}},
        {"too narrow", 100, 0, 1, 200, {}},
        {"inside the range", 450, 0, 1, 450, {}},
        {"a negative word respaces", 450, -1, 1, 450, {"2n-"}},
        {"another further mode respaces", 450, 0, 2, 450, {"2-o"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Respaces().clear();
        MeasSpecData spec;
        ASSERT_TRUE(spec.Load(2));
        spec.measpace = c.width;
        // Sets the lowest bit beforehand. The low three bits must read 4 afterwards; had the pass
        // merely added its own bit, they would read 5.
        spec.auxflag = 0x0001;
        ASSERT_TRUE(spec.Save(2));
        options.options[kRegionOptionSpacingMode] = 3;
        RegionSpacingBlock block;
        block.minimumWidth = 200;
        block.maximumWidth = 700;
        block.signedWord = c.signedWord;
        block.furtherMode = c.furtherMode;
        SetRegionSpacingBlock(options, block);
        EXPECT_TRUE(ApplyRegionOptions(Part(2, 2), options, false, false, nullptr, nullptr));
        // Reads the record again, since the pass changes the stored one and not this copy.
        ASSERT_TRUE(spec.Load(2));
        EXPECT_EQ(spec.measpace, c.expectedWidth);
        EXPECT_EQ(spec.auxflag & 0x0007, 4);
        EXPECT_EQ(Respaces(), c.respaced);
        EXPECT_TRUE(std::find(Steps().begin(), Steps().end(), "space2") == Steps().end())
            << "mode 3 does not run the spacer's own modes";
    }
}

namespace {

std::vector<int32_t>& AddedStaves()
{
    static std::vector<int32_t> values;
    return values;
}

// The slot the next added staff gets. It starts well above the two staves of the fixture, so a 7
// in the log can only be a new staff. SetUp does not reset these three variables; the test that
// uses them does.
int16_t g_nextSlot = 7;
bool g_refuseStaff = false;
int g_rebuilt = 0;

int16_t AddStaff(int32_t voiceValue)
{
    // Slot 0 stands for a staff that could not be added, and nothing is logged for it.
    if (g_refuseStaff)
        return 0;
    AddedStaves().push_back(voiceValue);
    return g_nextSlot++;
}

// A different value for each voice, so the list of added staves shows which voice each was made
// for.
int32_t VoiceValue(int16_t index)
{
    return 10 + index;
}

void Rebuild()
{
    ++g_rebuilt;
}

// Logs the destination's slot with the source's measure: "fill@7m2" is measure 2 written into slot
// 7.
bool FillIntoSlot(const EREGION& m, const STVMUSICPOINT& destination, int32_t, int16_t)
{
    std::string call = "fill@";
    call += std::to_string(destination.slot);
    call += 'm';
    Note(call.c_str(), m.GetStartMeas());
    return true;
}

// "events@8F0m2" is slot 8, first call, layer 0, measure 2; an L in place of the F marks a call
// that is not the first.
bool EventsIntoSlot(const EREGION& m, const STVMUSICPOINT& destination, int16_t layer, bool first)
{
    std::string call = "events@";
    call += std::to_string(destination.slot);
    call += first ? 'F' : 'L';
    call += std::to_string(layer);
    call += 'm';
    Note(call.c_str(), m.GetStartMeas());
    return !(g_refuseFillAt1 && m.GetStartMeas() == 3);
}

}  // namespace

TEST_F(RegionPasses, ModeOneWritesIntoNewStavesAtTheBottomOfTheScore)
{
    steps.addStaff = &AddStaff;
    steps.regionEventVoiceValue = &VoiceValue;
    steps.rebuildInstrumentList = &Rebuild;
    // Replaces the stubs from SetUp by ones that also log the destination slot, which is the point
    // of this test.
    steps.layerFill = &FillIntoSlot;
    steps.regionEvents = &EventsIntoSlot;
    AddedStaves().clear();
    g_nextSlot = 7;
    g_refuseStaff = false;
    g_rebuilt = 0;

    options.layerFillMode = 1;
    EXPECT_TRUE(ApplyRegionOptions(Part(2, 2), options, false, false, nullptr, nullptr));
    EXPECT_EQ(AddedStaves(), (std::vector<int32_t>{kDefaultStaffVoiceValue}));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"fill@7m2"}));
    EXPECT_EQ(g_rebuilt, 1);

    // One staff per voice, each with that voice's value; the first is the
    // destination.
    Steps().clear();
    AddedStaves().clear();
    options.layerFillMode = 0;
    options.regionEventMode = 1;
    // Three voices add slots 8, 9 and 10, as 7 went to the fill before. The events are written to
    // 8, the first of them.
    options.regionEventVoices = 3;
    EXPECT_TRUE(ApplyRegionOptions(Part(2, 2), options, false, false, nullptr, nullptr));
    EXPECT_EQ(AddedStaves(), (std::vector<int32_t>{10, 11, 12}));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"events@8F0m2"}));
    // The instrument list is rebuilt once for the pass, not once for each of the three staves.
    EXPECT_EQ(g_rebuilt, 2);

    // No staff could be added: nothing runs.
    Steps().clear();
    g_refuseStaff = true;
    EXPECT_FALSE(ApplyRegionOptions(Part(2, 2), options, false, false, nullptr, nullptr));
    EXPECT_TRUE(Steps().empty());
    // Still 2, so a refused staff does not lead to a rebuild.
    EXPECT_EQ(g_rebuilt, 2);
}

namespace {

bool g_acceptMirror = true;

bool MirrorOptions(uint8_t* record, int32_t size)
{
    if (!g_acceptMirror)
        return false;
    // Leaves a mark in the options record, which MirrorMeasure logs after its 'o'. An "o5" there
    // shows that the record filled in here is the one handed to the measures.
    if (size > 0)
        record[0] = 5;
    return true;
}

// "mirror1>2s1-2o5L0" reads as measure 1 into measure 2, slots 1 to 2, first record byte 5, layer
// 0.
void MirrorMeasure(const EREGION& source, const STVMUSICPOINT& destination, const uint8_t* record, int16_t layer)
{
    std::string call = "mirror";
    for (const auto& [mark, value] : {std::pair<char, int>{'\0', source.GetStartMeas()}, {'>', destination.measure},
                                      {'s', source.GetStartSlot()}, {'-', source.GetEndSlot()}, {'o', record[0]},
                                      {'L', layer}}) {
        // The first value has no mark, so its number follows the word directly.
        if (mark)
            call += mark;
        call += std::to_string(value);
    }
    Steps().push_back(call);
}

bool g_acceptEvents = true;

bool EventOptions()
{
    return g_acceptEvents;
}

// Taken before and after a pass, the number tells whether an undo step was recorded; without a
// list it is 0.
uint32_t LastUndoNumber()
{
    const UndoTransactionList* list = GetDocumentList().GetCurrentUndoList();
    return list ? list->GetLastNumber() : 0;
}

}  // namespace

TEST_F(RegionPasses, TheMirrorPassCopiesTheClickedMeasuresOneByOneIntoTheSelection)
{
    steps.mirrorOptions = &MirrorOptions;
    steps.mirrorMeasure = &MirrorMeasure;
    // Staves 1 and 2, measures 2 to 3. This is the target; the click in measure 1 names where the
    // source begins.
    SetCurERegion(0, 1, 2, 0, 2, 3, kEndOfMeasure);
    STVMUSICPOINT click;
    click.slot = 1;
    click.measure = 1;

    g_acceptMirror = false;
    const uint32_t before = LastUndoNumber();
    EXPECT_FALSE(MirrorRegionPass(click));
    EXPECT_TRUE(Steps().empty());
    EXPECT_EQ(LastUndoNumber(), before) << "a cancelled dialog records nothing";

    g_acceptMirror = true;
    EXPECT_TRUE(MirrorRegionPass(click));
    // The source moves along with the target, so measure 2 is the target of the first call and the
    // source of the second.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"mirror1>2s1-2o5L0", "mirror2>3s1-2o5L0"}));
    EXPECT_EQ(ProgressRanges(), (std::vector<int32_t>{2}));

    ClearCurERegion();
    Steps().clear();
    EXPECT_FALSE(MirrorRegionPass(click)) << "no selection to fill";
    EXPECT_TRUE(Steps().empty());
}

TEST_F(RegionPasses, TheRegionEventPassRunsFromTheClickedStaffAndStopsAtTheFirstRefusal)
{
    steps.regionEventOptions = &EventOptions;
    steps.regionEvents = &EventsIntoSlot;
    // Shows all four layers, so each measure takes four calls.
    SetShowActiveLayerOnly(false);
    SetCurERegion(0, 1, 2, 0, 1, 3, kEndOfMeasure);
    STVMUSICPOINT click;
    click.slot = 2;
    click.measure = 2;

    g_acceptEvents = false;
    EXPECT_FALSE(ExplodeSelection(click));
    EXPECT_TRUE(Steps().empty());

    g_acceptEvents = true;
    ProgressRanges().clear();
    ExplodeSelection(click);
    EXPECT_EQ(ProgressRanges(), (std::vector<int32_t>{8})) << "four steps a measure";
    ASSERT_EQ(Steps().size(), 8u) << "two measures of four layers";
    // The first-call mark belongs to layer 0 of every measure, not to the pass as a whole: it
    // returns at index 4, where measure 3 begins.
    EXPECT_EQ(Steps()[0], "events@2F0m2");
    EXPECT_EQ(Steps()[1], "events@2L1m2");
    EXPECT_EQ(Steps()[4], "events@2F0m3");

    Steps().clear();
    // Here the flag refuses measure 3. The four layers of measure 2 are done by then, and the
    // fifth call is logged and ends the pass.
    g_refuseFillAt1 = true;
    const uint32_t before = LastUndoNumber();
    EXPECT_FALSE(ExplodeSelection(click));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"events@2F0m2", "events@2L1m2", "events@2L2m2", "events@2L3m2",
                                                 "events@2F0m3"}));
    EXPECT_EQ(LastUndoNumber(), before) << "the refused pass is cancelled";

    // Only in the score.
    Steps().clear();
    g_refuseFillAt1 = false;
    // Makes a part current in place of the score, for which the pass answers false before any
    // step. Part 0 is the score and is put back afterwards.
    SetCurrentPartID(1, false);
    EXPECT_FALSE(ExplodeSelection(click));
    SetCurrentPartID(0, false);
    EXPECT_TRUE(Steps().empty());
}

}  // namespace region_option_passes_test
