// Writes the sample score the README's first command opens:
//   sample_score_writer <music font annotation .fan> <output .stv> [times]
// scripts/make_sample_score runs it into testdata/scores/sample.stv. With
// `times` the waltz is played through that many times in one score (its
// final barline at the very end): a score of several pages for the tests
// that turn pages.
//
// "Little Dance", a waltz of eight measures by The Cambrel Ensemble for
// piano (a treble and a bass staff joined by a brace, their barlines drawn
// through both) in D major and 3/4, made as a user makes a score: File >
// New's document content (its staff with an instrument, channel, patch and
// play spec, its layers that play, its page), a second staff as the staff
// tool inserts one, the piano's staff group, the set-up wizard's meter, key
// and number of measures, the music font "Cambrel" as font 1, the notes
// entered layer by layer, the title and composer as file information shown
// by two page texts, then the staff systems and pages as the layout makes
// them. The program's binary document writer saves it.
#include <cstdio>
#include <cstdlib>

#include "stv/dialogs/new_document_content.h"
#include "stv/measuretools/staff_tool_staves.h"
#include "stv/wizards/setup/setup_wizard.h"
#include "stv/wizards/wizard_settings.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/options/document_options.h"
#include "velmar/layout/layout_update.h"
#include "velmar/text/file_info_strings.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/records/text_block.h"
#include "velmar/db/record_access_text.h"
#include "velmar/util/app_globals.h"
#include "win32/windows.h"

