/*
 * Reads the playback interpretation block into the caller's buffer, creating and saving one when
 * the document has none; the style word is moved with memcpy, so the buffer needs no particular
 * alignment.
 */
#include "velmar/shapes/interpretation_settings.h"

#include <cstring>

#include "velmar/options/playback_document_options.h"
#include "velmar/settings/program_option_flags.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/record_array_storage.h"

int16_t GetInterpretationStyle(const uint8_t* buffer)
{
    int16_t style = 0;
    std::memcpy(&style, buffer + kInterpretationStyleOffset, sizeof style);
    return style;
}

bool LoadInterpretationSettings(uint8_t* buffer)
{
    if (LoadOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, buffer,
                           kInterpretationSettingsBytes, nullptr) > 0)
        return true;
    std::memset(buffer, 0, size_t(kInterpretationSettingsBytes));
    int16_t style = kInterpretationStyleOff;
    if (GetProgramOption(kOptionInterpretationStyle) != 0)
        style = GetSwingOption() <= 0 ? kInterpretationStyleDefault : kInterpretationStyleSwing;
    std::memcpy(buffer + kInterpretationStyleOffset, &style, sizeof style);
    StartUndoEdit(kInterpretationSettingsUndoId, 0, 0, nullptr, 0, nullptr);
    // The buffer is complete before the save, so it holds usable default settings even when saving
    // fails and the answer is false.
    const int16_t next = SaveOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, buffer,
                                            kInterpretationSettingsBytes, true);
    EndUndoEdit(0, 0);
    return next > 0;
}
