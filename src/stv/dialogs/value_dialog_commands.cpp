#include "stv/dialogs/value_dialog_commands.h"

#include <cstring>

#include "stv/dialogs/character_marking_dialogs.h"
#include "stv/dialogs/small_value_dialogs.h"
#include "velmar/options/default_font_table.h"
#include "velmar/util/app_globals.h"

namespace {

// The character a marking record without its own shows and draws.
constexpr uint16_t kMarkingDefaultCharacter = 'x';
// A marking is drawn once until the user says otherwise.
constexpr int32_t kMarkingCountOffset = 2;

KeptDialogValues StartingValues()
{
    KeptDialogValues values;
    const int16_t once = 1;
    std::memcpy(values.marking + kMarkingCountOffset, &once, sizeof once);
    std::memcpy(values.markingOptions + kMarkingCountOffset, &once, sizeof once);
    return values;
}

}  // namespace

KeptDialogValues& GetKeptDialogValues()
{
    static KeptDialogValues kept = StartingValues();
    return kept;
}

void ResetKeptDialogValues()
{
    GetKeptDialogValues() = StartingValues();
}

void RunChooseItemsCommand()
{
    KeptDialogValues& kept = GetKeptDialogValues();
    uint8_t items[sizeof kept.items];
    std::memcpy(items, kept.items, sizeof items);
    uint8_t none = 0;
    if (EditTenItemSelection(MainWindowHandle, items, &none)) {
        std::memcpy(kept.items, items, sizeof items);
        kept.noItems = none;
    }
}

void RunFlagBitsCommand()
{
    KeptDialogValues& kept = GetKeptDialogValues();
    uint16_t flags = kept.flagBits;
    if (EditTenBitFlags(MainWindowHandle, &flags))
        kept.flagBits = flags;
}

void RunDotAdjustmentCommand()
{
    KeptDialogValues& kept = GetKeptDialogValues();
    int16_t record[6];
    std::memcpy(record, kept.dotAdjustment, sizeof record);
    uint8_t flag = 0;
    if (EditDotAdjustment(MainWindowHandle, &flag, record))
        std::memcpy(kept.dotAdjustment, record, sizeof record);
}

void RunSizeChoiceCommand()
{
    KeptDialogValues& kept = GetKeptDialogValues();
    uint8_t mode = kept.sizeMode;
    uint16_t size = kept.size;
    if (EditSizeChoice(MainWindowHandle, &mode, &size)) {
        kept.sizeMode = mode;
        kept.size = size;
    }
}

void RunCharacterMarkingCommand()
{
    KeptDialogValues& kept = GetKeptDialogValues();
    uint8_t record[sizeof kept.marking];
    std::memcpy(record, kept.marking, sizeof record);
    if (EditCharacterMarking(MainWindowHandle, record, kMarkingDefaultCharacter))
        std::memcpy(kept.marking, record, sizeof record);
}

void RunCharacterMarkingOptionsCommand()
{
    KeptDialogValues& kept = GetKeptDialogValues();
    uint8_t record[sizeof kept.markingOptions];
    std::memcpy(record, kept.markingOptions, sizeof record);
    // The music font stands for the default font of the marking's kind.
    if (EditCharacterMarkingAlt(MainWindowHandle, record, kMarkingDefaultCharacter, DefaultFonts[0]))
        std::memcpy(kept.markingOptions, record, sizeof record);
}
