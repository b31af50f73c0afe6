#include "velmar/playback/playback_interpretation.h"

#include "velmar/mixer/play_settings_snapshot.h"
#include "velmar/options/document_options.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/playback/interpretation_settings.h"
#include "velmar/view/selection_handles.h"
#include "velmar/settings/settings_access.h"
#include "velmar/services/progress_services.h"
#include "velmar/layout/view_mode.h"
#include "velmar/services/view_services.h"
#include "velmar/db/undo_edit.h"

bool ApplyPlaybackInterpretation()
{
    if (!GetInternalPlugin(kKineticaPluginKey))
        return false;
    // A score without settings whose default plays no interpretation is
    // played as it stands and gets no settings record: listening is no
    // edit, and leaves nothing to undo or to save.
    uint8_t settings[kInterpretationSettingsBytes] = {};
    if (!InterpretationOptions::LoadOrDefault(settings) && GetInterpretationStyle(settings) == kInterpretationStyleOff)
        return false;
    LoadInterpretationSettings(settings);
    if (GetInterpretationStyle(settings) == kInterpretationStyleOff)
        return false;
    // Forced, so that the plug-in's output is recorded even while
    // recording is off; the edit stays open until the run has ended.
    StartUndoEdit(kInterpretationApplyUndoId, 1, 0, nullptr, 0, nullptr);
    InvokeInternalPlugin(kKineticaPluginKey, kInterpretationSelectStyleItem, nullptr);
    ShowSelectionHandles(false);
    SetStatusText(kInterpretationStatusString);
    // The plug-in's run must not sound the completion chime.
    const bool chime = GetSettingBool(kSettingTaskDoneChime, true);
    SetSettingBool(kSettingTaskDoneChime, false);
    InvokeInternalPlugin(kKineticaPluginKey, kInterpretationApplyItem, nullptr);
    SetSettingBool(kSettingTaskDoneChime, chime);
    const int mode = GetCurrentViewMode();
    if (mode == kScrollViewMode || mode == kStudioViewMode)
        UpdateDocumentViews(kInterpretationViewHint);
    // The plug-in may have changed option records.
    LoadDocumentOptions();
    return true;
}

void RemovePlaybackInterpretation(bool handles, bool volumeAndPanOnly)
{
    if (!GetInternalPlugin(kKineticaPluginKey))
        return;
    ShowSelectionHandles(handles);
    PlaySettingsSnapshot snapshot;
    snapshot.Capture();
    CancelUndoEdit();
    snapshot.Restore(volumeAndPanOnly);
}
