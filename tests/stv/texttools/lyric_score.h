// A score of one staff for the lyric tool's tests: measures of quarter
// entries of chosen kinds (notes, rests, grace notes, second-voice notes,
// tied notes), the lyric texts stored as verses, and the assignments read
// back as (entry, syllable) pairs.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../../velmar/entry/score_slots.h"
#include "stv/texttools/lyric_assignment_edits.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_text.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/text/current_lyric.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/text/lyric_tool_state.h"

namespace lyric_score {

constexpr int16_t kStaff = 1;
constexpr uint32_t kNote = kEntryValid | kEntryIsNote;
constexpr uint32_t kRest = kEntryValid;
constexpr uint32_t kGrace = kNote | kEntryGraceNote;
constexpr uint32_t kVoice2 = kNote | kEntryInVoice2;
// Not an entry flag: the entry's note is tied to the next one.
constexpr uint32_t kTiedOn = 0x00000002;

using Pairs = std::vector<std::pair<int32_t, int16_t>>;

class LyricScore : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        ResetLyricToolState();
        SetLyricShapesOption(false);
        MakeScoreSlots({kStaff});
        AppendCommonTimeMeasures(4);
    }
    void TearDown() override
    {
        ResetLyricToolState();
        SetLyricShapesOption(true);
        RecordAccessDocument::TearDown();
    }

public:
    // A measure of entries of the given kinds; their entry numbers.
    static std::vector<int32_t> Store(int16_t measure, const std::vector<uint32_t>& kinds)
    {
        TGRAF frame;
        for (uint32_t kind : kinds) {
            TENTRY entry;
            entry.notatedDuration = (kind & kEntryGraceNote) ? 256 : 1024;
            entry.flags = kind & ~kTiedOn;
            entry.SetNoteCount((kind & kEntryIsNote) ? 1 : 0);
            if (kind & kEntryIsNote)
                entry.notes[0] = {0x10, kNoteInUse | ((kind & kTiedOn) ? kLyricNoteTiedForward : 0)};
            frame.AppendEntryCopy(entry);
        }
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, kStaff, measure, 0, nullptr, 0, false, false, 0);
        TGRAF stored;
        std::vector<int32_t> numbers;
        if (stored.LoadLayerFrame(kStaff, uint16_t(measure), 0, true, nullptr, false, false, nullptr) == 0)
            return numbers;
        for (int32_t i = 0; i < stored.GetEntryCount(); ++i)
            numbers.push_back(stored.GetEntry(i)->entryNumber);
        return numbers;
    }
    // Verse `number` holds the text and is the current lyric at syllable 1.
    static void UseVerse(const char* text, int16_t number = 1)
    {
        ASSERT_TRUE(SaveText(2001, uint16_t(number), text));
        SetCurrentLyric(number, kLyricAssignVerseTag);
        SetCurrentSyllable(1, false);
    }
    static void Assign(int32_t entry, int16_t syllable, int16_t number = 1)
    {
        LyricAssign assign;
        assign.rawTextNum = number;
        assign.syll = syllable;
        ASSERT_GE(SaveLyricAssign(assign, kLyricAssignVerseTag, entry, kLyricAssignAppend, false), 0);
        ENTRYREC record;
        ASSERT_TRUE(LoadEntry(entry, &record));
        record.flags |= kEntryHasLyrics;
        ASSERT_TRUE(SaveEntry(&record));
    }
    // The verse assignments of the entries, in entry order.
    static Pairs Assignments(const std::vector<int32_t>& entries, int16_t number = 1)
    {
        Pairs out;
        for (int32_t entry : entries) {
            const int16_t count = CountLyricAssigns(kLyricAssignVerseTag, entry);
            for (int16_t n = 0; n < count; ++n) {
                LyricAssign assign;
                if (LoadLyricAssign(&assign, kLyricAssignVerseTag, entry, n, nullptr) &&
                    assign.TextNumber() == number)
                    out.emplace_back(entry, assign.syll);
            }
        }
        return out;
    }
    static bool HasLyricsFlag(int32_t entry)
    {
        ENTRYREC record;
        return LoadEntry(entry, &record) && (record.flags & kEntryHasLyrics) != 0;
    }
};

}  // namespace lyric_score
