// The scheduler's "Pro Audio" class for the older sound threads: joined only
// when the process has its library loaded already, which this one has not,
// and never loaded for it.
#include <gtest/gtest.h>

#include "win32/winbase.h"
#include "zalib/pro_audio_task.h"

TEST(ProAudioTask, WithoutTheSchedulersLibraryLoadedNothingIsRegisteredOrLoaded)
{
    ASSERT_EQ(GetModuleHandleA("AVRT.DLL"), nullptr);
    {
        zaLib::ProAudioTask task;
        EXPECT_FALSE(task.IsRegistered());
    }
    EXPECT_EQ(GetModuleHandleA("AVRT.DLL"), nullptr);
}
