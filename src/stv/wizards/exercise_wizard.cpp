#include "stv/wizards/exercise_wizard.h"

#include "stv/ui/tree_items.h"
#include "stv/wizards/config_files.h"
#include "stv/wizards/exercise_definitions.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"

BOOL ExerciseSelectionPage::OnKillActive()
{
    const SCExerciseTreeItem* node = GetSelectedExercise();
    if (!node)
        return FALSE;
    SCExercise exercise;
    exercise.SetFromTreeItem(*node);
    STVLIST<SCExercise>& list = ExerciseList();
    list.SetCount(0);
    list.Add(exercise);
    return WizardSelectExercise::OnKillActive();
}

ExerciseWizardDialog::ExerciseWizardDialog()
{
    AddPage(&selection);
    AddPage(&keyAndSlurs);
    AddPage(&meterAndKey);
    AddPage(&tempoAndFont);
    SetWizardMode();
}

ExerciseWizardDialog::~ExerciseWizardDialog() = default;

INT_PTR RunExerciseWizard()
{
    const int16_t kept = CurrentDocumentNumber;
    SetWizardPreviousDocument(kept);
    INT_PTR result = 0;
    {
        ExerciseWizardDialog wizard;
        result = wizard.DoModal();
    }
    // The preview documents are closed with the pages; the user's document
    // is the current one again.
    if (kept > 0 && CurrentDocumentNumber != kept)
        SetCurrentDocument(kept);
    return result;
}
