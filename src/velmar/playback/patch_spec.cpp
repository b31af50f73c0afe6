/*
 * Edits and describes a patch, sends it as MIDI packets and moves it to and from dialog controls.
 * The kind decides which bank bytes count: Set clears the others, and Format, MakeChangePackets
 * and ShowInControls branch on the same kinds. Programs are stored from 0 and shown from 1, so
 * Format and WriteToControls add 1 and ReadFromControls takes it off. With two programs the bank
 * LSB holds the first one, which is shown as stored.
 */
#include "velmar/records/patch_spec.h"

#include <cstdio>

#include "velmar/dialogs/dialog_items.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/platform_services.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kPatchLsbLabelString = IDS_PATCH_LSB_LABEL;
constexpr int kPatchFirstProgramLabelString = IDS_PATCH_FIRST_PROGRAM_LABEL;

// Works on a copy, so fields not set here keep the template's values and the template can serve
// for the next packet.
bool SendPatchPacket(int16_t queue, const MIDIPACKET& templatePacket, uint8_t status, uint8_t dataBytes,
                     uint8_t data0, uint8_t data1)
{
    MIDIPACKET packet = templatePacket;
    packet.status = status;
    packet.dataBytes = dataBytes;
    packet.data[0] = data0;
    packet.data[1] = data1;
    return StvMidiBinding::StvXmit(queue, &packet);
}

}  // namespace

void PatchSpec::SetProgram(uint8_t program)
{
    kindProgram = int16_t(uint16_t(GetKind()) << 8 | program);
}

void PatchSpec::Set(uint8_t kind, uint8_t program, uint8_t bankMSB, uint8_t bankLSB)
{
    kindProgram = int16_t(uint16_t(kind) << 8 | program);
    // Bank bytes the kind does not use are zeroed because operator== compares whole words:
    // kPatchBankLsb with MSB 3 and LSB 7 stores 0x0007, the same as with MSB 0.
    switch (kind) {
    case kPatchBankMsbLsb:
        break;
    case kPatchBankMsb:
        bankLSB = 0;
        break;
    case kPatchBankLsb:
    case kPatchTwoPrograms:
        bankMSB = 0;
        break;
    default:
        bankMSB = bankLSB = 0;
        break;
    }
    bank = int16_t(uint16_t(bankMSB) << 8 | bankLSB);
}

void PatchSpec::Copy(const PatchSpec& other)
{
    if (&other == this)
        return;
    kindProgram = other.kindProgram;
    bank = other.bank;
}

void PatchSpec::Format(std::string& out) const
{
    char text[256];
    const int program = GetProgram() + 1;
    switch (GetKind()) {
    case kPatchProgramOnly:
        std::snprintf(text, sizeof text, "PC %d", program);
        break;
    case kPatchBankMsbLsb:
        std::snprintf(text, sizeof text, "C0 %d, C32 %d, PC %d", GetBankMSB(), GetBankLSB(), program);
        break;
    case kPatchBankMsb:
        std::snprintf(text, sizeof text, "C0 %d, PC %d", GetBankMSB(), program);
        break;
    case kPatchBankLsb:
        std::snprintf(text, sizeof text, "C32 %d, PC %d", GetBankLSB(), program);
        break;
    case kPatchTwoPrograms:
        // The first number is the stored LSB, without the + 1 of programs.
        std::snprintf(text, sizeof text, "PC %d, PC %d", GetBankLSB(), program);
        break;
    default:
        std::snprintf(text, sizeof text, "???");
        break;
    }
    out = text;
}

// Bank select, controller 0 for the MSB and 32 for the LSB, goes before the program change because
// a MIDI device applies the bank at the next program change. A failed transmit ends the sequence,
// and packets already handed over are not taken back.
bool PatchSpec::MakeChangePackets(int16_t queue, const PatchSpec& patch, const MIDIPACKET& templatePacket)
{
    const uint8_t kind = patch.GetKind();
    if ((kind == kPatchBankMsbLsb || kind == kPatchBankMsb) &&
        !SendPatchPacket(queue, templatePacket, MIDI_CONTROLLER, 2, 0, patch.GetBankMSB()))
        return false;
    if ((kind == kPatchBankMsbLsb || kind == kPatchBankLsb) &&
        !SendPatchPacket(queue, templatePacket, MIDI_CONTROLLER, 2, 32, patch.GetBankLSB()))
        return false;
    // LSB 3 with program 9 sends patch change 3, then 9.
    if (kind == kPatchTwoPrograms && !SendPatchPacket(queue, templatePacket, MIDI_PATCH_CHANGE, 1, patch.GetBankLSB(), 0))
        return false;
    return SendPatchPacket(queue, templatePacket, MIDI_PATCH_CHANGE, 1, patch.GetProgram(), 0);
}

