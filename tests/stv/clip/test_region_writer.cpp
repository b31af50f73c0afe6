// The region writer: a region of a score built in code written into a clip
// in the test's working folder, its packets read back in order, and pasted
// back into the same score to give the same records.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "stv/clip/clip_smart_shapes.h"
#include "stv/clip/paste_smart_shapes.h"
#include "stv/clip/read_clip.h"
#include "stv/clip/write_region.h"
#include "support/file_size_limit.h"
#include "support/region_layers.h"
#include "support/score_building.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_text.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/records/marking_category.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/records/measure_number_indiv_pos.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/records/layers.h"
#include "velmar/library/repeat_tempo_packets.h"
#include "velmar/records/tempo_records.h"
#include "velmar/records/repeat_records.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/library/staff_style_packets.h"
#include "velmar/layout/staff_style_assign.h"
#include "velmar/maps/notation_styles.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/records/enote.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/clip_packets.h"
#include "velmar/library/detail_packets.h"
#include "velmar/library/expression_packets.h"
#include "velmar/library/firstclefclip.h"
#include "velmar/library/libfile.h"
#include "velmar/records/text_block.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/custom_line_path.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/library/smart_shape_entry_mark_lib.h"
#include "velmar/maps/item_selection_flags.h"

namespace region_writer_test {

namespace {

constexpr int32_t kEnd = kEndOfMeasure;
// The triplet test sets this on the first entry of the group before it creates the tuplet record
// for that entry.
constexpr uint32_t kTupletStartFlag = 0x00080000;

EREGION Slots(int16_t startSlot, int16_t startMeas, int32_t startPos, int16_t endSlot, int16_t endMeas,
              int32_t endPos)
{
    return ScoreRegion(startSlot, startMeas, startPos, endSlot, endMeas, endPos);
}

using Played = PlayedEntry;

// The entries come back as values that can be compared with ==, so the tests can take them before
// a paste and hold them against what was pasted.
std::vector<Played> Layer(int16_t staff, int16_t measure)
{
    return FirstLayerEntries(staff, measure);
}

// The tests build a score, write a region of it into a clip, read the packets back and in many
// cases paste them. Writing, reading and pasting each open their own LIBFILE on the path, so the
// file on disk is the sole link between the steps and nothing can pass in memory unnoticed.
class RegionWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        keptRecording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOff;
        document = NewDocument();
        ASSERT_GT(document, 0);
        for (int16_t staff = 1; staff <= 2; ++staff) {
            ASSERT_TRUE(AddStaffToScore(staff, 0, -300 * (staff - 1)));
            // The staff also gets a record in the list of all staves, with the same distance it
            // has in the score's list.
            INSTUSED slot;
            slot.inst = staff;
            slot.separ = -300 * (staff - 1);
            ASSERT_GE(CreateOtherRecords(kInstUsedTag, kAllStavesIUList, 2, &slot), 0);
        }
        // Six measures leave room for the usual pattern here: music is written from measures 2 and
        // 3 and pasted at 5 and 6, so source and copy can be compared side by side.
        for (int m = 0; m < 6; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 600;
            spec.record.beats = 4;
            spec.record.divBeat = 1024;
            ASSERT_EQ(spec.Append(), m + 1);
        }
        // The file is named after the running test, so that tests sharing a working folder do not
        // overwrite one another's clips. TearDown removes whatever file the path names at that
        // time.
        path = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".clip";
    }
    void TearDown() override
    {
        std::remove(path.c_str());
        if (document > 0)
            CloseDocument(int16_t(document));
        UndoRecordingState = keptRecording;
    }

    // Writes the region into the clip; the writer's answer.
    bool Write(const EREGION& region)
    {
        // The block number filled in by the begin call has to be handed to the end call, which
        // closes the same block. Both are checked with EXPECT, since a fatal assertion cannot be
        // used in a function that returns a value.
        LIBFILE file(path.c_str());
        int32_t block = 0;
        EXPECT_EQ(BeginLibraryFileWrite(file, kClipBlockType, &block), 0);
        // A true answer means that the write failed. The block is closed in either case, so a
        // failed write still leaves a file that can be opened and read.
        const bool failed = WriteRegionPackets(file, file.Tell(), region, true, 0xFFFFFFFF, 0xFFFF);
        EXPECT_EQ(EndLibraryFileWrite(file, kClipBlockType, block), 0);
        return failed;
    }

    // The clip's packets in order, up to and with the end packet.
    std::vector<std::unique_ptr<LIBPACKET>> Packets()
    {
        // A file that cannot be opened or has no clip block gives an empty list and no failure of
        // its own. Tests that index the result therefore check its size first.
        std::vector<std::unique_ptr<LIBPACKET>> out;
        LIBFILE file(path.c_str());
        if (OpenLibraryFile(file, kFileKindClip) != 0)
            return out;
        int32_t length = 0;
        if (FindDocumentBlock(file, kClipBlockType, &length) != 0)
            return out;
        while (ReadNextLibPacket(file.cursor) == 0 && file.cursor.packet) {
            // The cursor owns its packet and replaces it on the next read, so a copy is kept.
            out.emplace_back(file.cursor.packet->Clone());
            // Packet type 0 is the end packet. It is added to the list before the loop stops,
            // which is why tests can look for it with back().
            if (file.cursor.packet->packetType == 0)
                break;
        }
        file.Close();
        return out;
    }

    // Each call reads the file again, so the answer reflects the latest write to the path.
    std::vector<uint16_t> Types()
    {
        std::vector<uint16_t> out;
        for (const auto& packet : Packets())
            out.push_back(packet->packetType);
        return out;
    }

    // The cast is not checked, so T must be the class that the packets of this type really have.
    // The pointers stay owned by the vector passed in and are good just as long as it lives.
    template <class T>
    std::vector<const T*> Of(const std::vector<std::unique_ptr<LIBPACKET>>& packets, uint16_t type)
    {
        std::vector<const T*> out;
        for (const auto& packet : packets) {
            if (packet->packetType == type)
                out.push_back(static_cast<const T*>(packet.get()));
        }
        return out;
    }

    // An expression needs a chain of three records: the text under a free number, a text block
    // that names the text, and a definition that names the block. They are saved in that order
    // because each link needs the number of the one before.
    static void SaveTextExpression(uint16_t id, const char* text)
    {
        const uint16_t number = GetFreeTextNumber(kExprTextKind);
        ASSERT_TRUE(SaveText(kExprTextKind, number, text));
        TEXTBLOCK block(0, kExprTextKind);
        block.textID = number;
        TextExprDef definition;
        definition.textOrShapeId = block.Save(0);
        ASSERT_TRUE(definition.Save(id));
    }

    // The clip pasted into the destination; the engine's answer.
    int32_t PasteClip(EREGION destination, bool replace, const ItemSelectionFlags& options, bool* changedOut = nullptr)
    {
        LIBFILE file(path.c_str());
        LIBRUSEDFILE used;
        LIBRUSEDFILE used2;
        // The two tables record what the paste has already stored. They are declared after the
        // file and so are destroyed before it, which is why both pointers are cleared again once
        // the file is closed.
        file.usedRecords = &used;
        file.usedRecords2 = &used2;
        EXPECT_EQ(OpenLibraryFile(file, kFileKindClip), 0);
        int32_t length = 0;
        EXPECT_EQ(FindDocumentBlock(file, kClipBlockType, &length), 0);
        bool cancelled = false;
        bool changed = false;
        // The engine may change the destination through the pointer. The region was taken by
        // value, so the caller's own stays as it was.
        const int32_t answer = ReadClipIntoRegion(file, &destination, replace, &cancelled, options, &changed);
        EXPECT_FALSE(cancelled);
        file.Close();
        file.usedRecords = nullptr;
        file.usedRecords2 = nullptr;
        // The flag is handed out just to callers that asked for it; the others leave the pointer
        // null.
        if (changedOut)
            *changedOut = changed;
        return answer;
    }

    // Entries are switched on over the defaults. Tests that paste more turn on the rest
    // themselves: measureItemFlags for items attached to measures, entryDetailFlags for those
    // attached to entries, and staffStyleFlag for staff styles.
    static ItemSelectionFlags EntriesOptions()
    {
        ItemSelectionFlags options;
        options.SetDefaults();
        options.notes.entriesFlag = 1;
        return options;
    }

    int32_t document = 0;
    std::string path;

private:
    int32_t keptRecording = 0;
};

}  // namespace

TEST_F(RegionWriter, OneStaffAndOneWholeMeasureOfQuartersGiveTheMainRoadPackets)
{
    // An entry is a duration, 1024 to the quarter, and a list of notes given by their step.
    // Several notes make a chord, and an empty list makes a rest.
    StoreScoreLayer(1, 2, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{3}}}});
    EXPECT_FALSE(Write(Slots(1, 2, 0, 1, 2, kEnd)));
    // The header comes first, then the staff with its first clef, then the measure with its
    // duration. After them come the head of the staff's music, its four entries and one packet for
    // each of the three further layers. The 0 at the end closes the clip.
    const std::vector<uint16_t> expected = {kCcpiHeaderType, kInstUsedLibType, kFirstClefClipType, kMspecLibType,
                                            kFrameDuraType,  kGfHoldClipType,  kEntryDataType,     kEntryDataType,
                                            kEntryDataType,  kEntryDataType,   kLayerClipType,     kLayerClipType,
                                            kLayerClipType,  0};
    const std::vector<uint16_t> types = Types();
    ASSERT_FALSE(types.empty());
    // The header reads back under its reading code.
    EXPECT_TRUE(types[0] == kCcpiHeaderType || types[0] == kCcpiHeaderReadType);
    // The header was compared by itself above because it may come back under either of two codes,
    // so it is left out of the comparison here.
    EXPECT_EQ(std::vector<uint16_t>(types.begin() + 1, types.end()),
              std::vector<uint16_t>(expected.begin() + 1, expected.end()));
    const auto packets = Packets();
    const auto first = Of<FIRSTCLEFCLIP>(packets, kFirstClefClipType);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->staff, 1);
    EXPECT_NE(first[0]->clefBefore, -1) << "measure 2 has a clef before it";
    const auto durations = Of<FRAMEDURA>(packets, kFrameDuraType);
    ASSERT_EQ(durations.size(), 1u);
    EXPECT_EQ(durations[0]->staff, 0);
    EXPECT_EQ(durations[0]->duration, 4096);
}

