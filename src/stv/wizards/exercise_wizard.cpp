#include "stv/wizards/exercise_wizard.h"

#include <string>

#include "stv/dialogs/key_signature_dialog.h"
#include "stv/tools/tool_bracket.h"
#include "stv/ui/music_view_services.h"
#include "stv/ui/tree_items.h"
#include "stv/wizards/config_files.h"
#include "stv/wizards/exercise_definitions.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/layout/layout_update.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/records/mspec.h"
#include "velmar/services/view_services.h"

namespace {

// The exercise's music is on this staff.
constexpr int16_t kExerciseStaff = 1;

}  // namespace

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

BOOL ExerciseMeterKeyPage::OnSetActive()
{
    SCExercise exercise;
    if (ExerciseList().GetAt(0, &exercise)) {
        key.SetKey(exercise.key);
        key.SetMode((exercise.key & kKeyMinorBit) ? 2 : 1);
    }
    return WizardTimeAndKeySigPage::OnSetActive();
}

BOOL ExerciseMeterKeyPage::OnKillActive()
{
    SCExercise exercise;
    if (key.GetKey() != kNoKeyChosen && ExerciseList().GetAt(0, &exercise)) {
        exercise.SetKey(key.GetKey());
        SetExerciseAt(0, exercise);
    }
    return WizardTimeAndKeySigPage::OnKillActive();
}

LRESULT ExerciseMeterKeyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) >= kFirstMeterButton &&
        LOWORD(wParam) <= kLastMeterButton)
        meterChosen = true;
    return WizardTimeAndKeySigPage::WindowProc(message, wParam, lParam);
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

zaLib::CharString ExerciseScoreTitle(const SCExercise& exercise)
{
    // The categories' parenthesised parts leave a blank before the dash.
    std::string title(exercise.namePath.GetText());
    for (size_t at = title.find("  "); at != std::string::npos; at = title.find("  "))
        title.erase(at, 1);
    if (exercise.keyName.GetLength() > 0)
        title += std::string(", ") + exercise.keyName.GetText();
    return zaLib::CharString(title.c_str(), int32_t(title.size()));
}

bool BuildExerciseScore(const ExerciseScoreChoices& choices)
{
    const std::string path = ExerciseDocumentPath(ExerciseFolderPath(), choices.exercise.fileName.GetText());
    if (path.empty())
        return false;
    const int16_t before = CurrentDocumentNumber;
    {
        ToolBracket paused(ToolBracket::kDeactivate);
        if (!OpenTemplateInWindow(path.c_str()) || CurrentDocumentNumber == before)
            return false;
    }
    SCExercise exercise = choices.exercise;
    exercise.title = ExerciseScoreTitle(exercise);
    // What the wizard makes is the new score's starting point, not steps
    // that Undo would take away one by one.
    const int32_t keptRecording = UndoRecordingState;
    UndoRecordingState = 0;
    const int16_t last = GetMeasureCount();
    // The notes keep their steps in the key, so a new key moves the
    // exercise to it, as the exercise is written from the key's tonic.
    ChangeKeySignatureInRegion(exercise.key, 1, last, false, true, 0, 0, true);
    if (choices.meterPreset != kTimeSigChoiceNone) {
        TimeSignatureChoice meter;
        meter.preset = choices.meterPreset;
        meter.ApplyToDocument();
    }
    // The slurs follow the measures the meter leaves.
    exercise.ApplySlurPattern(1, GetMeasureCount(), kExerciseStaff);
    exercise.CreateTitleText(kExerciseStaff);
    // A measure draws its texts only when its record says it has some.
    MSPEC first;
    if (exercise.titleBlock != 0 && first.Load(1)) {
        first.record.meflag |= kMeflagMeasureTexts;
        first.Save();
    }
    if (choices.tempo.on)
        choices.tempo.CreateTempoMarking(choices.tempo.text.GetText());
    UndoRecordingState = keptRecording;
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    UpdateDocumentViews(0);
    return true;
}

INT_PTR RunExerciseWizard()
{
    const int16_t kept = CurrentDocumentNumber;
    SetWizardPreviousDocument(kept);
    INT_PTR result = 0;
    ExerciseScoreChoices choices;
    bool chosen = false;
    {
        ExerciseWizardDialog wizard;
        result = wizard.DoModal();
        if (result == ID_WIZFINISH && ExerciseList().GetAt(0, &choices.exercise)) {
            chosen = true;
            choices.tempo = wizard.tempoAndFont.tempo;
            if (wizard.meterAndKey.meterChosen)
                choices.meterPreset = wizard.meterAndKey.timeSig.preset;
        }
    }
    // The preview documents are closed with the pages; the user's document
    // is the current one again.
    if (kept > 0 && CurrentDocumentNumber != kept)
        SetCurrentDocument(kept);
    if (chosen)
        BuildExerciseScore(choices);
    return result;
}
