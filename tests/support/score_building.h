// Scores built in code through the record API, as the program's own tools
// store them: the music font in the font table and as every default font,
// its annotation read as start-up reads it, staves in the staff list, and
// layers of notes stored as entering the notes stores them. The page tests,
// the benchmark and the sample score's generator build their scores with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "velmar/db/record_access_other.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/layout/instused.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/options/default_font_table.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/eregion.h"
#include "velmar/records/font_table.h"
#include "velmar/util/velmarfile.h"
#include "win32/windows.h"

// The size every default font entry takes the music font at.
constexpr int16_t kScoreMusicFontSize = 24;

// Every default font entry becomes the music font: notes, rests, clefs,
// signatures and texts without a font of their own are drawn in it.
inline void UseMusicFontForEveryDefaultFont(int16_t font)
{
    for (FONTSPEC& entry : DefaultFonts)
        entry = FONTSPEC{font, kScoreMusicFontSize, 0};
}

// Font `font` of the current document is the music font "Cambrel".
inline void AddMusicFontToFontTable(uint16_t font)
{
    FONTINFO info;
    info.SetEncoding(MakeEncoding(SYMBOL_CHARSET), false);
    SaveOtherRecord(kFontTableTag, font, 0, &info);
    SaveOtherString(kFontTableTag, font, 1, "Cambrel");
}

// Reads a music font's annotation file into the list the layout measures
// characters by, as start-up reads the shipped ones. False when the file
// does not read.
inline bool AddFontAnnotationFile(const std::string& path)
{
    FontAnnotation annotation;
    annotation.SetFile(VELMARFILE(path.c_str()));
    if (annotation.Read() != 0)
        return false;
    GetFontAnnotations().AddOrReplace(annotation);
    return true;
}

// A staff with its clef, placed in staff list 0 at `distance` VVPU (0 or
// below) from the first staff's top line. False when a record is not stored.
inline bool AddStaffToScore(int16_t staff, uint16_t clef, int32_t distance)
{
    StaffRecord record;
    record.clefWord = clef;
    if (!record.Save(staff))
        return false;
    INSTUSED slot;
    slot.inst = staff;
    slot.separ = distance;
    return CreateOtherRecords(kInstUsedTag, 0, 2, &slot) >= 0;
}

// The clip tests' score in the current document: the music font as font
// `font`, a treble and a bass staff 300 VVPU apart (also in the all-staves
// list) and eight empty 4/4 measures. False when a record could not be made.
inline bool BuildTwoStaffScoreOfEightMeasures(uint16_t font)
{
    AddMusicFontToFontTable(font);
    for (int16_t staff = 1; staff <= 2; ++staff) {
        if (!AddStaffToScore(staff, staff == 2 ? 3 : 0, -300 * (staff - 1)))
            return false;
        INSTUSED slot;
        slot.inst = staff;
        slot.separ = -300 * (staff - 1);
        if (CreateOtherRecords(kInstUsedTag, kAllStavesIUList, 2, &slot) < 0)
            return false;
    }
    for (int m = 0; m < 8; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        spec.record.measpace = 600;
        spec.record.beats = 4;
        spec.record.divBeat = 1024;
        spec.record.dispBeats = 4;
        spec.record.dispDivBeat = 1024;
        if (spec.Append() != m + 1)
            return false;
    }
    return true;
}

// A note: its step from the key's tonic in the middle octave and its
// alteration (1 sharp, -1 flat).
struct ScoreNote {
    int16_t step = 0;
    int16_t alteration = 0;
    uint32_t extra = 0;  // note word bits: tie start or end, shown accidental
};

inline uint16_t ScorePitchWord(const ScoreNote& note)
{
    const uint16_t size = uint16_t(note.alteration < 0 ? -note.alteration : note.alteration) & 0x7;
    return uint16_t(uint16_t(note.step) << 4) | (note.alteration < 0 ? 0x8 : 0) | size;
}

// One entry: its duration (VDU) and its notes, none for a rest.
struct ScoreEntry {
    int16_t duration = 1024;
    std::vector<ScoreNote> notes;
};