TEST_F(RegionWriter, ARegionStartingInMeasureOneHasNoClefBeforeIt)
{
    StoreScoreLayer(1, 1, {{4096, {{0}}}});
    EXPECT_FALSE(Write(Slots(1, 1, 0, 1, 1, kEnd)));
    const auto packets = Packets();
    const auto first = Of<FIRSTCLEFCLIP>(packets, kFirstClefClipType);
    ASSERT_EQ(first.size(), 1u);
    // Measure 1 has no measure before it to take a clef from, and -1 says so. A real clef number,
    // 0 included, therefore stays distinct from having none.
    EXPECT_EQ(first[0]->clefBefore, -1);
}

TEST_F(RegionWriter, TheSecondHalfOfAMeasureCutsTheCrossingEntryAndLeavesOutAnEarlierLayer)
{
    // Staff 1: a half, then two quarters; staff 2: a whole note crossing the
    // half and, in measure 3, all its music again.
    StoreScoreLayer(1, 2, {{2048, {{0}}}, {1024, {{1}}}, {1024, {{2}}}});
    // The whole note covers 0 to 4096 and the region starts at 2048, so the note has to be cut. On
    // staff 1 the half note ends exactly at 2048 and is left out whole.
    StoreScoreLayer(2, 2, {{4096, {{-7}}}});
    EXPECT_FALSE(Write(Slots(1, 2, 2048, 2, 2, kEnd)));
    const auto packets = Packets();
    const auto entries = Of<ENTRYDATA>(packets, kEntryDataType);
    ASSERT_EQ(entries.size(), 3u);
    // Staff 1 from beat 3: its own two quarters, whole.
    EXPECT_NE(entries[0]->entry, 0);
    // A whole entry carries its own number and a splitFrom of 0. A cut piece is the other way
    // round: its entry is 0, as it is no stored entry, and splitFrom names the one it was cut
    // from.
    EXPECT_EQ(entries[0]->splitFrom, 0);
    EXPECT_EQ(entries[0]->notated, 1024);
    EXPECT_NE(entries[1]->entry, 0);
    // Staff 2: the whole note's second piece, its source named.
    EXPECT_EQ(entries[2]->entry, 0);
    EXPECT_NE(entries[2]->splitFrom, 0);
    // The staves share one measure packet but have a head of their own for their music, hence two
    // heads and one measure.
    EXPECT_EQ(Of<GFHOLDCLIP>(packets, kGfHoldClipType).size(), 2u);
    EXPECT_EQ(Of<MSPECLIB>(packets, kMspecLibType).size(), 1u);
}

TEST_F(RegionWriter, ALayerWhollyBeforeTheStartGivesNothingThereButAllOfItsNextMeasure)
{
    struct Case {
        std::vector<ScoreEntry> measure2;
        size_t fromMeasure2;
    };
    // A half note alone ends before beat 4: nothing of it; a rest under the
    // start is cut and its second piece kept.
    const Case cases[] = {{{{2048, {{0}}}}, 0}, {{{2048, {{0}}}, {2048, {}}}, 1}};
    // Both cases run in one document. The second stores its music over the first's, and the count
    // of three entries in measure 3 would be wrong if the earlier ones had stayed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromMeasure2);
        StoreScoreLayer(1, 2, c.measure2);
        StoreScoreLayer(1, 3, {{1024, {{1}}}, {1024, {{2}}}, {2048, {{3}}}});
        // The region starts at 3072. In the first case the half note has ended at 2048 and nothing
        // sounds there. In the second the rest runs from 2048 to 4096, so its part from 3072 on is
        // written as one entry.
        EXPECT_FALSE(Write(Slots(1, 2, 3072, 1, 3, kEnd)));
        const auto packets = Packets();
        std::vector<uint16_t> measures;
        uint16_t measure = 0;
        // The loop gives an entry packet the measure of the last head packet before it, so the
        // order of the packets matters here.
        for (const auto& packet : packets) {
            if (packet->packetType == kGfHoldClipType)
                measure = static_cast<const GFHOLDCLIP*>(packet.get())->measure;
            if (packet->packetType == kEntryDataType)
                measures.push_back(measure);
        }
        EXPECT_EQ(size_t(std::count(measures.begin(), measures.end(), uint16_t(2))), c.fromMeasure2);
        EXPECT_EQ(std::count(measures.begin(), measures.end(), uint16_t(3)), 3);
    }
}

TEST_F(RegionWriter, TwoExpressionsOfOneDefinitionCarryItOnce)
{
    StoreScoreLayer(1, 2, {{4096, {{0}}}});
    SaveTextExpression(1, "mf");
    for (const int32_t at : {0, 2048}) {
        MEASEXPRASSIGN assign;
        assign.dynumber = 1;
        assign.staffAssign = 1;
        assign.SetMeasurePos(at);
        ASSERT_GE(assign.SaveNew(2), 0);
    }
    // The region starts at 1024. The expression at 0 lies before that but in the first measure,
    // and it is still written, at 0 - 1024 = -1024. The one at 2048 becomes 1024.
    EXPECT_FALSE(Write(Slots(1, 2, 1024, 1, 2, kEnd)));
    const auto packets = Packets();
    const auto assigns = Of<MEASEXPRASSIGNLIB>(packets, kMeasExprAssignLibType);
    ASSERT_EQ(assigns.size(), 2u);
    // Positions in the clip count from the region's start.
    EXPECT_EQ(assigns[0]->clipPosition, -1024);
    EXPECT_EQ(assigns[1]->clipPosition, 1024);
    // The definition goes with the first assignment that needs it. The second finds it already
    // written, so the clip does not grow with each use.
    EXPECT_EQ(Of<TEXTEXPRLIB>(packets, kTextExprLibType).size(), 1u);
}

TEST_F(RegionWriter, AChordWithoutSuffixIsWrittenWithThePlaceholderOfItsFirstWord)
{
    StoreScoreLayer(1, 2, {{4096, {{0}}}});
    struct Case {
        uint16_t showPlay;
        int16_t suffix;
    };
    // The two words differ in the bit 0x8000 alone. That bit decides which of the placeholders -4
    // and -5 stands in for the missing suffix.
    for (const Case c : {Case{0x60E0, -4}, Case{0xE0E0, -5}}) {
        SCOPED_TRACE(c.suffix);
        ChordAssign fresh;
        fresh.suffix = 0;
        fresh.fbStyleID = 0;
        fresh.showPlay = c.showPlay;
        fresh.horzDav = 1024;
        ASSERT_GE(fresh.CreateInMeasure(1, 2), 0);
        EXPECT_FALSE(Write(Slots(1, 2, 0, 1, 2, kEnd)));
        const auto packets = Packets();
        const auto chords = Of<ChordAssignLib>(packets, kChordAssignLibType);
        ASSERT_FALSE(chords.empty());
        // The second round adds a chord to the one already in the measure, so back() is the chord
        // just made and size() - 1 is its index in the score. The packet holds it as raw record
        // bytes, which are copied over a ChordAssign to read its fields.
        ChordAssign written;
        std::memcpy(static_cast<void*>(&written), chords.back()->record, sizeof(chords.back()->record));
        EXPECT_EQ(written.suffix, c.suffix);
        EXPECT_EQ(chords.back()->clipPosition, 1024);
        // The score keeps its chord without a suffix.
        ChordAssign stored;
        ASSERT_TRUE(stored.Load(1, 2, int16_t(chords.size() - 1)));
        // The placeholder belongs to the clip. Finding 0 in the score shows that the writer
        // changed a copy and not the stored chord.
        EXPECT_EQ(stored.suffix, 0);
    }
}

TEST_F(RegionWriter, APercussionStaffCarriesItsSettingAndItsMap)
{
    // Three things make staff 2 a percussion staff with a map: the map stored under 3, the staff's
    // flag, and the setting that names map 3. Staff 1 is left plain so that the two can be
    // compared.
    PercussionMap map;
    map.SetName("Cambrel kit");
    PercussionNoteInfo snare;
    snare.percNoteType = 38;
    snare.hLev = 6;
    ASSERT_GE(map.notes.Add(snare), 0);
    ASSERT_TRUE(map.Save(3));
    StaffSpec spec;
    ASSERT_TRUE(spec.record.Load(2));
    spec.record.flagsA = uint16_t(spec.record.flagsA | kStaffFlagPercussion);
    ASSERT_TRUE(spec.record.Save(2));
    DrumStaffRec drums;
    drums.whichDrumLib = 3;
    ASSERT_TRUE(drums.Save(false, 2));
    StoreScoreLayer(2, 2, {{4096, {{0}}}});
    EXPECT_FALSE(Write(Slots(1, 2, 0, 2, 2, kEnd)));
    const auto packets = Packets();
    std::vector<uint16_t> types;
    for (const auto& packet : packets)
        types.push_back(packet->packetType);
    const auto staves = Of<INSTUSEDLIB>(packets, kInstUsedLibType);
    ASSERT_EQ(staves.size(), 2u);
    // Style 1 is the staff left as it was created, and style 2 is the one with the percussion
    // flag.
    EXPECT_EQ(staves[0]->notationStyle, 1);
    EXPECT_EQ(staves[1]->notationStyle, 2);
    // Staff 2's header, then its setting and map, then its first clef.
    const auto second = std::find(types.begin() + 3, types.end(), kInstUsedLibType);
    ASSERT_TRUE(second + 3 < types.end());
    EXPECT_EQ(second[1], kStaffPercussionTag);
    EXPECT_EQ(second[2], kDrumMapLibType);
    EXPECT_EQ(second[3], kFirstClefClipType);
    const auto maps = Of<DRUMMAPLIB>(packets, kDrumMapLibType);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_STREQ(maps[0]->name, "Cambrel kit");
    ASSERT_EQ(maps[0]->notes.size(), 1u);
    // The note type is the first word of a note in the packet.
    EXPECT_EQ(maps[0]->notes[0][0], 38);
}

