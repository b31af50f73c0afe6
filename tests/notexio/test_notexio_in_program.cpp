// Notexio in the program, end to end: the library is copied into a
// temporary plug-in folder and loaded by the program's own plug-in loader;
// its three menu items come back through the program's Enumerate; About
// shows its German text through the program's alert service, which reads it
// from the library's own string table (the message-box log of a headless
// run is where a person would see it); the first import starts the JDK's VM
// on the hand-written converter jar below the program's plug-in folder, the
// class cache and the natives set up without an alert.
#include <gtest/gtest.h>

#include <jni.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plugin_folder.h"
#include "stv/plugins/plugin_dialogs.h"
#include "stv/plugins/plugin_documents.h"
#include "support/scoped_environment.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/plugins/stv_plugin.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/velmarfile.h"
#include "win32/commdlg.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace notexio_in_program_test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> LoggedBoxes()
{
    std::vector<std::string> texts;
    for (int i = 0; i < StvMessageBoxLogCount(); ++i) {
        StvMessageBoxRecord box{};
        if (StvGetMessageBoxLog(i, &box))
            texts.push_back(box.text);
    }
    return texts;
}

int CreatedVms()
{
    HMODULE vm = GetModuleHandleA("jvm.dll");
    if (!vm)
        return -1;
    auto created = reinterpret_cast<jint(JNICALL*)(JavaVM**, jsize, jsize*)>(
        reinterpret_cast<void*>(GetProcAddress(vm, "JNI_GetCreatedJavaVMs")));
    JavaVM* one = nullptr;
    jsize count = -1;
    return created && created(&one, 1, &count) == 0 ? int(count) : -1;
}

TEST(NotexioInProgram, LoadsListsItsItemsShowsAboutAndStartsTheJavaVmOnImport)
{
    ScopedEnvironment headless("STV_HEADLESS", "1");
    ScopedEnvironment checks("JAVA_TOOL_OPTIONS", "-Xcheck:jni");
    // The program's own services the library calls, kept in this program.
    ASSERT_NE(reinterpret_cast<void*>(&SX_AlertMessage), nullptr);
    ASSERT_NE(reinterpret_cast<void*>(&SX_GetStavioPath), nullptr);

    notexio_test::PluginFolder folder(NOTEXIO_TEST_JAR, NOTEXIO_VM_LIBRARY);
    const fs::path library = folder.Path() / "Notexio.so";
    fs::copy_file(NOTEXIO_LIBRARY, library);
    std::snprintf(ProgramRootFolder, sizeof ProgramRootFolder, "%s", folder.Path().c_str());
    StvClearMessageBoxLog();

    StvPlugIn plugIn(library.c_str());
    ASSERT_TRUE(plugIn.Initialize(nullptr));
    ASSERT_TRUE(plugIn.EnumerateMenuItems(nullptr));
    std::vector<std::string> names;
    for (const StvPlugInMenuItem& item : plugIn.GetItems())
        names.push_back(item.record.name);
    EXPECT_EQ(names, (std::vector<std::string>{"\xDC" "ber Parlex Light", "Notexio Import...", "Notexio Export..."}));

    StvPushMessageBoxAnswer(IDOK);
    plugIn.Invoke(0, nullptr);
    const std::vector<std::string> shown = LoggedBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Parlex Light: Notexio-Import und -Export f\u00fcr StavioVistel.\nDie Umwandlung l\u00e4uft in Java.");

    EXPECT_EQ(CreatedVms(), -1) << "no VM before the first conversion";
    EXPECT_TRUE(plugIn.GetMenuStatus(1));
    StvClearOpenFileScript();
    StvPushOpenFileAnswer((folder.Path() / "score.xml").c_str());
    plugIn.Invoke(1, nullptr);
    // No main window here to make the new document in: the import says so
    // and goes on into the current document, starting the VM on the way.
    ASSERT_EQ(LoggedBoxes().size(), 2u) << "start-up showed an alert: " << LoggedBoxes().back();
    EXPECT_EQ(LoggedBoxes()[1], "Es konnte kein neues Stavio-Dokument erzeugt werden.");
    EXPECT_EQ(CreatedVms(), 1);
    EXPECT_TRUE(plugIn.GetMenuStatus(1));
    EXPECT_TRUE(plugIn.GetMenuStatus(2));
    plugIn.Unload(nullptr);
}

TEST(NotexioInProgram, StartUpLoadsItIntoTheMusicXmlSlotByItsPlatformName)
{
    ScopedEnvironment headless("STV_HEADLESS", "1");
    notexio_test::PluginFolder folder("", "");
    fs::copy_file(NOTEXIO_LIBRARY, folder.Path() / "Notexio.so");
    StvClearMessageBoxLog();
    InitializeInternalPlugins(nullptr, folder.Path().c_str());
    StvPlugIn* loaded = GetInternalPlugin(kXmlPluginKey);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(fs::path(loaded->GetPath()).filename(), "Notexio.so");
    EXPECT_NE(loaded->GetModule(), nullptr);
    // Only the interpretation plug-in, which this folder lacks, is missed.
    for (const std::string& text : LoggedBoxes())
        EXPECT_EQ(text.find("Notexio"), std::string::npos) << text;
    UnloadInternalPlugins(nullptr);
    EXPECT_EQ(GetInternalPlugin(kXmlPluginKey), nullptr);
}

TEST(NotexioInProgram, OpeningAFileWithoutANewDocumentReportsTheFailedImport)
{
    ScopedEnvironment headless("STV_HEADLESS", "1");
    notexio_test::PluginFolder folder(NOTEXIO_TEST_JAR, NOTEXIO_VM_LIBRARY);
    fs::copy_file(NOTEXIO_LIBRARY, folder.Path() / "Notexio.so");
    StvClearMessageBoxLog();
    InitializeInternalPlugins(nullptr, folder.Path().c_str());
    StvPlugIn* loaded = GetInternalPlugin(kXmlPluginKey);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(GetProcAddress(loaded->GetModule(), "ImportXml"), nullptr);
    const size_t before = LoggedBoxes().size();
    // No main window here: the new document cannot be made, the import
    // does not run and the file's failure is shown.
    const std::string path = (folder.Path() / "Etude.xml").string();
    VELMARFILE file(path.c_str());
    StvPushMessageBoxAnswer(IDOK);
    const bool resourcesBefore = ResourceLibraryHandle != nullptr;
    ASSERT_TRUE(resourcesBefore || LoadResourceLibrary());
    EXPECT_FALSE(loaded->Invoke(-1, &file));
    if (!resourcesBefore)
        FreeResourceLibrary();
    const std::vector<std::string> shown = LoggedBoxes();
    ASSERT_EQ(shown.size(), before + 1);
    // The program's own message names the file.
    EXPECT_NE(shown.back().find("Etude.xml"), std::string::npos) << shown.back();
    EXPECT_EQ(CreatedVms(), -1) << "the converter was not started";
    UnloadInternalPlugins(nullptr);
}

}  // namespace
}  // namespace notexio_in_program_test
