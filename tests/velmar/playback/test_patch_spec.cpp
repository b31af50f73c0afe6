/*
 * Exercises PatchSpec, a kind with a program and two bank bytes, as a value, as text, as MIDI
 * packets and as dialog items. The kind decides which bank bytes count: setting a patch or reading
 * one from the dialog clears the unused ones, and sending puts the others before the program
 * change. The packet tests attach fake driver procedures that record what is sent; the dialog
 * tests create a window from a registered template. Both fixtures change global state and undo it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/playback/fake_midi_procs.h"
#include "velmar/records/patch_spec.h"
#include "win32/windows.h"
#include "support/packed_value.h"

namespace patch_spec_test {

using fake_midi_procs::SentPackets;

TEST(PatchSpecValue, SetClearsTheBanksTheKindDoesNotSend)
{
    // Kind 1 keeps both banks, 2 only the MSB, 3 and 4 only the LSB. The unlisted kind 9 is stored
    // as given but loses both.
    struct Case {
        uint8_t kind;
        uint8_t msb;
        uint8_t lsb;
    } const cases[] = {{0, 0, 0}, {1, 10, 20}, {2, 10, 0}, {3, 0, 20}, {4, 0, 20}, {9, 0, 0}};
    for (const Case& c : cases) {
        PatchSpec patch;
        patch.Set(c.kind, 5, 10, 20);
        EXPECT_EQ(patch.GetKind(), c.kind);
        EXPECT_EQ(patch.GetProgram(), 5);
        EXPECT_EQ(patch.GetBankMSB(), c.msb) << int(c.kind);
        EXPECT_EQ(patch.GetBankLSB(), c.lsb) << int(c.kind);
    }
    PatchSpec patch;
    patch.Set(1, 5, 10, 20);
    // Changing the program alone leaves the kind and banks as Set made them.
    patch.SetProgram(99);
    EXPECT_EQ(patch.GetKind(), 1);
    EXPECT_EQ(patch.GetProgram(), 99);
    EXPECT_EQ(patch.GetBankMSB(), 10);
    PatchSpec copy;
    copy.Copy(patch);
    copy.Copy(copy);
    EXPECT_EQ(copy, patch);
}

TEST(PatchSpecValue, TextNamesEachKind)
{
    struct Case {
        uint8_t kind;
        uint8_t program;
        uint8_t msb;
        uint8_t lsb;
        const char* text;
    } const cases[] = {{0, 0, 0, 0, "PC 1"},
                       {1, 4, 2, 3, "C0 2, C32 3, PC 5"},
                       {2, 127, 9, 0, "C0 9, PC 128"},
                       {3, 0, 0, 6, "C32 6, PC 1"},
                       {4, 7, 0, 3, "PC 3, PC 8"},
                       {9, 7, 0, 0, "???"}};
    // Programs are counted from 0 in the record and from 1 in the text, so 127 reads PC 128; bank
    // values appear as stored.
    for (const Case& c : cases) {
        PatchSpec patch;
        patch.Set(c.kind, c.program, c.msb, c.lsb);
        std::string text;
        patch.Format(text);
        EXPECT_EQ(text, c.text);
    }
}

TEST(PatchSpecValue, ChoiceListPositionsAndKinds)
{
    for (uint8_t kind = 0; kind <= 4; ++kind) {
        EXPECT_EQ(PatchSpec::KindToChoiceIndex(kind), kind + 1);
        EXPECT_EQ(PatchSpec::ChoiceIndexToKind(kind + 1), kind);
    }
    // Kinds outside 0 to 4 fall back to the first position, and positions outside 1 to 5 fall back
    // to kind 0.
    EXPECT_EQ(PatchSpec::KindToChoiceIndex(5), 1);
    EXPECT_EQ(PatchSpec::KindToChoiceIndex(255), 1);
    EXPECT_EQ(PatchSpec::ChoiceIndexToKind(0), 0);
    EXPECT_EQ(PatchSpec::ChoiceIndexToKind(6), 0);
}

class PatchChangePackets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The packet list outlives a test, so it is emptied before and after.
        SentPackets().clear();
        ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(),
                                           fake_midi_procs::MakeCompleteFakeMidiProcs()));
    }
    void TearDown() override
    {
        StvMidiBinding::Detach();
        SentPackets().clear();
    }
    // status/data0/data1 of each packet sent.
    static std::vector<std::vector<int>> Sent()
    {
        // Four numbers a packet: status, data byte count and both data bytes. A program change to
        // 7 reads {0xC0, 1, 7, 0}.
        std::vector<std::vector<int>> out;
        for (const auto& sent : SentPackets())
            out.push_back({sent.packet.status, sent.packet.dataBytes, sent.packet.data[0], sent.packet.data[1]});
        return out;
    }
};

TEST_F(PatchChangePackets, EachKindSendsItsBankSelectsThenTheProgram)
{
    // Controllers 0 and 32 are the MIDI bank select MSB and LSB. Kind 4 sends its LSB byte, 3, as
    // a first program change instead; the unlisted kind 9 sends the program alone.
    struct Case {
        uint8_t kind;
        std::vector<std::vector<int>> packets;
    } const cases[] = {
        {0, {{0xC0, 1, 7, 0}}},
        {1, {{0xB0, 2, 0, 10}, {0xB0, 2, 32, 3}, {0xC0, 1, 7, 0}}},
        {2, {{0xB0, 2, 0, 10}, {0xC0, 1, 7, 0}}},
        {3, {{0xB0, 2, 32, 3}, {0xC0, 1, 7, 0}}},
        {4, {{0xC0, 1, 3, 0}, {0xC0, 1, 7, 0}}},
        {9, {{0xC0, 1, 7, 0}}},
    };
    for (const Case& c : cases) {
        SentPackets().clear();
        PatchSpec patch;
        patch.Set(c.kind, 7, 10, 3);
        MIDIPACKET templatePacket{};
        templatePacket.time = 500;
        templatePacket.etime = 40;
        templatePacket.virtChannel = 19;
        ASSERT_TRUE(PatchSpec::MakeChangePackets(2, patch, templatePacket));
        EXPECT_EQ(Sent(), c.packets) << int(c.kind);
        // Queue, times and channel must reach each packet of a sequence, not just the first.
        for (const auto& sent : SentPackets()) {
            EXPECT_EQ(sent.queue, 2);
            EXPECT_EQ(PackedValue(sent.packet.time), 500);
            EXPECT_EQ(PackedValue(sent.packet.etime), 40);
            EXPECT_EQ(sent.packet.virtChannel, 19);
        }
    }
}

TEST_F(PatchChangePackets, AFailedTransmitStopsTheSequence)
{
    StvMidiProcTable procs = fake_midi_procs::MakeCompleteFakeMidiProcs();
    // Records the packet before failing, so the count of 1 below means the MSB select was tried
    // and neither the LSB select nor the program followed.
    procs.StvXmit = [](int16_t queue, const MIDIPACKET* packet) {
        SentPackets().push_back({queue, *packet});
        return false;
    };
    ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(), procs));
    PatchSpec patch;
    patch.Set(1, 7, 10, 3);
    EXPECT_FALSE(PatchSpec::MakeChangePackets(2, patch, MIDIPACKET{}));
    EXPECT_EQ(SentPackets().size(), 1u);

    // Without a driver nothing goes out and the answer says so.
    StvMidiBinding::Detach();
    EXPECT_FALSE(PatchSpec::MakeChangePackets(2, patch, MIDIPACKET{}));
}

constexpr int kPatchDialogTemplate = 61931;
// Item 10 is the kind list, 11 the MSB, 12 the LSB, 13 the program and 14 a text that depends on
// the kind.
const char kPatchDialogText[] =
    "DIALOG 0 0 300 200 Patch\n"
    "10 COMBOBOX 0x50210003 10 10 100 120 \"\"\n"
    "11 EDIT 0x50810080 10 40 100 24 \"\"\n"
    "12 EDIT 0x50810080 10 70 100 24 \"\"\n"
    "13 EDIT 0x50810080 10 100 100 24 \"\"\n"
    "14 STATIC 0x50000000 10 130 100 24 \"\"\n";

INT_PTR CALLBACK PatchDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class PatchDialogItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        // The template must be registered before the dialog is created from it.
        StvRegisterDialogTemplate(nullptr, kPatchDialogTemplate, kPatchDialogText);
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kPatchDialogTemplate), nullptr, PatchDialogProc, 0);
        ASSERT_NE(dialog, nullptr);
        // A combo box can select only entries it holds, so the five kinds go in before a test
        // picks one; kind 2 then stands at position 3.
        for (const char* kind : {"Program", "MSB and LSB", "MSB", "LSB", "Two programs"})
            SendDlgItemMessageA(dialog, 10, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kind));
    }
    void TearDown() override
    {
        // The window goes first, while the library and template it came from still exist.
        DestroyWindow(dialog);
        StvRegisterDialogTemplate(nullptr, kPatchDialogTemplate, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
    }
    HMODULE keptLibrary = nullptr;
    HWND dialog = nullptr;
};

TEST_F(PatchDialogItems, WriteShowsTheProgramPlusOneAndReadNormalises)
{
    PatchSpec patch;
    patch.Set(2, 40, 10, 0);
    PatchSpec::WriteToControls(dialog, patch, 10, 11, 12, 13);
    EXPECT_EQ(GetComboSel(dialog, 10), 3);
    EXPECT_EQ(GetDlgItemShort(dialog, 11), 10);
    EXPECT_EQ(GetDlgItemShort(dialog, 13), 41);

    // The user types an LSB that kind 2 does not send: reading clears it.
    SetDlgItemShort(dialog, 12, 20);
    PatchSpec read;
    // The MSB is returned in the high byte: 10 * 256 = 2560, with nothing left of the typed 20.
    EXPECT_EQ(PatchSpec::ReadFromControls(dialog, &read, 10, 11, 12, 13), int16_t(10 << 8));
    EXPECT_EQ(read, patch);

    // One is taken off the shown number and the result held to 0 to 127: 128 gives 127, 200 is cut
    // to 127, and 0 and -4 give 0.
    struct Case {
        int shown;
        uint8_t program;
    } const cases[] = {{0, 0}, {1, 0}, {128, 127}, {200, 127}, {-4, 0}};
    for (const Case& c : cases) {
        SetDlgItemLong(dialog, 13, c.shown);
        PatchSpec::ReadFromControls(dialog, &read, 10, 11, 12, 13);
        EXPECT_EQ(read.GetProgram(), c.program) << c.shown;
    }
}

TEST_F(PatchDialogItems, ShowEnablesTheBanksTheKindUses)
{
    // Kind 4 has its LSB item enabled because that byte is its first program.
    struct Case {
        uint8_t kind;
        bool msb;
        bool lsb;
    } const cases[] = {{0, false, false}, {1, true, true}, {2, true, false}, {3, false, true}, {4, false, true},
                       {7, false, false}};
    for (const Case& c : cases) {
        PatchSpec::ShowInControls(dialog, c.kind, 11, 12, 14);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, 11)) != FALSE, c.msb) << int(c.kind);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, 12)) != FALSE, c.lsb) << int(c.kind);
    }
    char four[128] = {};
    PatchSpec::ShowInControls(dialog, 4, 11, 12, 14);
    GetDlgItemTextA(dialog, 14, four, sizeof four);
    char other[128] = {};
    PatchSpec patch;
    patch.Set(1, 0, 0, 0);
    // The bank items are given as 0 and only item 14 is looked at: kind 1 must leave a text there
    // that is neither empty nor that of kind 4.
    PatchSpec::ShowInControlsForPatch(dialog, patch, 0, 0, 14);
    GetDlgItemTextA(dialog, 14, other, sizeof other);
    EXPECT_STRNE(four, other);
    EXPECT_STRNE(other, "");
}

}  // namespace patch_spec_test