TEST_F(RegionWriter, ABackwardRepeatAndATempoChangeTravelWithTheirMeasure)
{
    StoreScoreLayer(1, 2, {{4096, {{0}}}});
    // A backward repeat is in two places, its own record and a mark on the measure, and the test
    // sets both.
    RepeatBack back;
    ASSERT_TRUE(back.Save(2));
    MSPEC spec;
    ASSERT_TRUE(spec.Load(2));
    spec.SetBackwardRepeat(true);
    ASSERT_TRUE(spec.Save());
    ASSERT_GE(SaveTempoRecord(TempoDef(1024, 0x20000, 0, 0), 2, -1), 0);
    EXPECT_FALSE(Write(Slots(1, 2, 0, 1, 3, kEnd)));
    const auto packets = Packets();
    const auto repeats = Of<RepeatBackLib>(packets, kRepeatBackLibType);
    ASSERT_EQ(repeats.size(), 1u);
    // The record is numbered by its measure. The region covers measures 2 and 3, yet there is one
    // repeat and one tempo packet, since measure 3 has neither.
    EXPECT_EQ(repeats[0]->recordNumber, 2);
    const auto tempos = Of<TempoDefLib>(packets, kTempoDefLibType);
    ASSERT_EQ(tempos.size(), 1u);
    EXPECT_EQ(tempos[0]->values[0], 1024);
    EXPECT_EQ(tempos[0]->values[1], 0x20000);
    EXPECT_EQ(Of<MSPECLIB>(packets, kMspecLibType).size(), 2u);
}

TEST_F(RegionWriter, ALayerHiddenWhileOnlyTheCurrentLayerIsShownLeavesOutItsEntries)
{
    StoreScoreLayer(1, 2, {{1024, {{0}}}, {1024, {{1}}}, {2048, {{2}}}});
    // These settings are global. They are put back directly after the write and before the checks,
    // so that a fatal check cannot leave the program showing one layer for the tests that follow.
    const bool keptOnly = GetShowActiveLayerOnly();
    const int16_t keptLayer = GetCurrentLayer();
    SetShowActiveLayerOnly(true);
    // The music stands in the layer with index 0, so making layer 1 the current one hides it.
    SetCurrentLayer(1);
    const bool failed = Write(Slots(1, 2, 0, 1, 2, kEnd));
    SetCurrentLayer(keptLayer);
    SetShowActiveLayerOnly(keptOnly);
    EXPECT_FALSE(failed);
    const auto packets = Packets();
    EXPECT_TRUE(Of<ENTRYDATA>(packets, kEntryDataType).empty());
    // The head of the staff's music is still written, and the three packets for layers 1 to 3 name
    // no frame. The clip keeps its usual shape even where a layer's entries are left out.
    EXPECT_EQ(Of<GFHOLDCLIP>(packets, kGfHoldClipType).size(), 1u);
    const auto layers = Of<LAYERCLIP>(packets, kLayerClipType);
    ASSERT_EQ(layers.size(), 3u);
    for (uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(layers[i]->layer, i + 1);
        EXPECT_EQ(layers[i]->frame, 0);
    }
}

TEST_F(RegionWriter, AMeasureTextPastesBackWithItsBlockAndText)
{
    constexpr uint16_t kBlockTextKind = 2007;
    StoreScoreLayer(1, 2, {{4096, {{0}}}});
    const uint16_t number = GetFreeTextNumber(kBlockTextKind);
    ASSERT_TRUE(SaveText(kBlockTextKind, number, "Cambrel tempo"));
    TEXTBLOCK block(0, kBlockTextKind);
    block.textID = number;
    const uint16_t blockId = uint16_t(block.Save(0));
    ASSERT_NE(blockId, 0);
    MeasTextAssign assign;
    assign.block = blockId;
    assign.xdisp = 1024;
    ASSERT_GE(assign.Save(1, 2, 0), 0);
    EXPECT_FALSE(Write(Slots(1, 2, 0, 1, 2, kEnd)));
    const auto types = Types();
    const auto at = std::find(types.begin(), types.end(), kMeasTextAssignLibType);
    ASSERT_NE(at, types.end());
    ASSERT_NE(at + 1, types.end());
    // The text block comes directly behind the assignment that names it, so a reader has both at
    // hand before it goes on.
    EXPECT_EQ(at[1], kTextBlockLibType);

    ItemSelectionFlags options = EntriesOptions();
    // Turning on this single flag is enough for the text to be pasted; the test sets no other
    // measure item.
    options.measureItemFlags[1] = 1;  // text blocks
    EXPECT_EQ(PasteClip(Slots(1, 5, 0, 1, 5, kEnd), true, options), 0);
    MeasTextAssign landed;
    ASSERT_TRUE(landed.Load(1, 5, 0));
    EXPECT_EQ(landed.xdisp, 1024);
    // The pasted text is compared by its words, so the test does not depend on which block number
    // the paste gives it.
    EXPECT_EQ(GetTextBlockPlainText(landed.block), "Cambrel tempo");
}

TEST_F(RegionWriter, ARegionPastTheLastMeasureStopsThereAndStillCloses)
{
    StoreScoreLayer(1, 6, {{4096, {{0}}}});
    // The score has six measures and the region asks for nine. Writing stops at measure 6 without
    // reporting a failure.
    EXPECT_FALSE(Write(Slots(1, 6, 0, 1, 9, kEnd)));
    const auto packets = Packets();
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets.back()->packetType, 0);
    const auto measures = Of<MSPECLIB>(packets, kMspecLibType);
    ASSERT_EQ(measures.size(), 1u);
    EXPECT_EQ(measures[0]->measure, 6);
    EXPECT_EQ(Of<ENTRYDATA>(packets, kEntryDataType).size(), 1u);
}

TEST_F(RegionWriter, ARegionEndingAtTheLastMeasureAScoreCanHaveIsWrittenToItsEndAndCloses)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    // The counter is 32 bits wide on purpose. A 16-bit one could not go past 32767, so the
    // condition would hold for ever. The same trap awaits any loop over measures that ends at this
    // number, and the region below runs right up to it.
    for (int32_t m = 7; m <= kLastMeasure; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        spec.record.beats = 4;
        spec.record.divBeat = 1024;
        ASSERT_EQ(spec.Append(), m);
    }
    StoreScoreLayer(1, kLastMeasure - 1, {{4096, {{0}}}});
    StoreScoreLayer(1, kLastMeasure, {{2048, {{1}}}, {2048, {{2}}}});
    EXPECT_FALSE(Write(Slots(1, kLastMeasure - 1, 0, 1, kLastMeasure, kEnd)));
    const auto packets = Packets();
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets.back()->packetType, 0);
    const auto measures = Of<MSPECLIB>(packets, kMspecLibType);
    ASSERT_EQ(measures.size(), 2u);
    EXPECT_EQ(measures[0]->measure, kLastMeasure - 1);
    EXPECT_EQ(measures[1]->measure, kLastMeasure);
    // One whole note in the measure before the last and two halves in the last. A count of three
    // shows that the last measure was written once, neither skipped nor repeated.
    EXPECT_EQ(Of<ENTRYDATA>(packets, kEntryDataType).size(), 3u);
}

TEST_F(RegionWriter, AStaffsMidiExpressionsPasteBackAtTheirTimes)
{
    StoreScoreLayer(1, 2, {{4096, {{0}}}});
    for (const int32_t at : {0, 2048}) {
        MidiEventRecord event;
        event.Set(at, 0xB0, 7, at == 0 ? 90 : 60);
        ASSERT_GE(InsertMidiExpression(event, 1, 2), 0);
    }
    EXPECT_FALSE(Write(Slots(1, 2, 0, 1, 2, kEnd)));
    // The events are written as one packet each, not gathered into one for the staff.
    EXPECT_EQ(Of<MidiExprsLib>(Packets(), kMidiExprsLibType).size(), 2u);

    ItemSelectionFlags options = EntriesOptions();
    for (uint8_t& flag : options.measureItemFlags)
        flag = 1;
    EXPECT_EQ(PasteClip(Slots(1, 5, 0, 1, 5, kEnd), true, options), 0);
    MidiEventRecord first;
    MidiEventRecord second;
    ASSERT_TRUE(LoadMidiExpression(&first, 1, 5, 0));
    ASSERT_TRUE(LoadMidiExpression(&second, 1, 5, 1));
    // Source and destination both start at the beginning of a measure, so the times within the
    // measure stay 0 and 2048. The values 90 and 60 show that the events were not swapped.
    EXPECT_EQ(first.time, 0);
    EXPECT_EQ(second.time, 2048);
    EXPECT_EQ(first.data2, 90);
    EXPECT_EQ(second.data2, 60);
}