// Stores the entries as layer 1 (or the 0-based `layer`) of the staff's
// measure.
inline void StoreScoreLayer(int16_t staff, int16_t measure, const std::vector<ScoreEntry>& entries,
                            int16_t layer = 0)
{
    TGRAF frame;
    for (const ScoreEntry& e : entries) {
        TENTRY entry;
        entry.notatedDuration = e.duration;
        // A rest stands where the staff places rests of its duration, as
        // a note turned into a rest does.
        entry.flags = kEntryValid | (e.notes.empty() ? kEntryRestAtLayerPosition : kEntryIsNote);
        entry.SetNoteCount(int16_t(e.notes.size()));
        for (size_t i = 0; i < e.notes.size(); ++i)
            entry.notes[i] = {ScorePitchWord(e.notes[i]), kNoteInUse | e.notes[i].extra};
        frame.AppendEntryCopy(entry);
    }
    // As entering the notes does: each chord in pitch order, its seconds
    // marked to stand on either side of the stem.
    const KeySpec key(staff, measure);
    frame.SortAllNotesForKey(&key);
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
}

// Font `font` of the current document is the text font `face` (ANSI).
inline void AddTextFontToFontTable(uint16_t font, const char* face)
{
    FONTINFO info;
    info.SetEncoding(MakeEncoding(ANSI_CHARSET), false);
    SaveOtherRecord(kFontTableTag, font, 0, &info);
    SaveOtherString(kFontTableTag, font, 1, face);
}

// A long score for the page tests, with no layout stored: `staves` staves
// `distance` VVPU apart (every fourth in the bass clef), `measures` 4/4
// measures of four quarter notes on every staff, the last ending with a
// final barline; every measure numbered over the top staff in the text font
// `textFont` ("DejaVu Sans"), so that a printed page says which measures it
// holds. The music font is font `musicFont`. With `fullName` every staff
// is named so (on the systems that show full names). False when a record is
// not stored.
inline bool BuildNumberedScore(int16_t staves, int16_t measures, int32_t distance, uint16_t musicFont,
                               uint16_t textFont, const char* fullName = nullptr)
{
    constexpr int16_t kQuarter = 1024;
    constexpr int16_t kFinalBarline = 5;
    constexpr int16_t kNumberSize = 10;
    AddMusicFontToFontTable(musicFont);
    AddTextFontToFontTable(textFont, "DejaVu Sans");
    for (int16_t staff = 1; staff <= staves; ++staff) {
        const int16_t clef = staff % 4 == 0 ? 3 : 0;
        if (!AddStaffToScore(staff, uint16_t(clef), -distance * (staff - 1)) ||
            (fullName && !CreateStaffWithAttributes(staff, &clef, nullptr, nullptr,
                                                    ("^fontTxt(DejaVu Sans)^size(12)" + std::string(fullName)).c_str(), "")))
            return false;
    }
    for (int16_t m = 1; m <= measures; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        spec.record.measpace = 360;
        spec.record.beats = 4;
        spec.record.divBeat = kQuarter;
        spec.record.dispBeats = 4;
        spec.record.dispDivBeat = kQuarter;
        if (m == measures)
            spec.SetBarlineKind(kFinalBarline);
        if (spec.Append() != m)
            return false;
    }
    for (int16_t staff = 1; staff <= staves; ++staff)
        for (int16_t m = 1; m <= measures; ++m) {
            const int16_t step = int16_t(m % 5);
            StoreScoreLayer(staff, m, {{kQuarter, {{step}}}, {kQuarter, {{int16_t(step + 2)}}},
                                       {kQuarter, {{int16_t(step + 1)}}}, {kQuarter, {{step}}}});
        }
    MeasNumbRegion numbers;
    numbers.SetDefaults();
    numbers.region = 1;
    numbers.scoreData.flags = kMeasNumbEveryN | kMeasNumbAtSystemStart;
    numbers.scoreData.startWith = 1;
    numbers.scoreData.incidence = 1;
    const FONTSPEC font{int16_t(textFont), kNumberSize, 0};
    numbers.scoreData.startFont = numbers.scoreData.multipleFont = numbers.scoreData.mmRestFont = font;
    return numbers.Save(0);
}
