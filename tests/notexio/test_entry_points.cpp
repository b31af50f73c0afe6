// The six entry points as the host drives them: the version handshake and
// release year, the three menu items, their enabled states and the about
// and import commands, against the fake host of this executable.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_host.h"
#include "notexio/jvm/conversion.h"
#include "notexio/plugin/menu_commands.h"
#include "notexio/plugin/plugin_state.h"
#include "win32/commdlg.h"
#include "win32/winuser.h"

namespace notexio_entry_points_test {
namespace {

using namespace notexio;

// The about item's text in the plug-in's code page (Windows-1252).
constexpr const char* kAbout = "\xDC" "ber Parlex Light";

class NotexioEntryPoints : public ::testing::Test {
protected:
    void SetUp() override
    {
        State() = ModuleState();
        notexio_fake_host::Reset();
    }

    ExtensionMenuItem Enumerated(int16_t index, int16_t* answer = nullptr)
    {
        ExtensionMenuItem item{};
        std::memset(&item, 0x55, sizeof item);
        const int16_t result = ExtensionEnumerate(nullptr, index, &item);
        if (answer)
            *answer = result;
        return item;
    }
};

TEST_F(NotexioEntryPoints, ReleaseYearFollowsTheTopByteOfTheHostVersion)
{
    const struct {
        uint32_t version;
        int32_t year;
    } cases[] = {
        {0x04000000, 1998}, {0x05000000, 2000}, {0x0900FFFF, 2004}, {0x0E123456, 2009},
        {0x10000000, 2011}, {0x03000000, 9999}, {0x11000000, 9999}, {0x00000000, 9999},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetHostReleaseYear(c.version), c.year) << std::hex << c.version;
}

TEST_F(NotexioEntryPoints, VersionKeepsTheHostWordAndAnswersThe2011Interface)
{
    EXPECT_EQ(ExtensionVersion(0x0D000000), 0x10000000u);
    EXPECT_EQ(State().hostVersion, 0x0D000000u);
    EXPECT_EQ(State().hostReleaseYear, 2008);
}

TEST_F(NotexioEntryPoints, InitSetsTheLinkedPartBitAndKeepsTheWindow)
{
    int32_t flags = 0x10;
    HWND window = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(ExtensionInit(window, &flags), 1);
    EXPECT_EQ(flags, 0x11);
    EXPECT_EQ(State().hostWindow, window);
    EXPECT_EQ(State().hostEditionCode, 1);
}

TEST_F(NotexioEntryPoints, ThreeItemsWithTheirTextsAndStatusWords)
{
    ExtensionVersion(0x10000000);
    const struct {
        int16_t index;
        const char* name;
        const char* description;
        const char* title;
        int16_t askStatus;
        int32_t flags;
    } items[] = {
        {0, kAbout, kAbout, kAbout, 0, 1},
        {1, "Notexio Import...", "Liest eine Notexio-Datei", "Notexio Import", 1, 1},
        {2, "Notexio Export...", "Schreibt eine Notexio-Datei", "Notexio Export", 1, 0x55555555},
    };
    for (const auto& expected : items) {
        int16_t answer = 0;
        const ExtensionMenuItem item = Enumerated(expected.index, &answer);
        EXPECT_EQ(answer, 1);
        EXPECT_STREQ(item.name, expected.name);
        EXPECT_STREQ(item.menuText, expected.description);
        EXPECT_STREQ(item.undoText, expected.title);
        EXPECT_EQ(item.askMenuStatus, expected.askStatus) << expected.index;
        EXPECT_EQ(item.needsSelection, 0);
        EXPECT_EQ(item.itemFlags, expected.flags) << expected.index;
    }
}

TEST_F(NotexioEntryPoints, AHostBefore2004GetsNoNoDocumentFlag)
{
    ExtensionVersion(0x08000000);
    for (int16_t index = 0; index < 3; ++index)
        EXPECT_EQ(Enumerated(index).itemFlags, 0x55555555) << index;
}

TEST_F(NotexioEntryPoints, AnIndexPastTheItemsEndsTheListYetWritesTheStatusWords)
{
    for (int16_t index : {int16_t(3), int16_t(100), int16_t(-1)}) {
        int16_t answer = 7;
        const ExtensionMenuItem item = Enumerated(index, &answer);
        EXPECT_EQ(answer, 0) << index;
        EXPECT_EQ(item.askMenuStatus, 1) << index;
        EXPECT_EQ(item.needsSelection, 0) << index;
        EXPECT_EQ(uint8_t(item.name[0]), 0x55) << index;
    }
}

TEST_F(NotexioEntryPoints, MenuStatesFollowTheJavaFailedFlag)
{
    const struct {
        bool failed;
        int16_t command;
        int16_t status;
    } cases[] = {
        {false, 0, 1}, {false, 1, 1}, {false, 2, 1}, {false, 5, 0},
        {true, 0, 1},  {true, 1, 0},  {true, 2, 0},  {true, 5, 0},
    };
    for (const auto& c : cases) {
        State().javaFailed = c.failed;
        EXPECT_EQ(ExtensionGetMenuStatus(c.command), c.status) << c.failed << " " << c.command;
    }
}

TEST_F(NotexioEntryPoints, AboutShowsItsInformationAlertAndAnswersNotDone)
{
    EXPECT_EQ(ExtensionInvoke(nullptr, kAboutCommand), 0);
    ASSERT_EQ(notexio_fake_host::Get().alerts.size(), 1u);
    EXPECT_EQ(notexio_fake_host::Get().alerts[0].textId, 28);
    EXPECT_EQ(notexio_fake_host::Get().alerts[0].style, kAlertInformation);
}

TEST_F(NotexioEntryPoints, AnUnknownCommandDoesNothing)
{
    EXPECT_EQ(ExtensionInvoke(nullptr, 7), 0);
    EXPECT_TRUE(notexio_fake_host::Get().alerts.empty());
}

TEST_F(NotexioEntryPoints, ADocumentIsEmptyWithoutFrameHoldersOrWithTheEndMarkerFirst)
{
    auto& host = notexio_fake_host::Get();
    host.hasFrameHolder = false;
    EXPECT_TRUE(IsDocumentEmpty());
    host.hasFrameHolder = true;
    host.firstFrameHolderMeasure = 0x7FFF;
    EXPECT_TRUE(IsDocumentEmpty());
    host.firstFrameHolderMeasure = 1;
    EXPECT_FALSE(IsDocumentEmpty());
}

TEST_F(NotexioEntryPoints, ImportOnAHostBefore2004RefusesANonEmptyDocument)
{
    ExtensionVersion(0x08000000);
    auto& host = notexio_fake_host::Get();
    host.hasFrameHolder = true;
    host.firstFrameHolderMeasure = 1;
    host.pluginFolder = "/nonexistent-notexio-folder";
    EXPECT_EQ(ExtensionInvoke(nullptr, kImportCommand), 0);
    EXPECT_EQ(notexio_fake_host::AlertIds(), std::vector<int16_t>{22});
    EXPECT_EQ(host.alerts[0].style, kAlertInformation);
    EXPECT_FALSE(State().javaFailed);
}

TEST_F(NotexioEntryPoints, ExportTitleOfA2002HostComesFromTheCaption)
{
    ExtensionVersion(0x07000000);
    const struct {
        const char* caption;
        const char* title;
    } cases[] = {
        {"Score [Etude.stv] - Editor", "Etude"},
        {"Score [Etude.stv - Editor", "Etude"},
        {"My.Folder\\Song.stv", "My.Folder\\Song"},
        {"Untitled", "Untitled"},
    };
    for (const auto& c : cases) {
        HWND window = CreateWindowExA(0, "Static", c.caption, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                      nullptr);
        ASSERT_NE(window, nullptr);
        State().hostWindow = window;
        char title[kXmlPathSize];
        std::memset(title, 'x', sizeof title);
        GetExportTitleFromHostWindow(title);
        EXPECT_STREQ(title, c.title) << c.caption;
        DestroyWindow(window);
    }
}

TEST_F(NotexioEntryPoints, ExportTitleOfALaterHostIsTheDocumentPathWithoutItsExtension)
{
    ExtensionVersion(0x10000000);
    auto& host = notexio_fake_host::Get();
    char title[kXmlPathSize] = "stale";
    host.documentPath = "/scores/v1.2/Etude.stv";
    GetExportTitleFromHostWindow(title);
    EXPECT_STREQ(title, "/scores/v1.2/Etude");
    host.documentPath.clear();
    GetExportTitleFromHostWindow(title);
    EXPECT_STREQ(title, "") << "an untitled document gives no name";
}

TEST_F(NotexioEntryPoints, ACancelledDialogEndsTheImportAndExportCommands)
{
    ExtensionVersion(0x10000000);
    StvClearOpenFileScript();
    StvPushOpenFileAnswer(nullptr);
    StvPushOpenFileAnswer(nullptr);
    EXPECT_EQ(ExtensionInvoke(nullptr, kImportCommand), 0);
    EXPECT_EQ(ExtensionInvoke(nullptr, kExportCommand), 0);
    EXPECT_TRUE(notexio_fake_host::Get().executedCommands.empty()) << "no new document without a file";
    EXPECT_TRUE(notexio_fake_host::Get().alerts.empty());
}

TEST_F(NotexioEntryPoints, ImportOnA2004HostMakesANewDocumentAndGoesOnWhenThatFails)
{
    ExtensionVersion(0x09000000);
    auto& host = notexio_fake_host::Get();
    host.executeAnswer = 0;
    host.pluginFolder = "/nonexistent-notexio-folder";
    StvClearOpenFileScript();
    StvPushOpenFileAnswer("/tmp/in.xml");
    EXPECT_EQ(ExtensionInvoke(nullptr, kImportCommand), 0);
    EXPECT_EQ(host.executedCommands, std::vector<int32_t>{kNewDocumentCommand});
    ASSERT_FALSE(host.alerts.empty());
    EXPECT_EQ(host.alerts[0].textId, 27);
    EXPECT_EQ(host.alerts[0].style, kAlertInformation);
    EXPECT_GT(host.alerts.size(), 1u) << "the import still ran and met the missing Java runtime";
}

TEST_F(NotexioEntryPoints, TerminateBeforeAnyConversionDoesNothing)
{
    ExtensionTerminate(nullptr);
    EXPECT_TRUE(notexio_fake_host::Get().alerts.empty());
}

}  // namespace
}  // namespace notexio_entry_points_test