TEST_F(RegionWriter, AnOssiaTravelsWithItsThreeRecordsAndOneMissingRecordKeepsItOut)
{
    StoreScoreLayer(1, 2, {{4096, {{0}}}});
    StoreScoreLayer(1, 3, {{4096, {{1}}}});
    // An ossia is described by three records filed under the same number. Ossia 7 gets all three;
    // ossia 8 lacks the one of kind 118. They are assigned to measures 2 and 3 in turn.
    const int16_t frame[6] = {0, 0, 0, 1, 0, 0};
    const int16_t layout[6] = {100, 0, 0, 0, 0, 0};
    const int16_t placement[6] = {0, 0, 0, 0, 12, 0};
    for (const uint16_t id : {uint16_t(7), uint16_t(8)}) {
        ASSERT_GE(CreateOtherRecord(120, id, frame), 0);
        ASSERT_GE(CreateOtherRecord(119, id, layout), 0);
        if (id == 7) {
            ASSERT_GE(CreateOtherRecord(118, id, placement), 0);
        }
        MeasOssiaAssign assign;
        assign.arbnum = int16_t(id);
        ASSERT_GE(assign.Save(1, uint16_t(id == 7 ? 2 : 3), -1), 0);
    }
    EXPECT_FALSE(Write(Slots(1, 2, 0, 1, 3, kEnd)));
    const auto packets = Packets();
    const auto ossias = Of<MEASOSSIALIB>(packets, kMeasOssiaLibType);
    // Ossia 8 is left out whole, not written in part, and the write still counts as a success and
    // closes the clip.
    ASSERT_EQ(ossias.size(), 1u);
    EXPECT_EQ(ossias[0]->cmp2, 2);
    EXPECT_EQ(ossias[0]->assignment[0], 7);
    EXPECT_EQ(ossias[0]->record120[3], 1);
    EXPECT_EQ(ossias[0]->record119[0], 100);
    // The 12 was stored as the fifth word of its record and is the first one here, so the packet's
    // words start at index 4 of the stored record.
    EXPECT_EQ(ossias[0]->record118Words[0], 12);
    EXPECT_EQ(packets.back()->packetType, 0);
}

TEST_F(RegionWriter, AnEmptyMeasureOrSlotRangeWritesNoPacket)
{
    // Measures and slots count from 1, so a region at measure 0 or at slot 0 holds nothing. The
    // block then stays empty, without even an end packet. That differs from a failed write, which
    // leaves the end packet behind.
    for (const EREGION region : {Slots(1, 0, 0, 1, 0, kEnd), Slots(0, 2, 0, 0, 2, kEnd)}) {
        EXPECT_FALSE(Write(region));
        EXPECT_TRUE(Types().empty());
    }
}

TEST_F(RegionWriter, ARegionWrittenAndPastedBackGivesTheSameEntries)
{
    StoreScoreLayer(1, 2, {{1024, {{0}}}, {1024, {{2}, {4}}}, {2048, {{4}}}});
    StoreScoreLayer(2, 2, {{2048, {{-7}}}, {2048, {}}});
    StoreScoreLayer(1, 3, {{2048, {{1}}}, {2048, {{3}}}});
    StoreScoreLayer(2, 3, {{1024, {{-5}}}, {1024, {{-4}}}, {2048, {{-3}}}});
    // Taken before the paste, so that the comparison does not depend on the source measures
    // staying as they were. The music holds a chord and a rest besides single notes.
    const std::vector<Played> before[2][2] = {{Layer(1, 2), Layer(1, 3)}, {Layer(2, 2), Layer(2, 3)}};
    EXPECT_FALSE(Write(Slots(1, 2, 0, 2, 3, kEnd)));

    bool changed = false;
    // The destination names just measure 5, but the clip holds two measures and fills 5 and 6. The
    // clip's size decides how far a replacing paste reaches here.
    EXPECT_EQ(PasteClip(Slots(1, 5, 0, 2, 5, kEnd), true, EntriesOptions(), &changed), 0);
    EXPECT_TRUE(changed);
    for (int16_t staff = 1; staff <= 2; ++staff) {
        for (int16_t m = 0; m < 2; ++m) {
            // The trace reads as staff and measure: 21 is staff 2, second pasted measure.
            SCOPED_TRACE(staff * 10 + m);
            EXPECT_EQ(Layer(staff, int16_t(5 + m)), before[staff - 1][m]);
        }
    }
}

TEST_F(RegionWriter, ATripletAndItsTupletRecordComeBackWithThePaste)
{
    // The written durations add up to 4608. The three eighths of 512 sound in the time of two,
    // 1024 in place of 1536, so with the tuplet the music fills 4096, exactly one measure.
    StoreScoreLayer(1, 2, {{512, {{0}}}, {512, {{1}}}, {512, {{2}}}, {1024, {{3}}}, {2048, {{4}}}});
    {
        TGRAF frame;
        ASSERT_TRUE(frame.LoadLayer(1, 2, 0));
        TENTRY* first = frame.GetEntry(0);
        first->flags |= kTupletStartFlag;
        // The tuplet record is filed under the entry's number, so the number is noted while the
        // frame is at hand and the record is made once the flag has been saved.
        const int32_t number = first->entryNumber;
        SaveTGF(&frame, 1, 2, 0, nullptr, 0, false, false, 0);
        TupletDef tuplet;
        tuplet.tupNum = 3;
        tuplet.tupSymDur = 512;
        tuplet.refNum = 2;
        tuplet.refDur = 512;
        ASSERT_GE(tuplet.CreateForEntry(number), 0);
    }
    const std::vector<Played> before = Layer(1, 2);
    EXPECT_FALSE(Write(Slots(1, 2, 0, 1, 2, kEnd)));
    const auto packets = Packets();
    const auto tuplets = Of<TupletDefLib>(packets, kTupletDefLibType);
    ASSERT_EQ(tuplets.size(), 1u);
    // The packet's words follow the record's fields: word 0 is the number of notes in the group
    // and word 2 the number whose time they take.
    EXPECT_EQ(tuplets[0]->words[0], 3);
    EXPECT_EQ(tuplets[0]->words[2], 2);

    bool changed = false;
    EXPECT_EQ(PasteClip(Slots(1, 5, 0, 1, 5, kEnd), true, EntriesOptions(), &changed), 0);
    EXPECT_EQ(Layer(1, 5), before);
    TGRAF pasted;
    ASSERT_TRUE(pasted.LoadLayer(1, 5, 0));
    ASSERT_GT(pasted.GetEntryCount(), 0);
    // The record is looked up under the first pasted entry's number. The pasted entries are
    // separate from the source, so finding it here shows that the tuplet was attached to the copy.
    const TupletDef landed(pasted.GetEntry(0)->entryNumber, 0);
    EXPECT_EQ(landed.tupNum, 3);
    EXPECT_EQ(landed.refNum, 2);
}

TEST_F(RegionWriter, AStaffStyleTravelsOnceWithItsAssignmentsAndPastesOntoItsOwnNumber)
{
    StoreScoreLayer(1, 2, {{4096, {{0}}}});
    StoreScoreLayer(1, 3, {{4096, {{1}}}});
    StaffStyleRecord style;
    style.Reset();
    style.SetStyleName("Low");
    // A style that leaves the notes where they are keeps its ranges as cut.
    style.maskA = 0x0002;
    ASSERT_TRUE(style.Save(1));
    StaffStyleAssignList assigned;
    for (int16_t m : {int16_t(2), int16_t(3)}) {
        MeasRange range;
        // Each range covers the first half of its measure, 0 to 2047 inclusive. The count below
        // makes sure that the list kept them as two assignments.
        range.Init(MeasPos(m, 0), MeasPos(m, 2047));
        assigned.Add(StaffStyleAssignRec(1, range));
    }
    ASSERT_EQ(assigned.GetCount(), 2);
    for (int32_t i = 0; i < assigned.GetCount(); ++i)
        ASSERT_GE(SaveStaffStyleAssign(assigned.GetItems()[i], 1, int16_t(i)), 0);

    EXPECT_FALSE(Write(Slots(1, 2, 0, 1, 3, kEnd)));
    const std::vector<uint16_t> types = Types();
    ASSERT_GE(types.size(), 5u);
    EXPECT_EQ(types[1], kInstUsedLibType);
    EXPECT_EQ(types[2], kSsAssignLibType);
    EXPECT_EQ(types[3], kStaffStyleLibType);
    EXPECT_EQ(types[4], kSsAssignLibType) << "the second assignment does not bring the style again";
    EXPECT_EQ(std::count(types.begin(), types.end(), kStaffStyleLibType), 1);

    // Pasted into the same document from measure 5: the style comes back as
    // the one it already has, moved by the distance of measures 2 to 4.
    ItemSelectionFlags options = EntriesOptions();
    options.staffStyleFlag = 1;
    EXPECT_EQ(PasteClip(Slots(1, 5, 0, 1, 6, kEnd), true, options), 0);
    EXPECT_TRUE(StaffStyleExists(1));
    EXPECT_FALSE(StaffStyleExists(2)) << "the imported copy was matched and deleted";
    StaffStyleAssignList after(1);
    std::vector<std::pair<int16_t, int32_t>> starts;
    std::vector<std::pair<int16_t, int32_t>> ends;
    for (int32_t i = 0; i < after.GetCount(); ++i) {
        const StaffStyleAssignRec& item = after.GetItems()[i];
        EXPECT_EQ(item.styleId, 1);
        starts.emplace_back(item.range.start.measure, item.range.start.position);
        ends.emplace_back(item.range.end.measure, item.range.end.position);
    }
    // The list still holds the source's two ranges, followed by their copies three measures on: 2
    // becomes 5 and 3 becomes 6, with the positions unchanged.
    const std::vector<std::pair<int16_t, int32_t>> expectedEnds = {{2, 2047}, {3, 2047}, {5, 2047}, {6, 2047}};
    EXPECT_EQ(ends, expectedEnds);
    const std::vector<std::pair<int16_t, int32_t>> expected = {{2, 0}, {3, 0}, {5, 0}, {6, 0}};
    EXPECT_EQ(starts, expected);
}

TEST_F(RegionWriter, WithoutTheStaffStyleOptionThePasteAssignsNoStyle)
{
    StoreScoreLayer(1, 2, {{4096, {{0}}}});
    StaffStyleRecord style;
    style.Reset();
    style.SetStyleName("Low");
    style.maskA = 0x0040;
    ASSERT_TRUE(style.Save(1));
    MeasRange range;
    range.Init(MeasPos(2, 0), MeasPos(2, kEnd));
    ASSERT_GE(SaveStaffStyleAssign(StaffStyleAssignRec(1, range), 1, 0), 0);
    EXPECT_FALSE(Write(Slots(1, 2, 0, 1, 2, kEnd)));
    EXPECT_EQ(PasteClip(Slots(1, 5, 0, 1, 5, kEnd), true, EntriesOptions()), 0);
    // The one assignment left is the source's own on measure 2. The clip holds the style, but the
    // options passed do not set staffStyleFlag.
    EXPECT_EQ(StaffStyleAssignList(1).GetCount(), 1);
}

