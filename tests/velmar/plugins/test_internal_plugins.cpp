// The internal plug-in slots: which keys name a file, and what invoking an
// empty or a missing slot answers.
#include "velmar/plugins/internal_plugins.h"

#include <gtest/gtest.h>

#include <cstring>

#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace internal_plugins_test {

// Records the last call, so that a test can see which item ran and with what data.
class InternalPluginsCounting : public StvPlugIn {
public:
    bool Invoke(int16_t code, void* data) override
    {
        lastCode = code;
        lastData = data;
        // A negative answer is a failed run; 0 and above count as success.
        return answer >= 0;
    }
    int16_t answer = 0;
    // A code no test passes, so a call that never arrived cannot look like one that did.
    int16_t lastCode = -100;
    void* lastData = nullptr;
};

TEST(InternalPlugins, EmptySlotsAndKeysOutsideTheTableAnswerTrueWithoutAMessage)
{
    StvClearMessageBoxLog();
    // Keys 15 and -1 lie outside the table, yet they answer true like an empty slot, so true does
    // not prove that a plug-in ran.
    for (int32_t key : {0, 5, 14, 15, -1})
        EXPECT_TRUE(InvokeInternalPlugin(key, 0, nullptr)) << key;
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    EXPECT_EQ(GetInternalPlugin(15), nullptr);
    EXPECT_FALSE(InstallInternalPlugin(15, nullptr));
}

TEST(InternalPlugins, AMissingInterpretationPlugInIsReportedByItsFileName)
{
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    StvClearMessageBoxLog();
    StvClearMessageBoxScript();
    // This slot is empty as well, but its key names a file, so the answer is false and one error
    // box appears.
    EXPECT_FALSE(InvokeInternalPlugin(kKineticaPluginKey, 1, nullptr));
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box;
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_NE(std::strstr(box.text, "KN.so"), nullptr) << box.text;
    EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONHAND));
    StvClearMessageBoxLog();
}

TEST(InternalPlugins, AnInstalledPlugInRunsTheItemWithItsData)
{
    // The table keeps the address of this local object, so the slot is emptied again before the
    // test returns.
    InternalPluginsCounting plugIn;
    ASSERT_TRUE(InstallInternalPlugin(kKineticaPluginKey, &plugIn));
    EXPECT_EQ(GetInternalPlugin(kKineticaPluginKey), &plugIn);
    int data = 0;
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, 3, &data));
    EXPECT_EQ(plugIn.lastCode, 3);
    EXPECT_EQ(plugIn.lastData, &data);
    plugIn.answer = -1;
    EXPECT_FALSE(InvokeInternalPlugin(kKineticaPluginKey, 1, nullptr)) << "a failed run";
    InstallInternalPlugin(kKineticaPluginKey, nullptr);
    EXPECT_EQ(GetInternalPlugin(kKineticaPluginKey), nullptr);
}

}  // namespace internal_plugins_test
