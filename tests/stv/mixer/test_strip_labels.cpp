// A strip bound to the rows of a document: its labels read the row's
// patch, channel and name from the model, mixed where the row's
// instruments differ, and the master strip reads the reverb room.
#include <gtest/gtest.h>

#include <string>

#include "../../velmar/mixer/mixer_model_document.h"
#include "stv/mixer/bit_controls.h"
#include "stv/mixer/track_layout.h"
#include "velmar/records/patch_spec.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace strip_labels_test {
namespace {

class StripLabels : public mixer_model_test::MixerModelDocument {
protected:
    void SetUp() override
    {
        mixer_model_test::MixerModelDocument::SetUp();
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        AfxSetResourceHandle(ResourceLibraryHandle);
        // Staff 2 plays through instruments 0 (channel 3) and 1 (channel 4),
        // staff 3 through instrument 0; staff 8 is an audio track.
        AddSlot(2, kInstSlotStaff);
        AddSlot(3, kInstSlotStaff);
        AddSlot(8, kInstSlotNonStaff);
        StoreInstrument(0, 3, "Horn");
        StoreInstrument(1, 4, "Bassoon");
        StoreStaffSpec(2, {0, 1});
        StoreStaffSpec(3, {0});
        NameStaff(3, "Horn in F");
        ASSERT_TRUE(Model().Rebuild(0));
        parent_ = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 600, 400, nullptr, nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(parent_, nullptr);
        ASSERT_TRUE(host_.Attach(parent_));
        ASSERT_TRUE(CreateMixerFonts());
        ASSERT_TRUE(LoadLayoutSet(&host_, 0));
    }
    void TearDown() override
    {
        FreeLayoutSet(0);
        DeleteMixerFonts();
        host_.Detach();
        DestroyWindow(parent_);
        AfxSetResourceHandle(nullptr);
        mixer_model_test::MixerModelDocument::TearDown();
    }
    static std::string TextOf(const TrackView& strip, int index)
    {
        return static_cast<const CBitText*>(strip.controls[size_t(index)])->Text();
    }
    HWND parent_ = nullptr;
    CWnd host_;
};

TEST_F(StripLabels, TheLabelsReadTheRowsPatchChannelAndName)
{
    PatchSpec patch;
    patch.kindProgram = 0x0000;  // program 0 on both of staff 2's instruments
    Model().SetRowPatch(0, patch);
    TrackView strip;
    ASSERT_TRUE(CreateStripControls(strip, &host_));
    struct Case {
        int16_t row;
        const char* patch;
        const char* channel;
    };
    const Case cases[] = {
        {0, "Acoustic Grand Piano", "(mixed)"},  // two instruments, two channels
        {1, "Acoustic Grand Piano", "4"},        // channel 3 counted from 1
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(AssignStripRow(strip, c.row, -1, 0));
        EXPECT_EQ(TextOf(strip, 8), c.patch) << c.row;
        EXPECT_EQ(TextOf(strip, 10), c.channel) << c.row;
    }
    EXPECT_EQ(TextOf(strip, 12), "Horn in F");
    patch.kindProgram = 0x0001;
    Model().SetInstrumentPatch(1, patch);
    ASSERT_TRUE(AssignStripRow(strip, 0, -1, 0));
    EXPECT_EQ(TextOf(strip, 8), "(mixed)");
}

TEST_F(StripLabels, TheMasterStripNamesTheReverbRoom)
{
    TrackView master;
    master.panel = 1;
    master.slot = kMasterStripSlot;
    ASSERT_TRUE(CreateStripControls(master, &host_));
    ASSERT_TRUE(AssignStripRow(master, -1, -1, 0));
    EXPECT_EQ(Model().GetMasterReverbRoom(), 2);
    EXPECT_EQ(TextOf(master, 1), "Large Room");
}

}  // namespace
}  // namespace strip_labels_test