TEST_F(RegionWriter, AnExpressionPastedIntoItsOwnDocumentKeepsItsDefinitionNumber)
{
    StoreScoreLayer(1, 2, {{4096, {{0}}}});
    // The expressions' marking category, as every document has it.
    MarkingCategoryRecord category;
    category.categoryType = 1;
    ASSERT_TRUE(category.Save(7));
    SaveTextExpression(1, "mf");
    SaveTextExpression(2, "p");
    MEASEXPRASSIGN assign;
    // The second of the two definitions is used, so a paste that merely took the first one, or
    // gave out a new number, would show in the result.
    assign.dynumber = 2;
    assign.staffAssign = 1;
    assign.SetMeasurePos(0);
    ASSERT_GE(assign.SaveNew(2), 0);
    EXPECT_FALSE(Write(Slots(1, 2, 0, 1, 2, kEnd)));
    ItemSelectionFlags options = EntriesOptions();
    for (uint8_t& flag : options.measureItemFlags)
        flag = 1;
    EXPECT_EQ(PasteClip(Slots(1, 5, 0, 1, 5, kEnd), true, options), 0);
    MEASEXPRASSIGN pasted;
    ASSERT_TRUE(pasted.Load(5, 0));
    EXPECT_EQ(pasted.dynumber, 2);
    uint16_t id = 0;
    int definitions = 0;
    // The search takes the number by reference and moves it on to the next definition, so starting
    // from 0 it walks through them one by one.
    while (FindTextExprDefID(id))
        ++definitions;
    EXPECT_EQ(definitions, 2) << "the imported copy went again";
}

namespace {

// Gives the stored number of the entry at an index of the first layer. It answers 0 when the layer
// or the index does not exist, and tests that go on to use the number check for that.
int32_t EntryNumber(int16_t staff, int16_t measure, int32_t index)
{
    TGRAF frame;
    if (!frame.LoadLayer(staff, measure, 0) || index >= frame.GetEntryCount())
        return 0;
    return frame.GetEntry(index)->entryNumber;
}

// The shapes of the document whose left end is on the staff and measure.
std::vector<SMARTSHAPE> ShapesFrom(int16_t staff, int16_t measure)
{
    std::vector<SMARTSHAPE> out;
    // Tries the numbers 1 to 63 and skips those not in use. A test that makes more shapes than
    // that would need a higher bound.
    for (uint16_t id = 1; id < 64; ++id) {
        SMARTSHAPE shape;
        if (shape.Load(id) && shape.GetLeftEnd().inst == staff && shape.GetLeftEnd().meas == measure)
            out.push_back(shape);
    }
    return out;
}

}  // namespace

TEST_F(RegionWriter, ASlurWithinTheRegionTravelsAsOneGroupAndPastesBetweenThePastedEntries)
{
    StoreScoreLayer(1, 2, {{1024, {{0}}}, {1024, {{1}}}, {2048, {{2}}}});
    const int32_t a = EntryNumber(1, 2, 0);
    const int32_t b = EntryNumber(1, 2, 2);
    ASSERT_NE(a, 0);
    // The slur runs from the first entry to the third, so the second lies under it without being
    // an end. The last check of the test relies on that.
    ASSERT_GT(CreateEntrySmartShape({1, 2, a}, {1, 2, b}, kSmartShapeSlurUp), 0);
    EXPECT_FALSE(Write(Slots(1, 2, 0, 1, 2, kEnd)));
    const std::vector<uint16_t> types = Types();
    const auto at = std::find(types.begin(), types.end(), kSmartShapeEntryMarkLibType);
    ASSERT_NE(at, types.end());
    // Five packets are read from here on, so the distance to the end is checked before the range
    // is formed.
    ASSERT_GE(types.end() - at, 5);
    // The group opens with the marks of its two ends, then the shape itself, then its mark on the
    // measure and the packet that goes with that mark.
    EXPECT_EQ(std::vector<uint16_t>(at, at + 5),
              (std::vector<uint16_t>{kSmartShapeEntryMarkLibType, kSmartShapeEntryMarkLibType, kSmartShapeLibType,
                                     kSmartShapeMeasMarkLibType, kCenterShapeLibType}));
    EXPECT_EQ(std::count(types.begin(), types.end(), kSmartShapeLibType), 1);
    // The group stands with the second end: after the third entry.
    EXPECT_EQ(std::count(types.begin(), at, kEntryDataType), 3);

    ItemSelectionFlags options = EntriesOptions();
    for (uint8_t& flag : options.entryDetailFlags)
        flag = 1;
    EXPECT_EQ(PasteClip(Slots(1, 5, 0, 1, 5, kEnd), true, options), 0);
    const std::vector<SMARTSHAPE> pasted = ShapesFrom(1, 5);
    ASSERT_EQ(pasted.size(), 1u);
    // The shape's ends must name the pasted entries. If they kept the numbers from the clip, the
    // copy would still hang on the notes of measure 2.
    EXPECT_EQ(pasted[0].GetLeftEnd().davOrEntry, EntryNumber(1, 5, 0));
    EXPECT_EQ(pasted[0].GetRightEnd().davOrEntry, EntryNumber(1, 5, 2));
    EXPECT_EQ(pasted[0].GetRightEnd().meas, 5);
    SmartShapeEntMark mark;
    EXPECT_GE(FindEntMarkInci(int16_t(pasted[0].GetLoadedId()), EntryNumber(1, 5, 0), &mark), 0);
    TGRAF frame;
    ASSERT_TRUE(frame.LoadLayer(1, 5, 0));
    // The flag tells that an entry has marks, so it has to be set on the copy's ends as well as
    // the marks being stored. The entry in the middle must stay without it.
    EXPECT_NE(frame.GetEntry(0)->flags2 & kEntryFlags2HasEntryMarks, 0);
    EXPECT_EQ(frame.GetEntry(1)->flags2 & kEntryFlags2HasEntryMarks, 0);
}

// Two shapes ending on one entry travel as two groups in a row after it.
// Reading the second group's first packet frees the first group's last one,
// and the allocator may hand that address straight on: the walk must still
// see that it moved on and paste both.
TEST_F(RegionWriter, TwoSlursEndingOnOneEntryBothPasteBetweenThePastedEntries)
{
    StoreScoreLayer(1, 2, {{1024, {{0}}}, {1024, {{1}}}, {2048, {{2}}}});
    const int32_t a = EntryNumber(1, 2, 0);
    const int32_t b = EntryNumber(1, 2, 1);
    const int32_t c = EntryNumber(1, 2, 2);
    ASSERT_NE(a, 0);
    // Both slurs end on the third entry and differ in where they start and in their direction, so
    // the pasted pair can be told apart by the left ends.
    ASSERT_GT(CreateEntrySmartShape({1, 2, a}, {1, 2, c}, kSmartShapeSlurUp), 0);
    ASSERT_GT(CreateEntrySmartShape({1, 2, b}, {1, 2, c}, kSmartShapeSlurDown), 0);
    EXPECT_FALSE(Write(Slots(1, 2, 0, 1, 2, kEnd)));
    const std::vector<uint16_t> types = Types();
    EXPECT_EQ(std::count(types.begin(), types.end(), kSmartShapeLibType), 2);

    ItemSelectionFlags options = EntriesOptions();
    for (uint8_t& flag : options.entryDetailFlags)
        flag = 1;
    EXPECT_EQ(PasteClip(Slots(1, 5, 0, 1, 5, kEnd), true, options), 0);
    std::vector<SMARTSHAPE> pasted = ShapesFrom(1, 5);
    ASSERT_EQ(pasted.size(), 2u);
    // The order in which the paste numbers the shapes is not assumed. Sorting by the left end's
    // entry works because the pasted entries are numbered in the order they are played.
    std::sort(pasted.begin(), pasted.end(), [](const SMARTSHAPE& x, const SMARTSHAPE& y) {
        return x.GetLeftEnd().davOrEntry < y.GetLeftEnd().davOrEntry;
    });
    EXPECT_EQ(pasted[0].GetLeftEnd().davOrEntry, EntryNumber(1, 5, 0));
    EXPECT_EQ(pasted[1].GetLeftEnd().davOrEntry, EntryNumber(1, 5, 1));
    for (const SMARTSHAPE& shape : pasted) {
        EXPECT_EQ(shape.GetRightEnd().davOrEntry, EntryNumber(1, 5, 2));
        EXPECT_EQ(shape.GetRightEnd().meas, 5);
    }
}

TEST_F(RegionWriter, ASlurToAnEntryOutsideTheRegionIsNotWritten)
{
    StoreScoreLayer(1, 2, {{4096, {{0}}}});
    StoreScoreLayer(1, 3, {{4096, {{1}}}});
    // The left end lies in measure 2 and the right end in measure 3, while the region stops after
    // measure 2. With one end missing, neither the shape nor the mark of the end inside is
    // written.
    ASSERT_GT(CreateEntrySmartShape({1, 2, EntryNumber(1, 2, 0)}, {1, 3, EntryNumber(1, 3, 0)}, kSmartShapeSlurUp),
              0);
    EXPECT_FALSE(Write(Slots(1, 2, 0, 1, 2, kEnd)));
    const std::vector<uint16_t> types = Types();
    EXPECT_EQ(std::count(types.begin(), types.end(), kSmartShapeLibType), 0);
    EXPECT_EQ(std::count(types.begin(), types.end(), kSmartShapeEntryMarkLibType), 0);
    ItemSelectionFlags options = EntriesOptions();
    for (uint8_t& flag : options.entryDetailFlags)
        flag = 1;
    EXPECT_EQ(PasteClip(Slots(1, 5, 0, 1, 5, kEnd), true, options), 0);
    EXPECT_TRUE(ShapesFrom(1, 5).empty());
}