// Choices count from 1: kind 2 is choice 3, and ChoiceIndexToKind turns 3 back into 2. A kind past
// the last one gets choice 1.
int PatchSpec::KindToChoiceIndex(uint8_t kind)
{
    return kind <= kPatchTwoPrograms ? kind + 1 : 1;
}

uint8_t PatchSpec::ChoiceIndexToKind(int position)
{
    return position >= 2 && position <= 5 ? uint8_t(position - 1) : uint8_t(kPatchProgramOnly);
}

// An item number of 0 means the dialog has no such control, and it is skipped.
void PatchSpec::WriteToControls(HWND dialog, const PatchSpec& patch, int kindItem, int msbItem, int lsbItem,
                                int programItem)
{
    if (kindItem != 0)
        SetComboSel(dialog, kindItem, KindToChoiceIndex(patch.GetKind()));
    if (msbItem != 0)
        SetDlgItemShort(dialog, msbItem, patch.GetBankMSB());
    if (lsbItem != 0)
        SetDlgItemShort(dialog, lsbItem, patch.GetBankLSB());
    if (programItem != 0)
        SetDlgItemShort(dialog, programItem, int16_t(patch.GetProgram() + 1));
}

// A value without a control keeps what the patch holds. With a null patch a default one stands in,
// and just the bank word reaches the caller.
int16_t PatchSpec::ReadFromControls(HWND dialog, PatchSpec* patch, int kindItem, int msbItem, int lsbItem,
                                    int programItem)
{
    PatchSpec scratch;
    PatchSpec& target = patch ? *patch : scratch;
    const uint8_t msb = msbItem != 0 ? uint8_t(GetDlgItemUShort(dialog, msbItem)) : target.GetBankMSB();
    const uint8_t lsb = lsbItem != 0 ? uint8_t(GetDlgItemUShort(dialog, lsbItem)) : target.GetBankLSB();
    int32_t program = target.GetProgram();
    if (programItem != 0) {
        program = GetDlgItemLong(dialog, programItem) - 1;
        // An entered 0 arrives as -1 and is held at 0; 200 arrives as 199 and is held at 127.
        program = program < 0 ? 0 : program > 127 ? 127 : program;
    }
    const uint8_t kind = kindItem != 0 ? ChoiceIndexToKind(GetComboSel(dialog, kindItem)) : target.GetKind();
    // Set may clear bank bytes, so the word returned is 0 for a kind without a bank, whatever the
    // fields contained.
    target.Set(kind, uint8_t(program), msb, lsb);
    return target.bank;
}

void PatchSpec::ShowInControls(HWND dialog, uint8_t kind, int msbItem, int lsbItem, int labelItem)
{
    const bool msbOn = kind == kPatchBankMsbLsb || kind == kPatchBankMsb;
    // The LSB field also takes the first of two programs, and the label below changes to match.
    const bool lsbOn = kind == kPatchBankMsbLsb || kind == kPatchBankLsb || kind == kPatchTwoPrograms;
    if (msbItem != 0)
        EnableDlgItemIf(dialog, msbItem, msbOn);
    if (lsbItem != 0)
        EnableDlgItemIf(dialog, lsbItem, lsbOn);
    if (labelItem != 0) {
        char text[256] = {};
        LoadResString(kind == kPatchTwoPrograms ? kPatchFirstProgramLabelString : kPatchLsbLabelString, text,
                      sizeof text);
        SetDlgItemTextA(dialog, labelItem, text);
    }
}

void PatchSpec::ShowInControlsForPatch(HWND dialog, const PatchSpec& patch, int msbItem, int lsbItem, int labelItem)
{
    ShowInControls(dialog, patch.GetKind(), msbItem, lsbItem, labelItem);
}
