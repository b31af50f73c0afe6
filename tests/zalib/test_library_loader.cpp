// Run-time libraries, the mixer's list and channel controls, the top-most
// message box and the save and open dialogs.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "win32/winuser.h"
#include "zalib/library_loader.h"
#include "zalib/za_file.h"

namespace library_loader_test {

using zaLib::LibraryLoader;

// The resource library the test program finds beside itself.
constexpr const char* kResourceLibrary = "VISTELRES.DLL";

TEST(LibraryLoader, LoadsByNameAndAnswersItsFileAndSymbols)
{
    LibraryLoader loader(kResourceLibrary, nullptr);
    ASSERT_NE(loader.GetModule(), nullptr);
    zaLib::zaFile file;
    ASSERT_TRUE(loader.GetModuleFile(file));
    EXPECT_STREQ(file.GetName().GetText(), "VISTELRES.so");
    EXPECT_EQ(loader.GetSymbol("NoSuchExportHere"), nullptr);
}

TEST(LibraryLoader, AFailedSecondLoadStillFreesTheFirstModule)
{
    LibraryLoader loader;
    ASSERT_TRUE(loader.Load(kResourceLibrary));
    // A load of our own keeps the module alive; its count tells whether the
    // loader let go of its share.
    HMODULE ours = LoadLibraryA(kResourceLibrary);
    ASSERT_EQ(ours, loader.GetModule());
    EXPECT_FALSE(loader.Load("NOSUCHLIBRARY.DLL"));
    EXPECT_EQ(loader.GetModule(), nullptr);
    EXPECT_TRUE(FreeLibrary(ours));
    EXPECT_FALSE(FreeLibrary(ours));
}

TEST(LibraryLoader, AnEmptyLoaderAnswersNothing)
{
    LibraryLoader loader;
    EXPECT_EQ(loader.GetSymbol("GetProcAddress"), nullptr);
    zaLib::zaFile file;
    EXPECT_FALSE(loader.GetModuleFile(file));
    EXPECT_TRUE(loader.Unload());
}

TEST(LibraryLoader, AnAttachedModuleIsFreedWithTheLoader)
{
    HMODULE module = LoadLibraryA(kResourceLibrary);
    ASSERT_NE(module, nullptr);
    HMODULE ours = LoadLibraryA(kResourceLibrary);
    {
        LibraryLoader loader;
        loader.Attach(module);
        EXPECT_EQ(loader.GetModule(), module);
    }
    EXPECT_TRUE(FreeLibrary(ours));
    EXPECT_FALSE(FreeLibrary(ours));
}

// A mixer of our own: a recording destination with two sources (the first
// without controls), list controls by id and two-channel values.
struct FakeMixer {
    std::vector<DWORD> items{1, 0, 1, 0};
    std::vector<DWORD> channelValues{0, 0};
    std::vector<DWORD> lastWrite;
    DWORD lastWriteChannels = 0;
    int writes = 0;
};
FakeMixer* g_fake = nullptr;

MMRESULT WINAPI FakeLineInfo(HMIXEROBJ, LPMIXERLINEA line, DWORD flags)
{
    if ((flags & MIXER_GETLINEINFOF_QUERYMASK) == MIXER_GETLINEINFOF_COMPONENTTYPE) {
        if (line->dwComponentType != MIXERLINE_COMPONENTTYPE_DST_WAVEIN)
            return MIXERR_INVALLINE;
        line->dwDestination = 1;
        line->dwLineID = 1;
        line->cConnections = 2;
        line->cControls = 1;
        return MMSYSERR_NOERROR;
    }
    line->dwLineID = 0x10001 + line->dwSource;
    line->dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE;
    line->cControls = line->dwSource == 0 ? 0 : 2;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeLineControls(HMIXEROBJ, LPMIXERLINECONTROLSA request, DWORD)
{
    for (DWORD i = 0; i < request->cControls; ++i)
        request->pamxctrl[i].dwControlID = request->dwLineID * 10 + i;
    return MMSYSERR_NOERROR;
}

std::vector<DWORD>& ValuesFor(LPMIXERCONTROLDETAILS details)
{
    return details->cMultipleItems ? g_fake->items : g_fake->channelValues;
}

MMRESULT WINAPI FakeGetDetails(HMIXEROBJ, LPMIXERCONTROLDETAILS details, DWORD)
{
    const std::vector<DWORD>& values = ValuesFor(details);
    const size_t count = size_t(details->cChannels) * (details->cMultipleItems ? details->cMultipleItems : 1);
    std::memcpy(details->paDetails, values.data(), std::min(count, values.size()) * sizeof(DWORD));
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeSetDetails(HMIXEROBJ, LPMIXERCONTROLDETAILS details, DWORD)
{
    const size_t count = size_t(details->cChannels) * (details->cMultipleItems ? details->cMultipleItems : 1);
    const DWORD* values = static_cast<const DWORD*>(details->paDetails);
    g_fake->lastWrite.assign(values, values + count);
    g_fake->lastWriteChannels = details->cChannels;
    ++g_fake->writes;
    std::vector<DWORD>& stored = ValuesFor(details);
    std::copy(values, values + std::min(count, stored.size()), stored.begin());
    return MMSYSERR_NOERROR;
}

const zaLib::MixerCalls kFakeCalls = {FakeLineInfo, FakeLineControls, FakeGetDetails, FakeSetDetails};

class MixerHelpers : public testing::Test {
protected:
    void SetUp() override
    {
        g_fake = &fake_;
        zaLib::SetMixerCalls(&kFakeCalls);
    }
    void TearDown() override
    {
        zaLib::SetMixerCalls(nullptr);
        g_fake = nullptr;
    }
    static MIXERCONTROLA ListControl(DWORD type)
    {
        MIXERCONTROLA control{};
        control.dwControlID = 7;
        control.dwControlType = type;
        control.cMultipleItems = 4;
        return control;
    }

    FakeMixer fake_;
    HMIXER mixer_ = reinterpret_cast<HMIXER>(0x1234);
};

TEST_F(MixerHelpers, ListItemsAreSetAsTheControlKindAllows)
{
    const struct {
        const char* name;
        DWORD type;
        DWORD index;
        DWORD value;
        bool result;
        std::vector<DWORD> items;
    } cases[] = {
        {"multiplexer selects one", zaLib::kMixerControlMux, 1, 1, true, {0, 1, 0, 0}},
        {"multiplexer cleared item", zaLib::kMixerControlMux, 0, 0, true, {0, 0, 1, 0}},
        {"mixer keeps the others", zaLib::kMixerControlMixer, 1, 1, true, {1, 1, 1, 0}},
        {"other kinds unchanged", MIXERCONTROL_CONTROLTYPE_VOLUME, 1, 1, false, {1, 0, 1, 0}},
        {"index past the items", zaLib::kMixerControlMux, 4, 1, false, {1, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        fake_.items = {1, 0, 1, 0};
        EXPECT_EQ(zaLib::SetListItemValue(mixer_, ListControl(c.type), c.index, c.value), c.result) << c.name;
        EXPECT_EQ(fake_.items, c.items) << c.name;
    }
    EXPECT_FALSE(zaLib::SetListItemValue(nullptr, ListControl(zaLib::kMixerControlMux), 1, 1));
}

TEST_F(MixerHelpers, ListItemsReadByIndexAndZeroOutsideTheList)
{
    const MIXERCONTROLA control = ListControl(zaLib::kMixerControlMux);
    EXPECT_EQ(zaLib::GetListItemValue(mixer_, control, 2), 1u);
    EXPECT_EQ(zaLib::GetListItemValue(mixer_, control, 1), 0u);
    fake_.items = {5, 5, 5, 9};
    EXPECT_EQ(zaLib::GetListItemValue(mixer_, control, 3), 9u);
    EXPECT_EQ(zaLib::GetListItemValue(mixer_, control, 4), 0u);
    EXPECT_EQ(zaLib::GetListItemValue(nullptr, control, 3), 0u);
}

TEST_F(MixerHelpers, AUniformControlIsWrittenAsOneChannelAndOthersPerChannel)
{
    MIXERCONTROLA control{};
    control.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    control.fdwControl = MIXERCONTROL_CONTROLF_UNIFORM;
    EXPECT_TRUE(zaLib::SetControlValue(mixer_, 2, control, 40000));
    EXPECT_EQ(fake_.lastWriteChannels, 1u);
    EXPECT_EQ(fake_.lastWrite, std::vector<DWORD>{40000});

    control.fdwControl = 0;
    EXPECT_TRUE(zaLib::SetControlValue(mixer_, 2, control, 30000));
    EXPECT_EQ(fake_.lastWrite, (std::vector<DWORD>{30000, 30000}));
    EXPECT_EQ(zaLib::GetControlValue(mixer_, 2, control), 30000u);
    EXPECT_EQ(zaLib::GetControlValue(nullptr, 2, control), 0u);
    EXPECT_FALSE(zaLib::SetControlValue(nullptr, 2, control, 1));
    EXPECT_EQ(fake_.writes, 2);
}

TEST_F(MixerHelpers, ASourceKindPicksTheFirstSourceWithControls)
{
    MIXERLINEA line;
    ASSERT_EQ(zaLib::GetMixerLine(mixer_, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 0, &line), MMSYSERR_NOERROR);
    EXPECT_EQ(line.dwLineID, 1u);
    ASSERT_EQ(zaLib::GetMixerLine(mixer_, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE,
                                  &line),
              MMSYSERR_NOERROR);
    EXPECT_EQ(line.dwLineID, 0x10002u);
    // No source of that kind: the destination stays.
    ASSERT_EQ(
        zaLib::GetMixerLine(mixer_, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERLINE_COMPONENTTYPE_SRC_LINE, &line),
        MMSYSERR_NOERROR);
    EXPECT_EQ(line.dwLineID, 1u);

    DWORD id = 99;
    EXPECT_EQ(zaLib::GetMixerLineId(mixer_, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 0, &id), MMRESULT(MIXERR_INVALLINE));
    EXPECT_EQ(id, 0u);
    EXPECT_NE(zaLib::GetMixerLineId(nullptr, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 0, &id), MMRESULT(MMSYSERR_NOERROR));
}

TEST_F(MixerHelpers, LineControlsFillTheCallersArray)
{
    MIXERLINEA line{};
    line.dwLineID = 0x10002;
    line.cControls = 2;
    MIXERCONTROLA controls[2];
    std::memset(controls, 0xAB, sizeof controls);
    ASSERT_EQ(zaLib::GetLineControls(mixer_, line, controls), MMSYSERR_NOERROR);
    EXPECT_EQ(controls[0].dwControlID, 0x10002u * 10);
    EXPECT_EQ(controls[1].dwControlID, 0x10002u * 10 + 1);
    EXPECT_EQ(controls[1].cMultipleItems, 0u);
}

TEST(MessageHelpers, TheBoxIsTopMostAndAnAssertionSpeaksOnlyWhenItFails)
{
    StvClearMessageBoxLog();
    StvPushMessageBoxAnswer(IDOK);
    EXPECT_EQ(zaLib::ShowMessage("Ready", "Cambrel", MB_OK), IDOK);
    zaLib::AssertionBox(true, "never shown");
    zaLib::AssertionBox(false, "count out of range");
    ASSERT_EQ(StvMessageBoxLogCount(), 2);
    StvMessageBoxRecord box;
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_STREQ(box.text, "Ready");
    EXPECT_EQ(box.type, UINT(MB_OK | MB_TOPMOST | MB_SETFOREGROUND | MB_TASKMODAL));
    ASSERT_TRUE(StvGetMessageBoxLog(1, &box));
    EXPECT_STREQ(box.caption, "Assertion Error");
    EXPECT_EQ(box.type & MB_ICONEXCLAMATION, UINT(MB_ICONEXCLAMATION));
    StvClearMessageBoxLog();
}

TEST(FileDialogs, SaveAndOpenStartInTheFolderAndAnswerTheChosenPath)
{
    StvClearOpenFileScript();
    StvClearOpenFileLog();
    StvPushOpenFileAnswer("C:\\Scores\\Take.wav");
    StvPushOpenFileAnswer(nullptr);
    const zaLib::zaFile folder("C:\\Scores\\Old.wav");
    zaLib::zaFile chosen;
    ASSERT_TRUE(zaLib::SaveFileDialog(chosen, &folder, "Save Take", "Take.wav"));
    EXPECT_STREQ(chosen.GetPath().GetText(), "C:\\Scores\\Take.wav");
    EXPECT_FALSE(zaLib::OpenFileDialog(chosen, nullptr, "Open Take"));
    EXPECT_STREQ(chosen.GetPath().GetText(), "C:\\Scores\\Take.wav");

    ASSERT_EQ(StvOpenFileLogCount(), 2);
    StvOpenFileRecord record;
    ASSERT_TRUE(StvGetOpenFileLog(0, &record));
    EXPECT_TRUE(record.save);
    EXPECT_STREQ(record.initialDir, "C:\\Scores");
    EXPECT_STREQ(record.startFile, "Take.wav");
    EXPECT_EQ(record.flags, 0x0088880Eu);
    EXPECT_EQ(record.filterIndex, 1u);
    ASSERT_TRUE(StvGetOpenFileLog(1, &record));
    EXPECT_FALSE(record.save);
    EXPECT_STREQ(record.initialDir, "");
    EXPECT_STREQ(record.startFile, "");
    StvClearOpenFileLog();
}

TEST(NullResult, IsTheNullPointer)
{
    EXPECT_EQ(zaLib::NullResult(), nullptr);
}

}  // namespace library_loader_test