TEST_F(RegionWriter, AShapeWithBothEndsOnOneEntryIsWrittenWithIt)
{
    StoreScoreLayer(1, 2, {{2048, {{0}}}, {2048, {{1}}}});
    const int32_t a = EntryNumber(1, 2, 1);
    // Both ends are on the same entry, so the shape is complete as soon as that entry is reached.
    // It must be written once and not once for each end.
    ASSERT_GT(CreateEntrySmartShape({1, 2, a}, {1, 2, a}, kSmartShapeSlurUp), 0);
    EXPECT_FALSE(Write(Slots(1, 2, 0, 1, 2, kEnd)));
    const std::vector<uint16_t> types = Types();
    EXPECT_EQ(std::count(types.begin(), types.end(), kSmartShapeLibType), 1);
}

TEST_F(RegionWriter, TwoShapesOnOneLineStyleCarryItOnce)
{
    StoreScoreLayer(1, 2, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{3}}}});
    const uint16_t text = GetFreeTextNumber(kCustomLineRawTextKind);
    ASSERT_TRUE(SaveText(kCustomLineRawTextKind, text, "rit."));
    CustomLine line;
    line.SetTextRef(0, text);
    line.Save(3);
    for (const int32_t pair : {0, 2}) {
        const int16_t id =
            CreateEntrySmartShape({1, 2, EntryNumber(1, 2, pair)}, {1, 2, EntryNumber(1, 2, pair + 1)},
                                  kSmartShapeCustomLine);
        ASSERT_GT(id, 0);
        SMARTSHAPE shape;
        ASSERT_TRUE(shape.Load(uint16_t(id)));
        shape.ssLineStyleID = 3;
        ASSERT_TRUE(shape.Save(uint16_t(id), false, 0));
    }
    EXPECT_FALSE(Write(Slots(1, 2, 0, 1, 2, kEnd)));
    const std::vector<uint16_t> types = Types();
    EXPECT_EQ(std::count(types.begin(), types.end(), kSmartShapeLibType), 2);
    EXPECT_EQ(std::count(types.begin(), types.end(), kSsLineStyleLibType), 1);
    EXPECT_EQ(std::count(types.begin(), types.end(), kSsLineStyleTextLibType), 1);

    // Pasted into the same document: both shapes take one new line, its
    // text stored once.
    ItemSelectionFlags options = EntriesOptions();
    for (uint8_t& flag : options.entryDetailFlags)
        flag = 1;
    EXPECT_EQ(PasteClip(Slots(1, 5, 0, 1, 5, kEnd), true, options), 0);
    const std::vector<SMARTSHAPE> pasted = ShapesFrom(1, 5);
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_NE(pasted[0].ssLineStyleID, 0);
    // The two shapes must agree on a line, but which number it gets is left open. The test checks
    // just that there is one and that its text came along.
    EXPECT_EQ(pasted[0].ssLineStyleID, pasted[1].ssLineStyleID);
    const CustomLine landed(uint16_t(pasted[0].ssLineStyleID));
    ASSERT_NE(landed.GetTextRef(0), 0);
    EXPECT_STREQ(GetTextData(kCustomLineRawTextKind, landed.GetTextRef(0)), "rit.");
}

TEST_F(RegionWriter, ACrossStaffSlurPastedStaffByStaffIsStoredInTheReplay)
{
    StoreScoreLayer(1, 2, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{3}}}});
    StoreScoreLayer(2, 2, {{1024, {{-7}}}, {1024, {{-6}}}, {1024, {{-5}}}, {1024, {{-4}}}});
    StoreScoreLayer(1, 3, {{4096, {{4}}}});
    StoreScoreLayer(2, 3, {{4096, {{-3}}}});
    // The slur starts on staff 2 in measure 2 and ends on staff 1 in measure 3. The region starts
    // inside a measure, so the paste goes staff by staff: staff 1 is done first, and the right end
    // comes up before the left end exists.
    ASSERT_GT(CreateEntrySmartShape({2, 2, EntryNumber(2, 2, 3)}, {1, 3, EntryNumber(1, 3, 0)}, kSmartShapeSlurUp),
              0);
    EXPECT_FALSE(Write(Slots(1, 2, 1024, 2, 3, kEnd)));
    const std::vector<uint16_t> types = Types();
    ASSERT_EQ(std::count(types.begin(), types.end(), kSmartShapeLibType), 1);

    ItemSelectionFlags options = EntriesOptions();
    for (uint8_t& flag : options.entryDetailFlags)
        flag = 1;
    EXPECT_EQ(PasteClip(Slots(1, 5, 1024, 2, 6, kEnd), true, options), 0);
    // Two marks are held back for the one slur, one for each of its ends.
    EXPECT_EQ(GetHeldBackShapeMarks().GetCount(), 2) << "the first pass met the slur before its left end";
    int found = 0;
    // The search starts past the source slur, the single shape made before the paste, so whatever
    // it finds was pasted.
    for (uint16_t id = 2; id < 64; ++id) {
        SMARTSHAPE shape;
        if (!shape.Load(id))
            continue;
        ++found;
        EXPECT_EQ(shape.GetLeftEnd().inst, 2);
        EXPECT_EQ(shape.GetRightEnd().inst, 1);
        EXPECT_GE(shape.GetLeftEnd().meas, 5);
        SmartShapeEntMark mark;
        // Storing the shape is not enough. Each end's entry needs a mark that leads back to the
        // shape.
        EXPECT_GE(FindEntMarkInci(int16_t(id), shape.GetLeftEnd().davOrEntry, &mark), 0);
        EXPECT_GE(FindEntMarkInci(int16_t(id), shape.GetRightEnd().davOrEntry, &mark), 0);
    }
    EXPECT_EQ(found, 1);
}

// Two cross-staff slurs ending on one entry: the first pass meets both
// groups before their left ends and holds both back, storing nothing, so
// the packet freed by one step is the very address the next one is read
// into. Each group must still be seen as a step on, and both come back.
TEST_F(RegionWriter, TwoCrossStaffSlursEndingOnOneEntryAreBothHeldBackAndStored)
{
    StoreScoreLayer(1, 2, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{3}}}});
    StoreScoreLayer(2, 2, {{1024, {{-7}}}, {1024, {{-6}}}, {1024, {{-5}}}, {1024, {{-4}}}});
    StoreScoreLayer(1, 3, {{4096, {{4}}}});
    StoreScoreLayer(2, 3, {{4096, {{-3}}}});
    const int32_t end = EntryNumber(1, 3, 0);
    ASSERT_GT(CreateEntrySmartShape({2, 2, EntryNumber(2, 2, 2)}, {1, 3, end}, kSmartShapeSlurUp), 0);
    ASSERT_GT(CreateEntrySmartShape({2, 2, EntryNumber(2, 2, 3)}, {1, 3, end}, kSmartShapeSlurDown), 0);
    EXPECT_FALSE(Write(Slots(1, 2, 1024, 2, 3, kEnd)));
    const std::vector<uint16_t> types = Types();
    ASSERT_EQ(std::count(types.begin(), types.end(), kSmartShapeLibType), 2);

    ItemSelectionFlags options = EntriesOptions();
    for (uint8_t& flag : options.entryDetailFlags)
        flag = 1;
    EXPECT_EQ(PasteClip(Slots(1, 5, 1024, 2, 6, kEnd), true, options), 0);
    // Two slurs with two marks each. A walk that took the second group for the first would stop
    // short of four.
    EXPECT_EQ(GetHeldBackShapeMarks().GetCount(), 4) << "the first pass met both slurs before their left ends";
    std::vector<int32_t> lefts;
    // The first two numbers belong to the source slurs, so the search starts behind them.
    for (uint16_t id = 3; id < 64; ++id) {
        SMARTSHAPE shape;
        if (!shape.Load(id))
            continue;
        EXPECT_EQ(shape.GetLeftEnd().inst, 2);
        EXPECT_EQ(shape.GetRightEnd().inst, 1);
        EXPECT_GE(shape.GetLeftEnd().meas, 5);
        lefts.push_back(shape.GetLeftEnd().davOrEntry);
        SmartShapeEntMark mark;
        EXPECT_GE(FindEntMarkInci(int16_t(id), shape.GetLeftEnd().davOrEntry, &mark), 0);
        EXPECT_GE(FindEntMarkInci(int16_t(id), shape.GetRightEnd().davOrEntry, &mark), 0);
    }
    ASSERT_EQ(lefts.size(), 2u);
    // Both copies share their right end, so the left ends are what proves that two different slurs
    // came back and not one of them twice.
    EXPECT_NE(lefts[0], lefts[1]);
}

namespace {

// A measure-attached shape on staff 1 from (start measure, start) to (end
// measure, end), with a mark in every measure it spans.
uint16_t MeasureShape(int16_t type, int16_t startMeasure, int32_t start, int16_t endMeasure, int32_t end)
{
    SMARTSHAPE shape(type, 0);
    shape.SetLeftEnd(SsEndPt{1, startMeasure, start});
    shape.SetRightEnd(SsEndPt{1, endMeasure, end});
    // The number is taken before the shape is saved, because the record and the marks are both
    // filed under it. It is also what the caller gets back.
    const uint16_t id = NewSmartShapeID();
    EXPECT_TRUE(shape.Save(id, false, 0));
    for (int16_t m = startMeasure; m <= endMeasure; ++m) {
        SmartShapeMeasMark mark;
        mark.shapeNum = int16_t(id);
        EXPECT_GE(mark.Add(int16_t(id), m), 0);
    }
    return id;
}

}  // namespace

