// The exercise wizard: a wizard-mode sheet with the selection page, the key
// and slur page of the chosen exercise, the time signature and key page and
// the pickup, tempo and font page. Leaving the selection page makes its
// exercise the one the later pages edit (the first of ExerciseList).
#pragma once

#include "stv/ui/sc_stv_property_page.h"
#include "stv/wizards/exercise_definitions.h"
#include "stv/wizards/exercise_pages.h"
#include "stv/wizards/exercise_select_pages.h"

class ExerciseSelectionPage : public WizardSelectExercise {
public:
    ExerciseSelectionPage() = default;
    ~ExerciseSelectionPage() override = default;

    // The selected exercise becomes the only one of ExerciseList; a
    // category or nothing selected keeps the wizard on this page.
    BOOL OnKillActive() override;
};

// The meter and key page shows the exercise's key as the key page left it;
// a key chosen here becomes the exercise's, which the key page then shows.
// A meter is the exercise's only once the user pushes one of its buttons:
// until then the exercise keeps the meter it is written in.
class ExerciseMeterKeyPage : public WizardTimeAndKeySigPage {
public:
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    bool meterChosen = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class ExerciseWizardDialog : public SCStvPropertySheet {
public:
    ExerciseWizardDialog();
    ~ExerciseWizardDialog() override;

    ExerciseSelectionPage selection;
    WizardExerciseKeyArtic keyAndSlurs;
    ExerciseMeterKeyPage meterAndKey;
    WizardPickupTempoFontPage tempoAndFont;
};

// What Finish turns into a score: the chosen exercise (its key and slur
// pattern as its pages left them), the meter preset the user pushed
// (kTimeSigChoiceNone: the exercise's own) and the tempo.
struct ExerciseScoreChoices {
    SCExercise exercise;
    int32_t meterPreset = kTimeSigChoiceNone;
    TempoChoice tempo;
};

// The title put above the first measure: the exercise's name path and the
// key's name ("Scales - One octave, G major").
zaLib::CharString ExerciseScoreTitle(const SCExercise& exercise);

// Opens the exercise's document from the exercise folder as a new untitled
// score in a window of its own and makes it the exercise: its music moved
// to the chosen key (the notes keep their steps in the key) and rebarred in
// the chosen meter, the slurs of
// the chosen pattern over layer 1 of its staff, the title above measure 1
// and, when asked for, the tempo mark. False when the document did not
// open (the open reports why) or names no file.
bool BuildExerciseScore(const ExerciseScoreChoices& choices);

// Runs the wizard over the current document, which stays the wizards' kept
// document and is current again afterwards; Finish then builds the chosen
// exercise's score (BuildExerciseScore). The dialog's result.
INT_PTR RunExerciseWizard();
