// What the practice-file tests share: a document with a dialog window, the
// practice data folder pointed at a temporary folder holding an instrument
// list of the test's own, and builders for staves, staff groups and linked
// parts of given staves.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../dialogs/fret_dialog_fixture.h"
#include "stv/wizards/practice_instruments.h"
#include "support/score_building.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/records/staff_spec.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/util/app_globals.h"
#include "win32/commctrl.h"
#include "win32/windows.h"

namespace practice_fixture {

// Instruments of the tests: "void", 214 and a name that is no number among
// them.
constexpr const char* kTestInstruments =
    "[void]\nName=Nobody\nAssess\nIA\n"
    "[214]\nName=Voice\nAssess\nIA\n"
    "[abc]\nName=Letters\nAssess\n"
    "[74]\nName=Flute\nAssess\nIA\n"
    "[71]\nName=Bassoon\nAssess\n"
    "[61]\nName=Horn\nIA\n"
    "[58]\nName=Piano\nAssess\nIA\n";

class PracticeDocument : public fret_dialog_fixture::FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "stv_practice_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::memcpy(keptFolder, ProgramSubfolder, sizeof keptFolder);
        std::snprintf(ProgramSubfolder, sizeof ProgramSubfolder, "%s", folder.c_str());
        WriteInstruments(kTestInstruments);
        dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 500, 400, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(dialog, nullptr);
        combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 220, 200, 200,
                                dialog, HMENU(INT_PTR(kComboItem)), nullptr, nullptr);
        table = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE, 10, 10, 400, 200, dialog,
                                HMENU(INT_PTR(kTableItem)), nullptr, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(dialog);
        TXInstDataList().SetCount(0);
        ReleasePracticeInstrumentFile();
        std::memcpy(ProgramSubfolder, keptFolder, sizeof keptFolder);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        FretDialogDocument::TearDown();
    }
    void WriteInstruments(const char* text)
    {
        std::ofstream(folder / kPracticeInstrumentsFileName) << text;
        ReleasePracticeInstrumentFile();
    }
    void RemoveInstruments()
    {
        std::filesystem::remove(folder / kPracticeInstrumentsFileName);
        ReleasePracticeInstrumentFile();
    }

    // A staff of the score with its clef (0 treble, 3 bass) and full name
    // (none for an empty one) in the next slot of the current part's list.
    static void AddStaff(int16_t staff, uint16_t clef, const char* name = "")
    {
        StaffRecord record;
        record.Load(staff);
        record.clefWord = clef;
        record.fullNameId = name[0] ? CreateStaffNameText(name, true) : 0;
        ASSERT_TRUE(record.Save(staff));
        AddSlot(staff);
    }
    static void AddSlot(int16_t staff)
    {
        INSTUSED slot;
        slot.inst = staff;
        slot.separ = -300 * (IULIST(kScoreIUList).GetCount());
        ASSERT_TRUE(IULIST(kScoreIUList).AppendSlot(slot));
    }
    // A group of the current part over the staves, with a bracket kind and
    // an optional full name; its id.
    static int16_t AddGroup(int16_t first, int16_t last, int16_t bracket, const char* name = "")
    {
        GroupSpec group;
        group.startInst = first;
        group.endInst = last;
        group.bracID = bracket;
        group.fullNameID = name[0] ? int16_t(CreateGroupNameText(name, true)) : int16_t(0);
        const int16_t id = NewGroupId();
        EXPECT_TRUE(group.Save(id, kScoreIUList));
        return id;
    }
    // A linked part holding the staves in its own list (and, with a
    // bracket, a group over its first and last staff); its id.
    static int16_t MakePart(const std::vector<int16_t>& staves, uint16_t flags, int16_t bracket = 0)
    {
        SCPartDefinition part;
        EXPECT_TRUE(part.CreateNew());
        part.flags = flags;
        EXPECT_TRUE(part.Save());
        SetCurrentPartID(part.partID, false);
        for (int16_t staff : staves)
            AddSlot(staff);
        if (bracket != 0)
            AddGroup(staves.front(), staves.back(), bracket);
        SetCurrentPartID(SCORE_PART_ID, false);
        return part.partID;
    }

    static constexpr int kComboItem = 42;
    static constexpr int kTableItem = 41;
    std::filesystem::path folder;
    char keptFolder[sizeof ProgramSubfolder] = {};
    HWND dialog = nullptr;
    HWND combo = nullptr;
    HWND table = nullptr;
};

}  // namespace practice_fixture
