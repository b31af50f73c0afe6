/*
 * Runs small value dialogs and remembers their answers while the program runs. A command copies
 * its kept values into locals, lets the dialog edit those, and copies them back only when the
 * dialog reports success, so Cancel leaves the kept values untouched. The number command differs
 * in that it passes no earlier value in. The values live in one shared object that
 * GetKeptDialogValues creates on first use.
 */
#include "stv/dialogs/value_dialog_commands.h"

#include <cstring>

#include "stv/dialogs/character_marking_dialogs.h"
#include "stv/dialogs/line_option_dialogs.h"
#include "stv/dialogs/resize_dialogs.h"
#include "stv/dialogs/small_command_dialogs.h"
#include "stv/dialogs/small_editing_dialogs.h"
#include "stv/dialogs/small_value_dialogs.h"
#include "stv/ui/number_list_dialog.h"
#include "velmar/options/default_font_table.h"
#include "velmar/util/app_globals.h"

namespace {

// The character a marking record without its own shows and draws.
constexpr uint16_t kMarkingDefaultCharacter = 'x';
// A marking is drawn once until the user says otherwise.
constexpr int32_t kMarkingCountOffset = 2;

// The marking records are raw bytes, so the 16-bit count is copied in at its offset, which needs
// no alignment. On Windows the count 1 becomes the bytes 1 and 0 at offsets 2 and 3.
KeptDialogValues StartingValues()
{
    KeptDialogValues values;
    const int16_t once = 1;
    std::memcpy(values.marking + kMarkingCountOffset, &once, sizeof once);
    std::memcpy(values.markingOptions + kMarkingCountOffset, &once, sizeof once);
    return values;
}

}  // namespace

// The object is built by the first call and stays at the same address, so a reference taken from
// here remains valid.
KeptDialogValues& GetKeptDialogValues()
{
    static KeptDialogValues kept = StartingValues();
    return kept;
}

// Assigns over the existing object instead of replacing it, so references held elsewhere see the
// starting values.
void ResetKeptDialogValues()
{
    GetKeptDialogValues() = StartingValues();
}

void RunChooseItemsCommand()
{
    KeptDialogValues& kept = GetKeptDialogValues();
    uint8_t items[sizeof kept.items];
    std::memcpy(items, kept.items, sizeof items);
    // Serves only as an answer: it starts at 0 with each opening, and the kept noItems is written
    // but not passed in.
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

// The record is six 16-bit values, 12 bytes, and the size of the local governs both copies, so the
// kept storage must be at least that large. The flag is not kept and starts at 0 with each
// opening.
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
    // Mode and size are stored together or not at all, so a cancelled dialog cannot leave a new
    // mode beside an old size.
    if (EditSizeChoice(MainWindowHandle, &mode, &size)) {
        kept.sizeMode = mode;
        kept.size = size;
    }
}

// The local buffer takes its size from the kept record, so both copies stay correct if that
// record's size changes.
void RunCharacterMarkingCommand()
{
    KeptDialogValues& kept = GetKeptDialogValues();
    uint8_t record[sizeof kept.marking];
    std::memcpy(record, kept.marking, sizeof record);
    if (EditCharacterMarking(MainWindowHandle, record, kMarkingDefaultCharacter))
        std::memcpy(kept.marking, record, sizeof record);
}

// This record is separate from the one RunCharacterMarkingCommand edits, so a change made in one
// dialog does not appear in the other.
void RunCharacterMarkingOptionsCommand()
{
    KeptDialogValues& kept = GetKeptDialogValues();
    uint8_t record[sizeof kept.markingOptions];
    std::memcpy(record, kept.markingOptions, sizeof record);
    // The music font stands for the default font of the marking's kind.
    if (EditCharacterMarkingAlt(MainWindowHandle, record, kMarkingDefaultCharacter, DefaultFonts[0]))
        std::memcpy(kept.markingOptions, record, sizeof record);
}

void RunNumberCommand()
{
    // The dialog answers the number typed, 0 for Cancel.
    if (const int32_t number = AskNumber50426(MainWindowHandle); number > 0)
        GetKeptDialogValues().number = number;
}

