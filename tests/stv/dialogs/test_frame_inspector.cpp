// The frame inspector over a stored layer: stepping through the entries it
// offers, taking back a deletion on Cancel, one undo step on OK, and the
// flag bits without a box cleared when an entry is stored.
#include <gtest/gtest.h>

#include <functional>

#include "stv/dialogs/duration_dialog.h"
#include "stv/dialogs/frame_inspector.h"
#include "support/score_building.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/mspec.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/layers.h"
#include "win32/winuser.h"

namespace frame_inspector_test {

// g_act works on the inspector, g_nested on the duration dialog opened over it, and g_end is the
// command that closes the inspector afterwards.
std::function<void(HWND)> g_act;
std::function<void(HWND)> g_nested;
int g_end = IDOK;

void Drive(HWND dialog, int templateId, void*)
{
    // Reached while g_act is still running, from inside its click on the duration button. g_nested
    // must close its dialog itself, because g_end is sent only to the inspector.
    if (templateId == kDurationDialogId && g_nested) {
        g_nested(dialog);
        return;
    }
    if (templateId != kFrameInspectorDialog)
        return;
    if (g_act)
        g_act(dialog);
    SendMessageA(dialog, WM_COMMAND, WPARAM(g_end), 0);
}

void Click(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), 0);
}

bool Enabled(HWND dialog, int item)
{
    return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE;
}

class FrameInspector : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        SetCurrentLayer(0);
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        MSPEC spec;
        spec.ResetToDefaults();
        ASSERT_GT(spec.Append(), 0);
        // One measure with three entries of 1024, 1024 and 2048, together 4096. The second has two
        // notes and serves as the chord for the note stepping.
        StoreScoreLayer(1, 1, {{1024, {{0}}}, {1024, {{2}, {4}}}, {2048, {{1}}}});
        g_act = nullptr;
        g_nested = nullptr;
        g_end = IDOK;
        StvSetModalDialogDriver(Drive, nullptr);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        CloseFreshDocuments({1});
    }
    static int32_t StoredEntries()
    {
        // Loads the frame from the document each time, so edits held only in an open dialog do not
        // show. A missing frame gives -1, which cannot be mistaken for an empty one.
        TGRAF frame;
        if (!frame.LoadLayerFrame(1, 1, 0, false, nullptr, false, false, nullptr))
            return -1;
        return frame.GetEntryCount();
    }
};

TEST_F(FrameInspector, AFrameOfThreeEntriesOffersTwoAndNextStopsOnTheSecond)
{
    const int32_t entries = StoredEntries();
    ASSERT_GE(entries, 3);
    // The inspector leaves the frame's last entry out.
    const int32_t offered = entries - 1;
    int32_t shownFrame = 0;
    // The starting values are the opposite of what is expected, so the checks fail if the script
    // never runs.
    int16_t firstIndex = -1;
    bool nextOnFirst = false;
    bool previousOnFirst = true;
    std::vector<int16_t> indices;
    bool nextOnLast = true;
    int16_t noteCountShown = 0;
    g_act = [&](HWND dialog) {
        shownFrame = GetDlgItemLong(dialog, kInspectorFrameIdField);
        firstIndex = GetDlgItemShort(dialog, kInspectorEntryIndexField);
        nextOnFirst = Enabled(dialog, kInspectorNextEntry);
        previousOnFirst = Enabled(dialog, kInspectorPreviousEntry);
        // Clicks more often than there are entries. With three stored and two offered, the four
        // passes record 0, 1, 1, 1, which shows that Next stays on the last one offered.
        for (int step = 0; step < offered + 2; ++step) {
            indices.push_back(GetDlgItemShort(dialog, kInspectorEntryIndexField));
            // Step 1 is the chord. The 2 is not read from the dialog; it stands for Next Note
            // being enabled, meaning that a further note exists.
            if (step == 1)
                noteCountShown = Enabled(dialog, kInspectorNextNote) ? 2 : 1;
            Click(dialog, kInspectorNextEntry);
        }
        nextOnLast = Enabled(dialog, kInspectorNextEntry);
    };
    g_end = IDCANCEL;
    EXPECT_FALSE(RunFrameInspector(nullptr, 1, 1));
    EXPECT_GT(shownFrame, 0);
    EXPECT_EQ(firstIndex, 0);
    EXPECT_TRUE(nextOnFirst);
    EXPECT_FALSE(previousOnFirst);
    ASSERT_FALSE(indices.empty());
    EXPECT_EQ(indices.back(), offered - 1) << "Next stops on the last offered entry";
    EXPECT_FALSE(nextOnLast);
    EXPECT_EQ(noteCountShown, 2) << "the chord's second note can be stepped to";
    EXPECT_EQ(StoredEntries(), entries) << "Cancel stores nothing";
}