TEST_F(RegionWriter, AHairpinOnTheMeasuresTravelsAtItsFirstMeasureAndMovesWithThePaste)
{
    StoreScoreLayer(1, 2, {{4096, {{0}}}});
    StoreScoreLayer(1, 3, {{4096, {{1}}}});
    const uint16_t id = MeasureShape(kSmartShapeCrescendo, 2, 1024, 3, 2048);
    ASSERT_NE(id, 0);
    EXPECT_FALSE(Write(Slots(1, 2, 0, 1, 3, kEnd)));
    const std::vector<uint16_t> types = Types();
    const auto at = std::find(types.begin(), types.end(), kSmartShapeMeasMarkLibType);
    ASSERT_NE(at, types.end());
    ASSERT_GE(types.end() - at, 5);
    // The shape goes with its mark in measure 2. Measure 3 gives its own mark and the packet
    // behind it, but not the shape again.
    EXPECT_EQ(std::vector<uint16_t>(at, at + 5),
              (std::vector<uint16_t>{kSmartShapeMeasMarkLibType, kSmartShapeLibType, kCenterShapeLibType,
                                     kSmartShapeMeasMarkLibType, kCenterShapeLibType}));
    EXPECT_EQ(std::count(types.begin(), types.end(), kSmartShapeLibType), 1) << "once, at its first measure";

    ItemSelectionFlags options = EntriesOptions();
    for (uint8_t& flag : options.measureItemFlags)
        flag = 1;
    EXPECT_EQ(PasteClip(Slots(1, 5, 0, 1, 6, kEnd), true, options), 0);
    const std::vector<SMARTSHAPE> pasted = ShapesFrom(1, 5);
    ASSERT_EQ(pasted.size(), 1u);
    // Both ends move by three measures and keep their positions: measure 2 at 1024 goes to measure
    // 5, and measure 3 at 2048 goes to measure 6.
    EXPECT_EQ(pasted[0].GetLeftEnd().davOrEntry, 1024);
    EXPECT_EQ(pasted[0].GetRightEnd().meas, 6);
    EXPECT_EQ(pasted[0].GetRightEnd().davOrEntry, 2048);
    const int16_t pastedId = int16_t(pasted[0].GetLoadedId());
    SmartShapeMeasMark mark;
    EXPECT_GE(FindMeasMarkInci(pastedId, 5, &mark), 0);
    EXPECT_GE(FindMeasMarkInci(pastedId, 6, &mark), 0);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(5));
    EXPECT_NE(spec.record.auxflag & kAuxflagSmartShapes, 0);
}

TEST_F(RegionWriter, AHairpinStartingBeforeAPartialClipIsNotPasted)
{
    StoreScoreLayer(1, 2, {{4096, {{0}}}});
    // The hairpin starts at 0 and the region at 1024, so its left end lies before the clip. The
    // paste still answers 0: leaving the shape out is not an error.
    ASSERT_NE(MeasureShape(kSmartShapeCrescendo, 2, 0, 2, 3072), 0);
    EXPECT_FALSE(Write(Slots(1, 2, 1024, 1, 2, kEnd)));
    ItemSelectionFlags options = EntriesOptions();
    for (uint8_t& flag : options.measureItemFlags)
        flag = 1;
    EXPECT_EQ(PasteClip(Slots(1, 5, 1024, 1, 5, kEnd), true, options), 0);
    EXPECT_TRUE(ShapesFrom(1, 5).empty());
}

TEST_F(RegionWriter, AHairpinEndingFarPastItsMeasureIsNotPastedAndMakesNoMeasuresForIt)
{
    StoreScoreLayer(1, 2, {{4096, {{0}}}});
    StoreScoreLayer(1, 3, {{4096, {{1}}}});
    // Its end stands a quarter of a million measures after measure 3 starts.
    ASSERT_NE(MeasureShape(kSmartShapeCrescendo, 2, 1024, 3, 1000000000), 0);
    EXPECT_FALSE(Write(Slots(1, 2, 0, 1, 3, kEnd)));
    ItemSelectionFlags options = EntriesOptions();
    for (uint8_t& flag : options.measureItemFlags)
        flag = 1;
    ASSERT_EQ(GetMeasureCount(), 6);
    // The clip is two measures long, 8192, and is placed at measure 5 position 1024. It therefore
    // ends at measure 7 position 1024, one measure past the six the score had.
    EXPECT_EQ(PasteClip(Slots(1, 5, 1024, 1, 6, kEnd), true, options), 0);
    // Two measures of music from beat 2 of measure 5 reach into measure 7,
    // and no measure is made past them.
    EXPECT_EQ(GetMeasureCount(), 7);
    EXPECT_TRUE(ShapesFrom(1, 5).empty());
    EXPECT_TRUE(ShapesFrom(1, 6).empty());
}

TEST_F(RegionWriter, AnAngledBendPastedOntoTablatureBecomesCurvedWithTheDocumentsLine)
{
    StoreScoreLayer(1, 2, {{4096, {{0}}}});
    StoreScoreLayer(2, 2, {{2048, {{0}}}, {2048, {{1}}}});
    CustomLine line;
    line.Save(6);
    const int16_t id =
        CreateEntrySmartShape({2, 2, EntryNumber(2, 2, 0)}, {2, 2, EntryNumber(2, 2, 1)}, kSmartShapeBendAngled);
    ASSERT_GT(id, 0);
    {
        SMARTSHAPE shape;
        ASSERT_TRUE(shape.Load(uint16_t(id)));
        shape.ssLineStyleID = 6;
        ASSERT_TRUE(shape.Save(uint16_t(id), false, 0));
    }
    // Both staves whole, so the paste goes measure by measure.
    EXPECT_FALSE(Write(Slots(1, 2, 0, 2, 2, kEnd)));
    const std::vector<uint16_t> types = Types();
    ASSERT_EQ(std::count(types.begin(), types.end(), kSsLineStyleLibType), 1);

    // The staff becomes tablature after the clip has been written, so the clip still holds the
    // bend as an angled one and the change has to happen during the paste.
    StaffSpec tablature;
    ASSERT_TRUE(tablature.LoadStaff(2));
    tablature.SetNotationStyleFlags(kNotationStyleTablature);
    ASSERT_TRUE(tablature.SaveStaff(2));
    // Counts the stored lines by stepping from one number to the next, starting at 0. It is run
    // before and after the paste to show that no line was added.
    const auto countLines = [] {
        uint16_t lineId = 0;
        int lines = 0;
        while (FindCustomLine(&lineId))
            ++lines;
        return lines;
    };
    const int linesBefore = countLines();
    const int16_t keptLine = BendCurveLineStyle;
    // The document's line for curved bends is set to 0 for the paste, and the pasted shape has to
    // take over that value. The setting is global, so it is restored before the checks.
    BendCurveLineStyle = 0;
    ItemSelectionFlags options = EntriesOptions();
    for (uint8_t& flag : options.entryDetailFlags)
        flag = 1;
    EXPECT_EQ(PasteClip(Slots(1, 5, 0, 2, 5, kEnd), true, options), 0);
    BendCurveLineStyle = keptLine;
    const std::vector<SMARTSHAPE> pasted = ShapesFrom(2, 5);
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0].GetShapeType(), kSmartShapeBendCurved);
    EXPECT_EQ(pasted[0].ssLineStyleID, 0) << "the document's line for curved bends";
    EXPECT_EQ(countLines(), linesBefore) << "the clip's line was read past, not stored";
}

TEST_F(RegionWriter, ALineReadPastWithoutStoringIsNotRemembered)
{
    {
        LIBFILE file(path.c_str());
        int32_t block = 0;
        ASSERT_EQ(BeginLibraryFileWrite(file, kClipBlockType, &block), 0);
        // The clip is made by hand and holds one line packet and the end packet, so that the
        // reading function can be tested without a shape around it.
        SSLINESTYLELIB packet;
        packet.lineId = 4;
        ASSERT_EQ(packet.Write(file), 0);
        EXPECT_EQ(NULLPACKET().Write(file), 0);
        EXPECT_EQ(EndLibraryFileWrite(file, kClipBlockType, block), 0);
    }
    LIBFILE file(path.c_str());
    LIBRUSEDFILE used;
    file.usedRecords = &used;
    ASSERT_EQ(OpenLibraryFile(file, kFileKindClip), 0);
    int32_t length = 0;
    ASSERT_EQ(FindDocumentBlock(file, kClipBlockType, &length), 0);
    // The function works on the packet the cursor stands on, so the line's packet has to be read
    // before the call.
    ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    EXPECT_EQ(PasteClipCustomLine(file, 4, false), 0);
    // A line entered in the table would be taken as stored. A later shape with the same line would
    // then be pointed at a line that is not in the document.
    EXPECT_EQ(used.Find(kCustomLineTag, 4), nullptr);
    // If there were no packet, the 1 makes the check fail, so an empty cursor is not mistaken for
    // the end packet with its type 0.
    EXPECT_EQ(file.cursor.packet ? file.cursor.packet->packetType : 1, 0) << "its packets are consumed";
    file.Close();
    file.usedRecords = nullptr;
}

TEST_F(RegionWriter, AFailedWriteLeavesOnlyTheEndPacket)
{
    // More music than the file's write-behind buffer holds, so that a
    // write fails while the region is being written.
    constexpr int16_t kMeasures = 16;
    for (int16_t m = 7; m <= kMeasures; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        spec.record.beats = 4;
        spec.record.divBeat = 1024;
        ASSERT_EQ(spec.Append(), m);
    }
    std::vector<ScoreEntry> run;
    // 64 entries of 64 fill a measure of 4096. With 16 measures on two staves that makes 2048
    // entries, far more than fits in the 4096 bytes allowed below.
    for (int i = 0; i < 64; ++i)
        run.push_back({64, {{int16_t(i % 7)}}});
    for (int16_t m = 1; m <= kMeasures; ++m) {
        for (int16_t staff = 1; staff <= 2; ++staff)
            StoreScoreLayer(staff, m, run);
    }
    bool failed = false;
    {
        // Room for the container head and a few packets, not for the music.
        ScopedFileSizeLimit limit(4096);
        // If the limit could not be set, the write would succeed and the test would prove nothing,
        // so it stops here. The limit ends with the block, before the clip is read back.
        ASSERT_TRUE(limit.Active());
        failed = Write(Slots(1, 1, 0, 2, kMeasures, kEnd));
    }
    EXPECT_TRUE(failed);
    // The packets written before the failure must be gone. What remains reads as a well-formed
    // clip without content, not as one that breaks off in the middle.
    EXPECT_EQ(Types(), std::vector<uint16_t>{0});
}