void RunNumberListCommand()
{
    KeptDialogValues& kept = GetKeptDialogValues();
    int16_t numbers[8];
    std::memcpy(numbers, kept.numbers, sizeof numbers);
    // The count 8 must match the length of the local array, because the dialog is given only a
    // pointer to its first number.
    if (RunNumberListDialog(MainWindowHandle, numbers, 8, kNumberListDialogTemplate, 0))
        std::memcpy(kept.numbers, numbers, sizeof numbers);
}

void RunLyricChoiceCommand()
{
    KeptDialogValues& kept = GetKeptDialogValues();
    // The dialog works on a structure while the kept values are three separate fields, so they are
    // packed before the call and unpacked after success.
    LyricChoice choice;
    choice.kind = kept.lyricKind;
    choice.number = kept.lyricNumber;
    choice.flag = kept.lyricFlag;
    if (RunLyricChoiceDialog(MainWindowHandle, &choice)) {
        kept.lyricKind = choice.kind;
        kept.lyricNumber = choice.number;
        kept.lyricFlag = choice.flag;
    }
}

// Resize and scale percentages are kept apart, so each dialog opens with its own last answer.
void RunResizePercentCommand()
{
    int16_t percent = GetKeptDialogValues().resizePercent;
    if (RunPercentDialog253(MainWindowHandle, &percent))
        GetKeptDialogValues().resizePercent = percent;
}

void RunScalePercentCommand()
{
    int16_t percent = GetKeptDialogValues().scalePercent;
    if (RunPercentDialog254(MainWindowHandle, &percent))
        GetKeptDialogValues().scalePercent = percent;
}

// The flags and the option are answered by one dialog and therefore kept as a pair.
void RunLayerFlagsCommand()
{
    KeptDialogValues& kept = GetKeptDialogValues();
    uint16_t flags = kept.layerFlags;
    uint8_t option = kept.layerOption;
    if (LayerFlagsDialog(MainWindowHandle, &flags, &option)) {
        kept.layerFlags = flags;
        kept.layerOption = option;
    }
}

// Dash and gap are passed as separate locals, so changes made before a Cancel are dropped with
// them.
void RunDashedLineCommand()
{
    KeptDialogValues& kept = GetKeptDialogValues();
    int32_t dash = kept.dash;
    int32_t gap = kept.dashGap;
    if (DoDashDialog(MainWindowHandle, &dash, &gap)) {
        kept.dash = dash;
        kept.dashGap = gap;
    }
}

// The width is passed in and stored back without conversion, so the dialog and the kept field must
// use the same unit.
void RunLineWidthCommand()
{
    int32_t width = GetKeptDialogValues().lineWidth64;
    if (DoLineWidthDialog(MainWindowHandle, &width))
        GetKeptDialogValues().lineWidth64 = width;
}

void RunArrowheadsCommand()
{
    KeptDialogValues& kept = GetKeptDialogValues();
    ArrowheadRecord record;
    // The kept arrowheads are copied bytewise into a typed record and back, so ArrowheadRecord has
    // to stay trivially copyable, and the kept storage must hold at least its size.
    std::memcpy(&record, kept.arrowheads, sizeof record);
    if (DoArrowheadDialog(MainWindowHandle, &record))
        std::memcpy(kept.arrowheads, &record, sizeof record);
}

void RunShadeCommand()
{
    KeptDialogValues& kept = GetKeptDialogValues();
    int16_t percent = kept.shadePercent;
    uint8_t flag = kept.shadeFlag;
    if (DoShadeDialog(MainWindowHandle, &percent, &flag)) {
        kept.shadePercent = percent;
        kept.shadeFlag = flag;
    }
}

// The value means little without its unit, so both are replaced in the same step after success.
void RunValueWithUnitCommand()
{
    KeptDialogValues& kept = GetKeptDialogValues();
    int32_t value = kept.value;
    int32_t unit = kept.valueUnit;
    if (DoValueWithUnitDialog(MainWindowHandle, &value, &unit)) {
        kept.value = value;
        kept.valueUnit = unit;
    }
}
