// PatchSpec: the sound an output channel plays, a program number with an
// optional bank, stored in records as two 16-bit words (word 0: kind in the
// high byte, program in the low byte; word 1: bank select MSB and LSB). The
// kind says which bank-select controllers a device needs before the program
// change, so one value drives both the packets and the text shown.
#pragma once

#include <cstdint>
#include <string>

#include "stvmidi/midi_packet.h"
#include "win32/wintypes.h"

// Patch kinds.
enum : uint8_t {
    kPatchProgramOnly = 0,
    kPatchBankMsbLsb = 1,
    kPatchBankMsb = 2,
    kPatchBankLsb = 3,
    kPatchTwoPrograms = 4,  // the LSB goes out as a first program change
};

#pragma pack(push, 1)
struct PatchSpec {
    uint8_t GetKind() const { return uint8_t(uint16_t(kindProgram) >> 8); }
    uint8_t GetProgram() const { return uint8_t(kindProgram & 0xFF); }
    uint8_t GetBankMSB() const { return uint8_t(uint16_t(bank) >> 8); }
    uint8_t GetBankLSB() const { return uint8_t(bank & 0xFF); }
    bool operator==(const PatchSpec& other) const = default;

    // Replaces the program, keeping the kind and the bank word.
    void SetProgram(uint8_t program);
    // Stores and normalises: a bank byte the kind does not send is cleared.
    void Set(uint8_t kind, uint8_t program, uint8_t bankMSB, uint8_t bankLSB);
    void Copy(const PatchSpec& other);
    // The text shown for the patch ("PC 1", "C0 2, C32 3, PC 4" ... "???").
    void Format(std::string& out) const;

    // Transmits the packets that select the patch on a driver queue, each a
    // copy of the template (its times and channel); false at the first
    // failed transmit.
    static bool MakeChangePackets(int16_t queue, const PatchSpec& patch, const MIDIPACKET& templatePacket);
    // The 1-based position of a kind in the kind choice list, and back.
    static int KindToChoiceIndex(uint8_t kind);
    static uint8_t ChoiceIndexToKind(int position);

    // Dialog items (an item id of 0: the dialog has no such item).
    static void WriteToControls(HWND dialog, const PatchSpec& patch, int kindItem, int msbItem, int lsbItem,
                                int programItem);
    // Reads, then normalises; answers the normalised bank word.
    static int16_t ReadFromControls(HWND dialog, PatchSpec* patch, int kindItem, int msbItem, int lsbItem,
                                    int programItem);
    // Enables the bank items the kind uses and names the LSB item.
    static void ShowInControls(HWND dialog, uint8_t kind, int msbItem, int lsbItem, int labelItem);
    static void ShowInControlsForPatch(HWND dialog, const PatchSpec& patch, int msbItem, int lsbItem, int labelItem);

    int16_t kindProgram = 0;
    int16_t bank = 0;
};
#pragma pack(pop)

static_assert(sizeof(PatchSpec) == 4, "PatchSpec is two record words");
