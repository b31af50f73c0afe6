// Writes the practice exercises the exercise wizard offers, one document
// for each exercise of its catalogue:
//   exercise_score_writer <music font annotation .fan> <output folder>
// scripts/make_exercise_scores runs it into src/resources/exercises, from
// where the build copies them into the Exercises folder beside the program.
//
// Every exercise is one treble staff, written in C major (A minor for the
// minor scales): the wizard moves it to the key the user picks, lays its
// slurs over the notes and sets its title. Each is made as a user makes a
// score: File > New's document content, the set-up wizard's meter, key and
// number of measures, the music font "Cambrel" as font 1, the notes entered
// measure by measure, a final barline, then the staff systems and pages as
// the layout makes them. The program's binary document writer saves it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/exercise_scores.h"
#include "stv/dialogs/new_document_content.h"
#include "stv/wizards/setup/setup_wizard.h"
#include "stv/wizards/wizard_settings.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/layout_update.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/options/document_options.h"
#include "velmar/records/eregion.h"
#include "velmar/records/mspec.h"
#include "velmar/util/app_globals.h"
#include "win32/windows.h"

namespace {

constexpr int16_t kMusicFont = 1;
constexpr int16_t kFinalBarline = 5;

bool BuildExercise(const exercise_scores::Exercise& exercise)
{
    // What File > New starts with when there is no default file, on A4
    // whatever the paper of the machine that writes it, with the music font
    // as font 1 for the notes.
    setenv("PAPERSIZE", "a4", 1);
    AddMusicFontToFontTable(kMusicFont);
    InitNewDocumentContent();
    SaveDefaultFontsRecord();
    if (!CopyInstListToReservedList(kScoreIUList))
        return false;
    const int16_t count = int16_t(exercise.measures.size());
    SetMeasureCount(count);
    if (GetMeasureCount() != count)
        return false;
    TimeSignatureChoice meter;
    meter.preset = exercise.meterPreset;
    meter.ApplyToDocument();
    KeySignatureChooser key;
    key.SetKey(exercise.key);
    key.ApplyToRegion();
    MSPEC last;
    if (!last.Load(count))
        return false;
    last.SetBarlineKind(kFinalBarline);
    last.SaveAsMeasure(count);
    for (int16_t m = 1; m <= count; ++m)
        StoreScoreLayer(1, m, exercise.measures[size_t(m - 1)]);
    // Saved again as the program saves entered music, so that a note the
    // key does not hold (the raised seventh) shows its accidental.
    EREGION whole;
    whole.SelectAll(false);
    whole.ResaveFrames();
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    return GetInstrumentListModel().Rebuild(0) && GetInstrumentListModel().GetStaffRowCount() == 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <music font annotation .fan> <output folder>\n", argv[0]);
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
    UndoRecordingState = kUndoRecordingDisabled;
    for (const exercise_scores::Exercise& exercise : exercise_scores::Exercises()) {
        const int32_t document = NewDocument();
        if (document <= 0) {
            std::fprintf(stderr, "%s: no document\n", argv[0]);
            return 1;
        }
        if (!BuildExercise(exercise)) {
            std::fprintf(stderr, "%s: the records of %s are not stored\n", argv[0], exercise.name);
            return 1;
        }
        const std::string path = std::string(argv[2]) + "/" + exercise.name + ".stv";
        const int32_t written = WriteBinaryDocumentToPath(path.c_str(), exercise.name);
        if (written != 0) {
            std::fprintf(stderr, "%s: cannot be written (error %d)\n", path.c_str(), int(written));
            return 1;
        }
        CloseDocument(int16_t(document));
    }
    FreeResourceLibrary();
    return 0;
}
