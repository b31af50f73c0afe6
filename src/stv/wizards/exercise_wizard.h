// The exercise wizard: a wizard-mode sheet with the selection page, the key
// and slur page of the chosen exercise, the time signature and key page and
// the pickup, tempo and font page. Leaving the selection page makes its
// exercise the one the later pages edit (the first of ExerciseList).
#pragma once

#include "stv/ui/sc_stv_property_page.h"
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

class ExerciseWizardDialog : public SCStvPropertySheet {
public:
    ExerciseWizardDialog();
    ~ExerciseWizardDialog() override;

    ExerciseSelectionPage selection;
    WizardExerciseKeyArtic keyAndSlurs;
    WizardTimeAndKeySigPage meterAndKey;
    WizardPickupTempoFontPage tempoAndFont;
};

// Runs the wizard over the current document, which stays the wizards' kept
// document and is current again afterwards; the dialog's result.
INT_PTR RunExerciseWizard();
