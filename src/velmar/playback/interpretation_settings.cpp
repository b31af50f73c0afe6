/*
 * Reads or creates the stored playback interpretation block and finds a style's place in the style
 * list. LoadOrCreate asks LoadOrDefault for the block and saves the one it made up when nothing of
 * the right size was stored. Both fill a buffer the caller owns, which must hold
 * kInterpretationSettingsBytes bytes.
 */
#include "velmar/playback/interpretation_settings.h"

#include <cstring>

#include "velmar/options/playback_document_options.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/plugins/internal_plugins.h"

int16_t GetInterpretationStyle(const uint8_t* buffer)
{
    int16_t style = 0;
    std::memcpy(&style, buffer + kInterpretationStyleOffset, sizeof style);
    return style;
}

bool InterpretationOptions::LoadOrDefault(uint8_t* record)
{
    // A block of another size counts as missing, and whatever the read left in the record is wiped
    // below.
    if (LoadOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, record,
                           kInterpretationSettingsBytes, nullptr) == kInterpretationSettingsBytes)
        return true;
    std::memset(record, 0, size_t(kInterpretationSettingsBytes));
    int16_t style = kInterpretationStyleOff;
    if (GetProgramOption(kOptionInterpretationStyle) != 0)
        style = GetSwingOption() <= 0 ? kInterpretationStyleDefault : kInterpretationStyleSwing;
    std::memcpy(record + kInterpretationStyleOffset, &style, sizeof style);
    return false;
}

int32_t InterpretationOptions::LoadOrCreate(uint8_t* record)
{
    if (LoadOrDefault(record))
        return 1;
    // The record already holds the defaults here; the save has to fall between the start and the
    // close of the edit to belong to it.
    StartUndoEdit(kInterpretationSettingsUndoId, 1, 0, nullptr, 0, nullptr);
    SaveOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, record,
                       kInterpretationSettingsBytes, true);
    return EndUndoEdit(1, 0) ? 1 : 0;
}

bool LoadInterpretationSettings(uint8_t* buffer)
{
    return InterpretationOptions::LoadOrCreate(buffer) != 0;
}

int16_t FindInterpretationStyleIndex(int16_t style)
{
    static constexpr int16_t kStyleOrder[] = {-1, 1, 18, 4, 2, 3, 8, 19, 11, 10, 14, 5, 12, 17, 16, 6, 13, 9};
    constexpr int16_t kStyleCount = int16_t(sizeof kStyleOrder / sizeof kStyleOrder[0]);
    for (int16_t i = 0; i < kStyleCount; ++i)
        if (kStyleOrder[i] == style)
            return i;
    // One past the last index, so style 5 gives 11 while an unlisted 7 gives 18.
    return kStyleCount;
}

bool RunPlaybackInterpretationItem()
{
    constexpr int16_t kInterpretationItem = 1;
    return InvokeInternalPlugin(kKineticaPluginKey, kInterpretationItem, nullptr);
}
