/*
 * Checks the numbered table of open documents and the list of per-document stores that hold
 * entries, other and detail records and undo histories. Real documents start at number 1: row 0 is
 * a placeholder, and 0 doubles as the answer for "no document". Calls that take no number act on
 * the global CurrentDocumentNumber, so a test sets it just before them and the order of those
 * lines matters. The table, the stores and the globals are shared by the whole program, so the
 * fixture resets the table on both sides of a test and clears the stores beforehand.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "velmar/db/document_bookmark_menu.h"
#include "velmar/db/document_vi_presets.h"
#include "velmar/db/current_state.h"
#include "win32/winuser.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/docfile/document_file_header.h"

namespace edoc_list_test {

namespace {

class DocumentTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDocumentTable();
        CurrentPartID = 0;
        // The stores are kept apart from the table rows, so they are emptied here one by one. The
        // loop starts at 1 and leaves item 0 as it is.
        eDocList& list = GetDocumentList();
        for (int32_t i = 1; i < list.GetCount(); ++i)
            list.ClearDocument(int16_t(i));
    }
    void TearDown() override
    {
        ResetDocumentTable();
        // Other suites in this program keep undo levels without rows.
        SetUndoDocumentServices(nullptr);
    }
};

TEST_F(DocumentTable, StartsWithThePlaceholderAndNumbersRowsInOrder)
{
    // The flag restricts the count to rows in use. The placeholder counts only without it, so
    // three allocations give 4 and 3.
    EXPECT_EQ(CountDocuments(false), 1);
    EXPECT_EQ(CountDocuments(true), 0);
    EXPECT_EQ(AllocateDocument(), 1);
    EXPECT_EQ(AllocateDocument(), 2);
    EXPECT_EQ(AllocateDocument(), 3);
    EXPECT_EQ(CountDocuments(false), 4);
    EXPECT_EQ(CountDocuments(true), 3);
    // The opening is kept to compare after row 1 has been freed and given out again: the number
    // comes back the same, the opening does not.
    const uint32_t firstOpening = GetDocumentOpening(1);
    EXPECT_GT(firstOpening, 0u);
    EXPECT_NE(GetDocumentOpening(2), firstOpening);

    // A freed row is given out again, the lowest first, with an opening of its own.
    EXPECT_TRUE(FreeDocumentRecord(3));
    // Row 3 was freed before row 1, yet 1 is given out first below, so the choice goes by row
    // number and not by the order of freeing.
    EXPECT_TRUE(FreeDocumentRecord(1));
    EXPECT_EQ(GetDocumentOpening(1), 0u) << "a free row holds no opening";
    EXPECT_EQ(CountDocuments(true), 1);
    EXPECT_EQ(AllocateDocument(), 1);
    EXPECT_NE(GetDocumentOpening(1), firstOpening);
    EXPECT_EQ(AllocateDocument(), 3);
    EXPECT_EQ(AllocateDocument(), 4) << "no row free: the table grows";
    // Rows 0 to 4 make five, so number 5 below is the first one past the end and has no opening.
    EXPECT_EQ(CountDocuments(false), 5);
    EXPECT_EQ(GetDocumentOpening(0), 0u);
    EXPECT_EQ(GetDocumentOpening(5), 0u);
}

TEST_F(DocumentTable, AFullTableGivesNoNumberUntilARowIsFreed)
{
    int16_t last = 0;
    // INT16_MAX is 32767, so the loop allocates 1 to 32766, and with row 0 the table holds 32767
    // rows. ASSERT ends the test at the first wrong number instead of reporting thousands.
    for (int32_t n = 1; n < INT16_MAX; ++n) {
        last = AllocateDocument();
        ASSERT_EQ(last, n);
    }
    EXPECT_EQ(AllocateDocument(), 0) << "every row in use and the table at its most";
    EXPECT_EQ(CountDocuments(false), INT16_MAX);

    // A row in the middle shows that the full table is searched for a free one; once it is taken
    // again, the next call answers 0 as before.
    ASSERT_TRUE(FreeDocumentRecord(20000));
    EXPECT_EQ(AllocateDocument(), 20000);
    EXPECT_EQ(AllocateDocument(), 0);
    EXPECT_EQ(last, INT16_MAX - 1);
}

TEST_F(DocumentTable, NextDocumentSkipsFreeRows)
{
    AllocateDocument();
    AllocateDocument();
    AllocateDocument();
    FreeDocumentRecord(2);
    // Rows 1 and 3 are in use and 2 is free. Starting from the free row 2 still leads on to 3,
    // while the last row, a negative number and numbers past the end give 0. A walk can therefore
    // start from 0 and stop when 0 comes back.
    const struct {
        int16_t from;
        int16_t next;
    } cases[] = {{0, 1}, {1, 3}, {2, 3}, {3, 0}, {-1, 0}, {4, 0}, {200, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GetNextDocument(c.from), c.next) << "from " << c.from;
}

TEST_F(DocumentTable, NumbersOutOfRangeGiveEmptyAnswersAndChangeNothing)
{
    AllocateDocument();
    EDOCREC row;
    ASSERT_TRUE(GetDocumentRecord(row, 1));
    row.undoLevel = 9;
    std::strcpy(row.title, "Kept");
    // Row 1 gets recognisable values, so that a write meant for a bad number but landing here
    // would show after the loop.
    SetDocumentRecord(row, 1);

    // The table holds rows 0 and 1, so 2 is the first number past the end; 0 is refused too,
    // although the placeholder row exists.
    for (int16_t bad : {int16_t(0), int16_t(-1), int16_t(2), int16_t(0x7FFF)}) {
        EDOCREC out;
        // Nonzero values go in first, so the zeros checked below prove that the failing call
        // overwrote the row it was handed.
        out.undoLevel = 5;
        out.inUse = 1;
        EXPECT_FALSE(GetDocumentRecord(out, bad)) << bad;
        EXPECT_EQ(out.undoLevel, 0) << "a default row comes back for " << bad;
        EXPECT_EQ(out.inUse, 0) << bad;
        EXPECT_FALSE(FreeDocumentRecord(bad)) << bad;
        EXPECT_EQ(GetDocumentBookmarkMenu(bad), nullptr) << bad;
        EXPECT_EQ(GetDocumentDirty(bad), 0) << bad;
        EXPECT_EQ(GetDocumentUndoLevel(bad), 0) << bad;
        // The setters return nothing to check. Their silence is proved after the loop by the row
        // count still being 2 and row 1 being unchanged.
        SetDocumentRecord(row, bad);
        SetDocumentDirty(bad, 2);
        SetDocumentUndoLevel(bad, 4);
    }
    EXPECT_EQ(CountDocuments(false), 2);
    ASSERT_TRUE(GetDocumentRecord(row, 1));
    EXPECT_EQ(row.undoLevel, 9);
    EXPECT_STREQ(row.title, "Kept");
}

TEST_F(DocumentTable, AFreedRowIsADefaultRowWithAnEmptyBookmarkList)
{
    AllocateDocument();
    EDOCREC row;
    GetDocumentRecord(row, 1);
    row.undoLevel = 3;
    row.savedUndoLevel = 2;
    std::strcpy(row.title, "Etude");
    SetDocumentRecord(row, 1);
    BookmarkSortInfo mark;
    mark.bookmarkId = 4;
    // Bookmarks are reached through the table by number and not through the copied row, so freeing
    // has to empty them as well, which the last line checks.
    GetDocumentBookmarkMenu(1)->GetBookmarks().Add(mark);

    ASSERT_TRUE(FreeDocumentRecord(1));
    // Reading a freed row succeeds: the call depends on the number being in range, not on the row
    // being in use.
    ASSERT_TRUE(GetDocumentRecord(row, 1));
    EXPECT_EQ(row.inUse, 0);
    EXPECT_EQ(row.undoLevel, 0);
    EXPECT_EQ(row.savedUndoLevel, 0);
    EXPECT_STREQ(row.title, "");
    EXPECT_EQ(GetDocumentBookmarkMenu(1)->GetBookmarks().GetCount(), 0);
}

TEST_F(DocumentTable, CopyingARowNeverSwitchesTheCurrentPart)
{
    AllocateDocument();
    // Any value but 0 will do, since 0 is what an allocation sets; a copy that switched parts
    // would then be noticed.
    CurrentPartID = 3;
    EDOCREC row;
    ASSERT_TRUE(GetDocumentRecord(row, 1));
    // Copy construction, assignment and storing are each run once before the part is checked.
    EDOCREC copy(row);
    copy = row;
    SetDocumentRecord(copy, 1);
    EXPECT_EQ(CurrentPartID, 3) << "a temporary copy must not change parts";

    // Allocating a document is where the score becomes the current part.
    AllocateDocument();
    EXPECT_EQ(CurrentPartID, 0);
}

TEST_F(DocumentTable, ARowWrittenBackKeepsItsInstrumentPresets)
{
    AllocateDocument();
    EDOCREC row;
    ASSERT_TRUE(GetDocumentRecord(row, 1));
    const uint8_t preset[] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(row.viPresets->instrumentPresets[2].SetData(preset, sizeof(preset)));
    ASSERT_TRUE(row.viPresets->insertPresets[7].SetData(preset, 2));
    row.viPresets->sendBackMode = 1;
    row.viPresets->isDefault = 0;
    SetDocumentRecord(row, 1);

    // The row is read, written back untouched and read again, so presets lost on either the way
    // out or the way in would be missing from the last copy.
    EDOCREC again;
    ASSERT_TRUE(GetDocumentRecord(again, 1));
    SetDocumentRecord(again, 1);
    EDOCREC last;
    ASSERT_TRUE(GetDocumentRecord(last, 1));
    EXPECT_EQ(last.viPresets->sendBackMode, 1);
    EXPECT_EQ(last.viPresets->isDefault, 0);
    const VirtualInstrumentPresetGlob& slot = last.viPresets->instrumentPresets[2];
    ASSERT_EQ(slot.GetSize(), int32_t(sizeof(preset)));
    EXPECT_EQ(std::memcmp(slot.GetData(), preset, sizeof(preset)), 0);
    EXPECT_EQ(last.viPresets->insertPresets[7].GetSize(), 2);
    // A slot that was never set has no data pointer, unlike slot 2 with its five bytes.
    EXPECT_EQ(last.viPresets->instrumentPresets[0].GetData(), nullptr);
    // Each copy owns its own bytes.
    EXPECT_NE(slot.GetData(), row.viPresets->instrumentPresets[2].GetData());
}

TEST_F(DocumentTable, TheCurrentDocumentsDirtyStateIsTheLiveOne)
{
    AllocateDocument();
    AllocateDocument();
    CurrentDocumentNumber = 1;
    CurrentDocumentDirtyState = 0;
    EDOCREC row;
    GetDocumentRecord(row, 1);
    // A row that says otherwise does not count while the document is current.
    CurrentDocumentNumber = 0;
    // With no document current, the 7 goes into row 1 itself. Once document 1 is current, the live
    // 0 is reported instead.
    SetDocumentDirty(1, 7);
    CurrentDocumentNumber = 1;
    EXPECT_EQ(GetDocumentDirty(1), 0);
    SetDocumentDirty(1, 2);
    EXPECT_EQ(CurrentDocumentDirtyState, 2);
    // The row handed out carries the live 2, not the 7 stored earlier, so a caller reading the
    // whole row sees the same state as GetDocumentDirty.
    ASSERT_TRUE(GetDocumentRecord(row, 1));
    EXPECT_EQ(row.dirtyState, 2);

    // Another document's state lives in its row, stored unchanged.
    SetDocumentDirty(2, 5);
    EXPECT_EQ(GetDocumentDirty(2), 5);
    EXPECT_EQ(CurrentDocumentDirtyState, 2);

    // Writing the current document's row sets the live state.
    row.dirtyState = 0;
    SetDocumentRecord(row, 1);
    EXPECT_EQ(CurrentDocumentDirtyState, 0);
}

TEST_F(DocumentTable, FindsDocumentsByFileIgnoringCaseAndByState)
{
    AllocateDocument();
    AllocateDocument();
    AllocateDocument();
    EDOCREC row;
    GetDocumentRecord(row, 2);
    row.file = VELMARFILE("C:\\Scores\\Etude.STV");
    SetDocumentRecord(row, 2);
    GetDocumentRecord(row, 3);
    row.file = VELMARFILE("C:\\Scores\\Other.stv");
    SetDocumentRecord(row, 3);

    // The stored name ends in "Etude.STV", and a lower-case spelling of the whole path still finds
    // row 2.
    EXPECT_EQ(FindDocumentByFile(VELMARFILE("c:\\scores\\etude.stv")), 2);
    EXPECT_EQ(FindDocumentByFile(VELMARFILE("C:\\Scores\\Missing.stv")), 0);
    FreeDocumentRecord(2);
    EXPECT_EQ(FindDocumentByFile(VELMARFILE("C:\\Scores\\Etude.stv")), 0) << "free rows are not searched";

    // State 1 finds the first row in use. State 0 finds row 2, freed above, and passes over the
    // placeholder, whose number would read as "not found". No row has state 5, hence 0.
    EXPECT_EQ(FindDocumentByState(1), 1);
    EXPECT_EQ(FindDocumentByState(0), 2);
    EXPECT_EQ(FindDocumentByState(5), 0);
}

TEST_F(DocumentTable, CountsOtherCleanDocuments)
{
    for (int i = 0; i < 4; ++i)
        AllocateDocument();
    // Four documents are narrowed to one: 2 becomes dirty, 4 is freed and 1 is made current, which
    // leaves 3. The flag makes no difference to the count here.
    SetDocumentDirty(2, 2);
    FreeDocumentRecord(4);
    CurrentDocumentNumber = 1;
    // Clean, open and not current: document 3 only.
    EXPECT_EQ(CountOtherCleanDocuments(false), 1);
    EXPECT_EQ(CountOtherCleanDocuments(true), 1);
}

TEST_F(DocumentTable, UndoLevelsAndTheTrimmedMarkLiveInTheRows)
{
    AllocateDocument();
    AllocateDocument();
    EXPECT_FALSE(GetUndoHistoryTrimmed()) << "no document is current";
    // With no current document the mark has no row to go to and is dropped; document 1 still reads
    // as untrimmed at the end.
    SetUndoHistoryTrimmed();
    EXPECT_EQ(GetUndoLevel(), 0);

    CurrentDocumentNumber = 2;
    // This form writes to the current document, 2, while the next line names document 1 by number.
    // Reading both back shows that neither overwrote the other.
    SetUndoLevel(6);
    SetDocumentUndoLevel(1, 4);
    EXPECT_EQ(GetUndoLevel(), 6);
    EXPECT_EQ(GetDocumentUndoLevel(2), 6);
    EXPECT_EQ(GetDocumentUndoLevel(1), 4);
    SetUndoHistoryTrimmed();
    EXPECT_TRUE(GetUndoHistoryTrimmed());
    CurrentDocumentNumber = 1;
    EXPECT_FALSE(GetUndoHistoryTrimmed());
}

TEST_F(DocumentTable, TheUndoHistoryKeepsItsLevelsInTheRows)
{
    AllocateDocument();
    AllocateDocument();
    // These are the function pointers through which the undo history reaches the table. Values are
    // written on one side and read on the other, in both directions, to show that there is a
    // single copy of each level.
    const UndoDocumentServices& services = GetUndoDocumentServices();
    services.setUndoLevel(2, 8);
    EXPECT_EQ(GetDocumentUndoLevel(2), 8);
    SetDocumentUndoLevel(1, 3);
    EXPECT_EQ(services.getUndoLevel(1), 3u);
    CurrentDocumentNumber = 2;
    services.setHistoryTrimmed(2);
    EXPECT_TRUE(GetUndoHistoryTrimmed());
    // The pointer is called on the next step, so a null one has to end the test here.
    ASSERT_NE(services.currentHistory, nullptr);
    // A history is reached even before the document's store exists.
    UndoTransactionList* history = services.currentHistory();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history, GetDocumentList().GetCurrentUndoList());
    CurrentDocumentNumber = 0;
    EXPECT_EQ(services.currentHistory(), nullptr);
}

TEST_F(DocumentTable, PopRemembersTheCountAndPushRestoresIt)
{
    AllocateDocument();
    AllocateDocument();
    // Pop leaves no rows at all, not even the placeholder that a reset keeps. Push then brings
    // back the remembered three, rows 0 to 2, without their contents, so the next allocation
    // reuses row 1 and the count stays 3.
    PopDocumentTableCount();
    EXPECT_EQ(CountDocuments(false), 0);
    EXPECT_EQ(GetNextDocument(0), 0);
    PushDocumentTableCount();
    EXPECT_EQ(CountDocuments(false), 3);
    EXPECT_EQ(CountDocuments(true), 0) << "the rows come back free";
    EXPECT_EQ(AllocateDocument(), 1);
    EXPECT_EQ(CountDocuments(false), 3);
}

TEST_F(DocumentTable, FileKinds)
{
    // Kinds 1, 11, 29 and 30 count as scores. Kind 12, right after 11, does not, so the kinds are
    // not a simple range.
    const struct {
        int32_t kind;
        bool score;
    } cases[] = {{1, true}, {11, true}, {29, true}, {30, true}, {12, false}, {0, false}, {2, false}, {-1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsScoreFileType(c.kind), c.score) << c.kind;
}

TEST_F(DocumentTable, FileAgeFollowsKindAndHeaderVersion)
{
    AllocateDocument();
    // The header is saved below without naming a document, so document 1 has to be current for the
    // version to reach the one being asked about.
    CurrentDocumentNumber = 1;
    EDOCREC row;
    GetDocumentRecord(row, 1);
    // For kind 1 the limit lies between 0x1000021D, older, and 0x1000021E, not older. Version
    // 0x20000000 is not older for kind 29 but is for 11 and 12, so the version alone does not
    // decide.
    const struct {
        int32_t kind;
        uint32_t version;
        bool older;
    } cases[] = {{1, 0x1000021D, true},  {1, 0x1000021E, false}, {29, 0x20000000, false},
                 {11, 0x20000000, true}, {12, 0x20000000, true}};
    for (const auto& c : cases) {
        row.file.fileKind = c.kind;
        SetDocumentRecord(row, 1);
        // The header record's last-save stamp carries the version.
        DocumentFileHeader header;
        header.stamps[1].fileVersion = c.version;
        header.SaveToDocument();
        EXPECT_EQ(IsDocumentFileOlderThanCurrent(1), c.older) << c.kind << " " << std::hex << c.version;
    }
}

// Adds nothing to the fixture; the name of its own groups the tests of the stores, which get the
// same reset and emptied stores.
class DocumentList : public DocumentTable {};

TEST_F(DocumentList, FormsWithoutACurrentDocumentAnswerTheirFailureValues)
{
    eDocList& list = GetDocumentList();
    for (int16_t current : {int16_t(0), int16_t(-3)}) {
        CurrentDocumentNumber = current;
        // The count is taken before the calls because even the creating forms, which grow the list
        // for a valid number, must leave it alone here.
        const int32_t count = list.GetCount();
        EXPECT_EQ(list.GetOtherRecMgr(12), nullptr);
        EXPECT_EQ(list.GetOtherClassicMgr(12), nullptr);
        EXPECT_EQ(list.GetMeasSpecListMgr(), nullptr);
        EXPECT_EQ(list.FindOtherRecMgr(12), nullptr);
        EXPECT_EQ(list.CurrentDetailRecMgr(1010), nullptr);
        EXPECT_EQ(list.FindCurrentDetailRecMgr(1010), nullptr);
        EXPECT_EQ(list.NextUsedOtherTag(0), 0);
        EXPECT_EQ(list.PreviousUsedOtherTag(0x7FFF), 0);
        EXPECT_EQ(list.CurrentNextUsedDetailTag(0), 0);
        EXPECT_EQ(list.CountOtherRecords(), 0);
        EXPECT_EQ(list.CurrentCountDetailRecords(), 0);
        EXPECT_EQ(list.CreateEntry(), 0);
        EXPECT_FALSE(list.EntryExists(1));
        EXPECT_EQ(list.GetNextEntryNumber(0), 0);
        EXPECT_EQ(list.CountEntryRecords(), 0);
        EXPECT_EQ(list.GetCurrentUndoList(), nullptr);
        EXPECT_EQ(list.GetCount(), count) << "nothing grows without a current document";
    }
}

TEST_F(DocumentList, CreatingFormsGrowTheListToTheCurrentNumber)
{
    eDocList& list = GetDocumentList();
    // The target is worked out from the present count, as the list may already have grown. With
    // three stores, beyond is 5; creating a manager for it makes the count 6, since indexes run
    // from 0.
    const int16_t beyond = int16_t(list.GetCount() + 2);
    CurrentDocumentNumber = beyond;
    EXPECT_EQ(list.FindOtherRecMgr(20), nullptr);
    EXPECT_EQ(list.GetCount(), beyond - 2) << "finding never grows";
    EXPECT_NE(list.GetOtherRecMgr(20), nullptr);
    EXPECT_EQ(list.GetCount(), beyond + 1);
    EXPECT_NE(list.FindOtherRecMgr(20), nullptr);

    // Detail and entry forms grow, then answer their failure value once.
    const int16_t further = int16_t(beyond + 1);
    CurrentDocumentNumber = further;
    // The first call grows the list yet returns null, and only the second returns a manager.
    // CreateEntry below behaves alike, answering 0 once, so a caller cannot take the first failure
    // as lasting.
    EXPECT_EQ(list.CurrentDetailRecMgr(1010), nullptr);
    EXPECT_EQ(list.GetCount(), further + 1);
    EXPECT_NE(list.CurrentDetailRecMgr(1010), nullptr);

    const int16_t last = int16_t(further + 1);
    CurrentDocumentNumber = last;
    EXPECT_EQ(list.CreateEntry(), 0);
    EXPECT_EQ(list.GetCount(), last + 1);
    const int32_t entry = list.CreateEntry();
    EXPECT_GT(entry, 0);
    EXPECT_TRUE(list.EntryExists(entry));
    EXPECT_EQ(list.CountEntryRecords(), 1);
    EXPECT_EQ(list.GetCurrentUndoList(), &list.GetDocRec(last)->GetUndoTransactionList());
}

TEST_F(DocumentList, ManagersAreBoundToTheirDocumentsUndoHistory)
{
    eDocList& list = GetDocumentList();
    CurrentDocumentNumber = 1;
    // Both stores exist before either manager is requested, and the same tag, 20, is used for
    // both, so only the document can make the managers differ.
    list.GrowToDocument(2);
    OtherRecMgr* first = list.GetOtherRecMgr(20);
    CurrentDocumentNumber = 2;
    OtherRecMgr* second = list.GetOtherRecMgr(20);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << "each document has its own managers";
}

TEST_F(DocumentList, ClearingADocumentEmptiesItsRecordsOnly)
{
    eDocList& list = GetDocumentList();
    // Growing first is necessary: CreateEntry answers 0 on the call that has to grow the list, and
    // the assertions below would fail.
    list.GrowToDocument(2);
    CurrentDocumentNumber = 2;
    ASSERT_GT(list.CreateEntry(), 0);
    // Document 1 is filled last so that it is the current one when ClearCurrentDocumentRecords
    // runs.
    CurrentDocumentNumber = 1;
    ASSERT_GT(list.CreateEntry(), 0);
    ASSERT_NE(list.GetOtherRecMgr(20), nullptr);

    const int32_t objectsBefore = CountAllDocumentObjects();
    ClearCurrentDocumentRecords();
    EXPECT_EQ(list.CountEntryRecords(), 0);
    EXPECT_EQ(list.FindOtherRecMgr(20), nullptr) << "the tag list has no rows after clearing";
    EXPECT_LT(CountAllDocumentObjects(), objectsBefore);

    // Document 2 still has its entry after document 1 was cleared; it is then cleared by number.
    CurrentDocumentNumber = 2;
    EXPECT_EQ(list.CountEntryRecords(), 1);
    ClearDocumentRecords(2);
    EXPECT_EQ(list.CountEntryRecords(), 0);
    // Out of range: nothing, no crash.
    ClearDocumentRecords(0);
    ClearDocumentRecords(-4);
    ClearDocumentRecords(0x7FFF);
}

TEST_F(DocumentList, StatisticsSumTheStores)
{
    eDocList& list = GetDocumentList();
    list.GrowToDocument(2);
    // The object total is one more than the sum over the stores, so the sum starts at 1. Records
    // match the plain sum, and memory is only required to exceed it.
    int32_t objects = 1;
    int32_t records = 0;
    int32_t memory = 0;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        objects += list.GetItems()[i]->CountObjects();
        records += list.GetItems()[i]->CountRecords();
        memory += list.GetItems()[i]->GetMemorySize();
    }
    EXPECT_EQ(CountAllDocumentObjects(), objects);
    EXPECT_EQ(list.CountRecords(), records);
    EXPECT_GT(GetAllDocumentsMemorySize(), memory);
    EXPECT_GE(GetAllDocumentsUnusedMemory(), 0);
}

TEST(DocumentBookmarks, ACopyTakesTheBookmarksButNotTheMenu)
{
    DocumentBookmarkMenu menu;
    BookmarkSortInfo mark;
    mark.bookmarkId = 7;
    menu.GetBookmarks().Add(mark);
    // A real popup menu gives the original a handle that is not null, without which the null
    // checks on the copies would prove nothing.
    menu.SetMenu(CreatePopupMenu());
    ASSERT_NE(menu.GetMenu(), nullptr);

    // Construction and assignment are both checked. A copied handle would leave two objects
    // holding one menu, and a menu can be destroyed only once.
    DocumentBookmarkMenu copy(menu);
    EXPECT_EQ(copy.GetBookmarks().GetCount(), 1);
    EXPECT_EQ(copy.GetMenu(), nullptr);
    DocumentBookmarkMenu assigned;
    assigned = menu;
    EXPECT_EQ(assigned.GetMenu(), nullptr);

    // Close drops the bookmarks along with the menu, so whoever still needs them has to copy them
    // first.
    menu.Close();
    EXPECT_EQ(menu.GetMenu(), nullptr);
    EXPECT_EQ(menu.GetBookmarks().GetCount(), 0);
}

}  // namespace

}  // namespace edoc_list_test