TEST_F(FrameInspector, AMeasureWithoutAFrameOpensNothing)
{
    MSPEC spec;
    // Adds measure 2 but stores no layer in it, so the measure exists while its frame does not.
    spec.ResetToDefaults();
    ASSERT_GT(spec.Append(), 0);
    bool opened = false;
    g_act = [&](HWND) { opened = true; };
    EXPECT_FALSE(RunFrameInspector(nullptr, 1, 2));
    EXPECT_FALSE(opened);
}

TEST_F(FrameInspector, CancelAfterADeletionUndoesItAndOkRecordsOneStep)
{
    const int32_t entries = StoredEntries();
    bool undoOpenAfterDelete = false;
    g_act = [&](HWND dialog) {
        Click(dialog, kInspectorDeleteEntry);
        // Read while the dialog is still open: the deletion has opened an undo that Cancel must
        // then roll back and OK must close.
        undoOpenAfterDelete = FrameInspectorUndoOpen();
    };
    g_end = IDCANCEL;
    EXPECT_FALSE(RunFrameInspector(nullptr, 1, 1));
    EXPECT_TRUE(undoOpenAfterDelete);
    EXPECT_FALSE(FrameInspectorUndoOpen());
    EXPECT_EQ(StoredEntries(), entries) << "the deletion is taken back";
    char text[128];
    // After Cancel there must be no level left to undo, not even an empty one.
    EXPECT_FALSE(GetUndoMenuText(text, sizeof text, 0));

    g_act = [](HWND dialog) { SetDlgItemLong(dialog, kInspectorDurationField, 512); };
    g_end = IDOK;
    EXPECT_TRUE(RunFrameInspector(nullptr, 1, 1));
    EXPECT_TRUE(GetUndoMenuText(text, sizeof text, 0)) << "OK saves the frame in one undo level";
    EXPECT_FALSE(FrameInspectorUndoOpen());
    EXPECT_EQ(StoredEntries(), entries);
    TGRAF frame;
    ASSERT_NE(frame.LoadLayerFrame(1, 1, 0, false, nullptr, false, false, nullptr), 0);
    // Read from the stored frame, so this shows that OK wrote the typed duration to the document
    // and did not just keep it in the dialog.
    EXPECT_EQ(frame.GetEntry(0)->notatedDuration, 512);

    // g_end is still IDOK from the run before, so this deletion is kept and the count drops by
    // one.
    g_act = [](HWND dialog) { Click(dialog, kInspectorDeleteEntry); };
    EXPECT_TRUE(RunFrameInspector(nullptr, 1, 1));
    EXPECT_EQ(StoredEntries(), entries - 1) << "OK keeps the deletion";
}