TEST_F(RegionWriter, AGroupedExpressionOutsideTheSlotsTravelsAsTheGroupsTopMember)
{
    SaveTextExpression(1, "f");
    // Measure 2 holds two single expressions, measure 3 a group of two.
    const struct {
        int16_t measure;
        int16_t group;
        size_t written;
    } cases[] = {{2, 0, 1}, {3, 3, 2}};
    // The region takes in slot 2 alone, while the expressions are on staves 1 and 2. In measure 2
    // the one on staff 1 stays out. In measure 3 both belong to group 3 and both are written,
    // although staff 1 lies outside the slots.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.measure);
        StoreScoreLayer(2, c.measure, {{4096, {{0}}}});
        for (const int16_t staff : {int16_t(1), int16_t(2)}) {
            MEASEXPRASSIGN assign;
            assign.dynumber = 1;
            assign.staffAssign = staff;
            assign.staffGroup = c.group;
            assign.SetMeasurePos(0);
            ASSERT_GE(assign.SaveNew(c.measure), 0);
        }
        EXPECT_FALSE(Write(Slots(2, c.measure, 0, 2, c.measure, kEnd)));
        const auto assigns = Of<MEASEXPRASSIGNLIB>(Packets(), kMeasExprAssignLibType);
        EXPECT_EQ(assigns.size(), c.written);
    }
}

TEST_F(RegionWriter, AnIndividuallyPlacedMeasureNumberIsWrittenWithItsStaffMeasure)
{
    StoreScoreLayer(1, 2, {{4096, {{0}}}});
    MeasNumbIndivPos number;
    number.region = 1;
    number.x1add = 30;
    ASSERT_TRUE(number.Create(1, 2));
    EXPECT_FALSE(Write(Slots(1, 2, 0, 1, 2, kEnd)));
    const auto positions = Of<MeasNumbIndivPosLib>(Packets(), kMeasNumbIndivPosLibType);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0]->cmp1, 1);
    EXPECT_EQ(positions[0]->cmp2, 2);
    EXPECT_EQ(positions[0]->words[1], 30);
}

namespace {

// The listing of a clip: one packet a line, its type code.
std::string PacketListing(const std::vector<uint16_t>& types)
{
    // One code a line lets a failed comparison point at the packet that differs.
    std::string out;
    for (const uint16_t type : types)
        out += std::to_string(type) + "\n";
    return out;
}

std::string ReadWhole(const std::string& path)
{
    std::string out;
    // A file that cannot be opened gives an empty string, so a missing golden listing shows up as
    // a mismatch. It is read in binary so that the bytes and the size are those on disk.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
            out.append(buffer, n);
        std::fclose(f);
    }
    return out;
}

}  // namespace

TEST_F(RegionWriter, TwoStavesOfFourMeasuresGiveTheListingOfTheGoldenClip)
{
    // Plain quarters on both staves, and on top of them one item of several kinds, spread over the
    // measures: a slur in 2, a hairpin in 3, an expression and a key change in 4 and a chord in 5.
    // The listing thus covers the place of each kind in the order of packets.
    for (int16_t m = 2; m <= 5; ++m) {
        for (int16_t staff = 1; staff <= 2; ++staff)
            StoreScoreLayer(staff, m, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{3}}}});
    }
    ASSERT_GT(CreateEntrySmartShape({1, 2, EntryNumber(1, 2, 0)}, {1, 2, EntryNumber(1, 2, 3)}, kSmartShapeSlurUp),
              0);
    ASSERT_NE(MeasureShape(kSmartShapeCrescendo, 3, 0, 3, 3072), 0);
    SaveTextExpression(1, "mf");
    MEASEXPRASSIGN assign;
    assign.dynumber = 1;
    assign.staffAssign = 2;
    assign.SetMeasurePos(1024);
    ASSERT_GE(assign.SaveNew(4), 0);
    ChordAssign chord;
    chord.horzDav = 2048;
    ASSERT_GE(chord.Create(1, 5), 0);
    MSPEC keyChange;
    ASSERT_TRUE(keyChange.Load(4));
    keyChange.record.key = 0x0002;
    ASSERT_TRUE(keyChange.Save());

    // The clip lies in the test's working folder for a person to look at.
    path = "region.clip";
    EXPECT_FALSE(Write(Slots(1, 2, 0, 2, 5, kEnd)));
    const std::string listing = PacketListing(Types());
    {
        // The inner block closes the file before the comparison, so the listing is complete on
        // disk even when the test fails.
        std::ofstream written("region_packets.txt", std::ios::binary);
        written << listing;
    }
    const std::string golden = ReadWhole(std::string(STV_SOURCE_DIR) + "/testdata/clips/region_packets.txt");
    EXPECT_EQ(listing, golden) << "region_packets.txt in the working folder holds this run's listing";

    // A second writing gives the same bytes, the container head's date aside.
    const std::string first = ReadWhole(path);
    EXPECT_FALSE(Write(Slots(1, 2, 0, 2, 5, kEnd)));
    const std::string second = ReadWhole(path);
    constexpr size_t kHeadBytes = 512;
    // The comparison starts at byte 512, and compare throws when its start lies past the end of
    // the string. The check on the size keeps that from happening.
    ASSERT_GT(first.size(), kHeadBytes);
    EXPECT_EQ(first.size(), second.size());
    EXPECT_TRUE(first.compare(kHeadBytes, std::string::npos, second, kHeadBytes, std::string::npos) == 0);
    // Kept for a person to look at: the fixture's clean-up is told another name.
    path = "region_second_run.clip";
}

TEST_F(RegionWriter, NotesPastedOntoAPercussionStaffTakeTheNoteTypeAtTheirStep)
{
    StoreScoreLayer(1, 2, {{2048, {{0}}}, {2048, {{5}}}});
    // Written from staff 1 while both staves are still ordinary ones. Staff 2 is made a percussion
    // staff afterwards, so the note types can come from the paste alone.
    EXPECT_FALSE(Write(Slots(1, 2, 0, 1, 2, kEnd)));

    StaffRecord drums;
    ASSERT_TRUE(drums.Load(2));
    drums.flagsA |= kStaffFlagPercussion;
    ASSERT_TRUE(drums.Save(2));
    DrumStaffRec setting;
    setting.whichDrumLib = 1;
    ASSERT_TRUE(setting.Save(false, 2));
    PercussionMap map;
    map.SetName("Kit");
    PercussionNoteInfo snare;
    snare.percNoteType = 40;
    // The step the first note stands on (middle C, ten steps below the top
    // line of the treble staff).
    snare.hLev = -10;
    map.notes.Add(snare);
    ASSERT_TRUE(map.Save(1));
    const int32_t keptMode = GetPercussionEntryMode();
    // By staff position: the note type the map shows on the note's step.
    SetPercussionEntryMode(1);
    EXPECT_EQ(PasteClip(Slots(2, 5, 0, 2, 5, kEnd), true, EntriesOptions()), 0);
    SetPercussionEntryMode(keptMode);

    TGRAF frame;
    ASSERT_TRUE(frame.LoadLayer(2, 5, 0));
    ASSERT_GE(frame.GetEntryCount(), 2);
    const TENTRY* first = frame.GetEntry(0);
    PercNoteCode code;
    // A note's type is stored apart from the entry, under the entry's number and the note's own
    // id. The bit tested below is set on the entry as well.
    ASSERT_GE(code.Load(first->entryNumber, uint16_t(GetNoteId(first->notes[0]))), 0);
    EXPECT_EQ(code.noteType, 40);
    EXPECT_NE(first->flags & 0x00400000u, 0);
    // The second note's step has no note type in the map: no code.
    const TENTRY* second = frame.GetEntry(1);
    // The second note stands five steps above the first, at -5, and the map has a type at -10
    // alone. A negative answer means that no code is stored.
    EXPECT_LT(code.Load(second->entryNumber, uint16_t(GetNoteId(second->notes[0]))), 0);
}

TEST_F(RegionWriter, EntryMarksOutsideACollectionLevelWriteNoShapes)
{
    StoreScoreLayer(1, 2, {{2048, {{0}}}, {2048, {{1}}}});
    const int32_t a = EntryNumber(1, 2, 0);
    ASSERT_GT(CreateEntrySmartShape({1, 2, a}, {1, 2, a}, kSmartShapeSlurUp), 0);
    ASSERT_EQ(ClipShapeCollectionLevel(), 0);
    {
        LIBFILE file(path.c_str());
        int32_t block = 0;
        ASSERT_EQ(BeginLibraryFileWrite(file, kClipBlockType, &block), 0);
        // The slur is complete on this one entry and would be written during a collection. With
        // the level at 0 the call has to write nothing.
        WriteEntrySmartShapePackets(file, 1, 2, a);
        // Nested levels keep what the outer one holds pending.
        BeginClipShapeCollection();
        BeginClipShapeCollection();
        EndClipShapeCollection();
        EXPECT_EQ(ClipShapeCollectionLevel(), 1);
        EndClipShapeCollection();
        // One end more than there were begins. The level must stay at 0, because below that the
        // next begin would not open a collection.
        EndClipShapeCollection();
        EXPECT_EQ(ClipShapeCollectionLevel(), 0);
        // The region writer is not used here, so the test writes the end packet itself. It is then
        // the sole packet found in the clip.
        EXPECT_EQ(NULLPACKET().Write(file), 0);
        EXPECT_EQ(EndLibraryFileWrite(file, kClipBlockType, block), 0);
    }
    EXPECT_EQ(Types(), std::vector<uint16_t>{0});
}

}  // namespace region_writer_test