namespace {

constexpr int16_t kMusicFont = 1;
constexpr uint16_t kTrebleClef = 0;
constexpr uint16_t kBassClef = 3;
// VVPU from the treble staff's top line to the bass staff's: a grand staff,
// the two staves closer to each other than to the systems around them.
constexpr int32_t kStaffGap = 240;
// The piano's staff group: a brace left of the staves and barlines drawn
// through both.
constexpr int16_t kPianoGroup = 1;
constexpr int16_t kBraceBracket = 3;
constexpr int16_t kBraceOffset = -12;  // VVPU left of the system's start
constexpr int32_t kBarlinesThroughGroup = 1;
constexpr int16_t kKeyTwoSharps = 2;
constexpr int32_t kThreeFourPreset = 3;  // the wizard's 3/4 button
constexpr int16_t kQuarter = 1024;
constexpr int16_t kMeasureCount = 8;
constexpr int16_t kFinalBarline = 5;
constexpr int16_t kMeasureWidth = 400;

constexpr int16_t kEighth = kQuarter / 2;
constexpr int16_t kDottedQuarter = kQuarter + kEighth;
constexpr int16_t kHalf = 2 * kQuarter;
constexpr int16_t kDottedHalf = 3 * kQuarter;

// The music, measure by measure. Steps count from the tonic D in the middle
// octave (D above middle C): 4 is A, 7 the D an octave up, -7 the D below
// middle C.
const std::vector<ScoreEntry> kMelody[kMeasureCount] = {
    {{kQuarter, {{7}}}, {kEighth, {{4}}}, {kEighth, {{5}}}, {kEighth, {{4}}}, {kEighth, {{2}}}},
    {{kDottedQuarter, {{3}}}, {kEighth, {{2}}}, {kQuarter, {{1}}}},
    {{kQuarter, {{2}}}, {kQuarter, {{4}}}, {kQuarter, {{7}}}},
    {{kHalf, {{8}}}, {kQuarter, {}}},
    {{kQuarter, {{7}}}, {kEighth, {{6}}}, {kEighth, {{5}}}, {kQuarter, {{4}}}},
    {{kQuarter, {{5}}}, {kHalf, {{3, 0, kNoteTieStart}}}},
    {{kEighth, {{3, 0, kNoteTieEnd}}}, {kEighth, {{2}}}, {kQuarter, {{1}}}, {kQuarter, {{-1}}}},
    {{kDottedHalf, {{0}, {2}, {4}}}},
};
const std::vector<ScoreEntry> kBass[kMeasureCount] = {
    {{kHalf, {{-7}}}, {kQuarter, {{-5}, {-3}}}},
    {{kHalf, {{-11}}}, {kQuarter, {{-4}, {-2}}}},
    {{kHalf, {{-7}}}, {kQuarter, {{-5}, {-3}}}},
    {{kDottedHalf, {{-10}}}},
    {{kHalf, {{-9}}}, {kQuarter, {{-5}, {-2}}}},
    {{kHalf, {{-11}}}, {kQuarter, {{-4}, {-2}}}},
    {{kHalf, {{-10}}}, {kQuarter, {{-8}, {-4}}}},
    {{kDottedHalf, {{-7}}}},
};

// A play-through more is kept below the measure limit of a score.
constexpr int kMostTimes = 100;

// The set-up wizard's score settings: the meter, the key and the number of
// measures over the whole score; then each measure's width, and the final
// barline at the end, as the measure tool sets them.
bool SetUpMeasures(int16_t count)
{
    SetMeasureCount(count);
    if (GetMeasureCount() != count)
        return false;
    TimeSignatureChoice meter;
    meter.preset = kThreeFourPreset;
    meter.ApplyToDocument();
    KeySignatureChooser key;
    key.SetKey(uint16_t(kKeyTwoSharps));
    key.ApplyToRegion();
    for (int16_t m = 1; m <= count; ++m) {
        MSPEC spec;
        if (!spec.Load(m))
            return false;
        spec.record.measpace = kMeasureWidth;
        if (m == count)
            spec.SetBarlineKind(kFinalBarline);
        spec.SaveAsMeasure(m);
    }
    return true;
}

// The staff's clef, as the clef tool sets it on a new score's staff.
bool SetStaffClef(int16_t staff, uint16_t clef)
{
    StaffSpec spec;
    if (!spec.LoadStaff(staff))
        return false;
    spec.record.clefWord = clef;
    return spec.SaveStaff(staff);
}

// A page text on page 1 showing a text block of the caret text, anchored at
// the top of the page's margins with the alignment on both page sides.
bool AddPageText(const char* caretText, int32_t alignment, int16_t down)
{
    const uint16_t text = CreateText(caretText, kTextBlockTextTag);
    TEXTBLOCK block(text, kTextBlockTextTag);
    block.SetAlignment(alignment);
    const uint16_t id = text != 0 ? block.Save(0) : 0;
    if (id == 0)
        return false;
    PageTextAssign assign;
    assign.block = int16_t(id);
    assign.SetPageRange(1, 1);
    assign.SetLeftAlign(alignment);
    assign.SetRightAlign(alignment);
    assign.SetPageEdgesHorizontally(true);
    assign.SetPageEdgesVertically(true);
    assign.SetPosition(0, int16_t(-down), false);
    return assign.Save(0, 0x4000) >= 0;
}

bool AddPianoGroup()
{
    GroupSpec piano;
    piano.startInst = 1;
    piano.endInst = 2;
    piano.bracID = kBraceBracket;
    piano.bracPos = kBraceOffset;
    piano.SetFlagField10(kBarlinesThroughGroup);
    piano.SetAllMeasures();
    return piano.Save(kPianoGroup, 0);
}

bool BuildSampleScore(int times)
{
    // The music font "Cambrel" as font 1 too, for the notes entered below;
    // then what File > New starts with when there is no default file, on A4
    // whatever the paper of the machine that writes it: its default fonts
    // (the music font for music, the serif font for texts) after it.
    setenv("PAPERSIZE", "a4", 1);
    AddMusicFontToFontTable(kMusicFont);
    InitNewDocumentContent();
    SaveDefaultFontsRecord();
    const int16_t count = int16_t(kMeasureCount * times);
    // The bass staff below the new score's staff, as the staff tool adds
    // one; the instrument list's rows follow the score's staves.
    if (InsertStaves(1, -kStaffGap, 0, false) != 2 || !SetStaffClef(1, kTrebleClef) ||
        !SetStaffClef(2, kBassClef) || !AddPianoGroup() || !CopyInstListToReservedList(kScoreIUList) ||
        !SetUpMeasures(count))
        return false;
    for (int16_t m = 1; m <= count; ++m) {
        StoreScoreLayer(1, m, kMelody[(m - 1) % kMeasureCount]);
        StoreScoreLayer(2, m, kBass[(m - 1) % kMeasureCount]);
    }
    SaveFileInfoStrings("Little Dance", "The Cambrel Ensemble", "", "", "", "", "");
    // Alignment 2 is the middle, 1 the right edge.
    if (!AddPageText("^fontTxt(DejaVu Serif)^size(24)^title()", 2, 0) ||
        !AddPageText("^fontTxt(DejaVu Serif)^size(12)^composer()", 1, 120))
        return false;
    // The staff systems and pages, as the layout of an opened score makes them.
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    return GetInstrumentListModel().Rebuild(0) && GetInstrumentListModel().GetStaffRowCount() == 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const int times = argc == 4 ? std::atoi(argv[3]) : 1;
    if ((argc != 3 && argc != 4) || times < 1 || times > kMostTimes) {
        std::fprintf(stderr, "usage: %s <music font annotation .fan> <output .stv> [times, 1 to %d]\n", argv[0],
                     kMostTimes);
        return 2;
    }
    if (!LoadResourceLibrary()) {
        std::fprintf(stderr, "%s: the resource library does not load\n", argv[0]);
        return 1;
    }
    StvSetMessageBoxObserver(
        [](const StvMessageBoxRecord* box, void*) { std::fprintf(stderr, "%s: %s\n", box->caption, box->text); },
        nullptr);
    // The layout measures the music by the font's annotation, as the
    // program draws it.
    if (!AddFontAnnotationFile(argv[1])) {
        std::fprintf(stderr, "%s: not a font annotation that can be read\n", argv[1]);
        return 1;
    }
    if (NewDocument() <= 0) {
        std::fprintf(stderr, "%s: no document\n", argv[0]);
        return 1;
    }
    UndoRecordingState = kUndoRecordingDisabled;
    if (!BuildSampleScore(times)) {
        std::fprintf(stderr, "%s: the score's records are not stored\n", argv[0]);
        return 1;
    }
    const int32_t written = WriteBinaryDocumentToPath(argv[2], "sample score");
    if (written != 0) {
        std::fprintf(stderr, "%s: cannot be written (error %d)\n", argv[2], int(written));
        return 1;
    }
    FreeResourceLibrary();
    return 0;
}