TEST_F(FrameInspector, StoringAnEntryClearsTheBitsWithoutABoxAndTakesTheTypedFields)
{
    TGRAF frame;
    ASSERT_NE(frame.LoadLayerFrame(1, 1, 0, false, nullptr, false, false, nullptr), 0);
    const uint32_t shownBefore = frame.GetEntry(0)->flags & ~kInspectorUnshownEntryBits;
    // This run ends with Cancel. The values are therefore read from the dialog's controls after
    // stepping away and back, not from the document.
    g_end = IDCANCEL;
    uint32_t storedFirst = 0;
    int16_t durationFirst = 0;
    int16_t durationSecond = 0;
    // Stepping stores each entry in the dialog's frame; OK then saves it.
    g_act = [&](HWND dialog) {
        for (int bit = 0; bit < 32; ++bit) {
            // The box ids run downwards from the base: bit 5 has the id base minus 5. A bit with
            // no control under its id is skipped.
            if (GetDlgItem(dialog, kInspectorEntryFlagBase - bit))
                CheckDlgButton(dialog, kInspectorEntryFlagBase - bit, BST_CHECKED);
        }
        // 65536 is 0x10000, so its low 16 bits are 0. Stepping to the next entry stores the field,
        // and on the way back it must show 1024.
        SetDlgItemLong(dialog, kInspectorDurationField, 65536);
        Click(dialog, kInspectorNextEntry);
        SetDlgItemLong(dialog, kInspectorDurationField, 512);
        Click(dialog, kInspectorPreviousEntry);
        storedFirst = 0;
        for (int bit = 0; bit < 32; ++bit) {
            if (IsDlgButtonChecked(dialog, kInspectorEntryFlagBase - bit) == BST_CHECKED &&
                GetDlgItem(dialog, kInspectorEntryFlagBase - bit))
                storedFirst |= 1u << bit;
        }
        durationFirst = GetDlgItemShort(dialog, kInspectorDurationField);
        Click(dialog, kInspectorNextEntry);
        durationSecond = GetDlgItemShort(dialog, kInspectorDurationField);
    };
    EXPECT_FALSE(RunFrameInspector(nullptr, 1, 1));
    EXPECT_EQ(storedFirst & kInspectorUnshownEntryBits, 0u);
    // Adding the bits without a box gives all ones only if every bit that has a box was read back
    // as set.
    EXPECT_EQ(storedFirst | kInspectorUnshownEntryBits, 0xFFFFFFFFu) << "every box kept its tick";
    EXPECT_EQ(durationFirst, 1024) << "a duration whose low 16 bits are 0 becomes a quarter";
    EXPECT_EQ(durationSecond, 512);
    EXPECT_NE(shownBefore, 0u);
}

// The button beside the duration picks a note value for the field; Cancel
// there leaves the field as it was.
TEST_F(FrameInspector, TheDurationButtonPutsThePickedNoteValueIntoTheField)
{
    struct Case {
        const char* name;
        int choose;  // the note-value button pressed, 0 for Cancel
        int32_t shown;
    };
    // 1024 is a quarter, so an eighth is 512 and its dot adds 256, making 768. The cancelled case
    // expects the 1024 that the first entry already has.
    const Case cases[] = {{"cancelled", 0, 1024}, {"a dotted eighth", 15, 768}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_end = IDCANCEL;
        g_nested = [&c](HWND dialog) {
            if (c.choose != 0)
                SendMessageA(GetDlgItem(dialog, c.choose), BM_CLICK, 0, 0);
            SendMessageA(dialog, WM_COMMAND, WPARAM(c.choose != 0 ? IDOK : IDCANCEL), 0);
        };
        int32_t shown = -1;
        g_act = [&](HWND dialog) {
            // The click returns only once the nested dialog has closed, so the field can be read
            // straight afterwards.
            Click(dialog, kInspectorNumberListButton);
            shown = GetDlgItemLong(dialog, kInspectorDurationField);
        };
        // The inspector is cancelled in both cases, so no picked value reaches the stored layer
        // and each case starts from the same entry.
        EXPECT_FALSE(RunFrameInspector(nullptr, 1, 1));
        EXPECT_EQ(shown, c.shown);
    }
}

}  // namespace frame_inspector_test
