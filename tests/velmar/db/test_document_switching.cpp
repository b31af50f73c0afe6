/*
 * Checks opening, switching and closing documents against the table that has one row per document.
 * Document state lives in two places: the current document's dirty state and selection are in
 * globals, the others' in their rows. Leaving a document writes the globals to its row, and
 * entering one loads them from its row. Closing empties the document and frees its row, and the
 * next new document takes the lowest free number with a fresh opening. So most tests leave
 * something behind under a number and check that it reaches the right document or none.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "velmar/mixer/instrument_list_model.h"
#include "velmar/options/document_options.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_bookmark_menu.h"
#include "velmar/db/document_stream_store.h"
#include "velmar/db/document_vi_presets.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/file_list.h"
#include "velmar/db/record_access_files.h"
#include "velmar/util/velmarfile.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/view/current_selection.h"

namespace document_switching_test {

namespace {

class DocumentSwitching : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table, the current part and the selection are global to the process, so each test
        // has to start by clearing what an earlier one left.
        ResetDocumentTable();
        CurrentPartID = 0;
        ClearCurERegion();
        // Clears what the entries of the list hold from number 1 on; entry 0 belongs to no
        // numbered document.
        eDocList& list = GetDocumentList();
        for (int32_t i = 1; i < list.GetCount(); ++i)
            list.ClearDocument(int16_t(i));
    }
    void TearDown() override
    {
        ResetDocumentTable();
        ClearCurERegion();
        CurrentPartID = 0;
        // One test reaches a row through the undo services, so they are unset again and no later
        // test inherits them.
        SetUndoDocumentServices(nullptr);
    }

    // Builds a selection over slots 1 to 2. Position 0 and the largest signed 32-bit position make
    // it cover its first and last measures whole, so the measures alone tell two regions apart.
    static EREGION Region(int16_t startMeas, int16_t endMeas)
    {
        EREGION region;
        region.start.iuList = 0;
        region.start.slot = 1;
        region.start.measure = startMeas;
        region.start.position = 0;
        region.end.iuList = 0;
        region.end.slot = 2;
        region.end.measure = endMeas;
        region.end.position = 0x7FFFFFFF;
        return region;
    }
};

TEST_F(DocumentSwitching, NewDocumentsTakeTheNumberOfAClosedOne)
{
    EXPECT_EQ(NewDocument(), 1);
    EXPECT_EQ(CurrentDocumentNumber, 1);
    EXPECT_EQ(NewDocument(), 2);
    EXPECT_EQ(CurrentDocumentNumber, 2);
    const DocumentIdentity second = CurrentDocumentIdentity();
    // Document 1 is closed while 2 is current. The identity compared next would change if the
    // close had left 2 and entered it as a new opening.
    EXPECT_EQ(CloseDocument(1), 0);
    EXPECT_EQ(CurrentDocumentIdentity(), second) << "closing another document keeps this one";
    EXPECT_EQ(NewDocument(), 1);
    EXPECT_EQ(CountDocuments(true), 2);
    EXPECT_EQ(GetNextDocument(0), 1);
    EXPECT_EQ(GetNextDocument(1), 2);
    // Rows 1 and 2 are both in use, so the table grows by a row instead of reusing a number.
    EXPECT_EQ(NewDocument(), 3);
    EXPECT_EQ(GetInstrumentListModel().GetBuiltDocument(), 3) << "entering a document rebuilds the model";
}

// A process that opens and closes documents one after another (a long
// session, a fuzzing run) never runs out of numbers.
TEST_F(DocumentSwitching, MoreDocumentsThanTheTableHoldsOpenAndCloseInOneRun)
{
    uint32_t lastOpening = 0;
    // 32767 + 1000 rounds are more than a signed 16-bit document number could count, so the run
    // succeeds only if the number is reused each time.
    for (int32_t n = 0; n < INT16_MAX + 1000; ++n) {
        const int32_t document = NewDocument();
        ASSERT_EQ(document, 1) << "opening " << n;
        // The number is the same in every round, so the opening has to rise strictly: it is what
        // tells one document 1 from the next.
        ASSERT_GT(GetDocumentOpening(1), lastOpening);
        lastOpening = GetDocumentOpening(1);
        ASSERT_EQ(CloseDocument(1), 0);
    }
    // Counted with free rows included, the table still has two: the placeholder row 0 and row 1,
    // used over and over.
    EXPECT_EQ(CountDocuments(false), 2);

    ASSERT_EQ(NewDocument(), 1);
    eDocList& list = GetDocumentList();
    list.GrowToDocument(1);
    ASSERT_GT(list.CreateEntry(), 0) << "the document made last works";
    EXPECT_EQ(list.GetDocRec(1)->GetEntryRecordList().CountRecords(), 1);
}

TEST_F(DocumentSwitching, AReusedNumberStartsClean)
{
    ASSERT_EQ(NewDocument(), 1);
    eDocList& list = GetDocumentList();
    list.GrowToDocument(1);
    ASSERT_GT(list.CreateEntry(), 0);
    // The stream is stored without a document number. It goes under the current one, which is 1
    // here, so the next document 1 could find it.
    PutDocumentStream(7, VELMARFILE("/tmp/kept-stream"));
    ASSERT_TRUE(GetDocumentStream(7, nullptr));
    EDOCREC row;
    ASSERT_TRUE(GetDocumentRecord(row, 1));
    std::strcpy(row.title, "Etude");
    // The row, the live dirty state and the live selection are all changed before closing, because
    // each is reset in its own place.
    row.undoLevel = 4;
    SetDocumentRecord(row, 1);
    SetCurrentDocumentDirty(2);
    SetCurERegionForPart(Region(3, 4), 0);
    const DocumentIdentity closed = CurrentDocumentIdentity();
    CloseDocument(1);

    ASSERT_EQ(NewDocument(), 1);
    // An identity holds more than the number, so one kept from the closed document does not match
    // its successor.
    EXPECT_NE(CurrentDocumentIdentity(), closed) << "the same number, another opening";
    EXPECT_EQ(CurrentDocumentIdentity().number, 1);
    EXPECT_EQ(list.GetDocRec(1)->GetEntryRecordList().CountRecords(), 0);
    EXPECT_FALSE(GetDocumentStream(7, nullptr));
    EXPECT_EQ(CurrentDocumentDirtyState, 0);
    EXPECT_EQ(GetUndoLevel(), 0);
    ASSERT_TRUE(GetDocumentRecord(row, 1));
    EXPECT_STREQ(row.title, "");
    // The title and undo level come back as defaults, but the row is in use again, so the reset
    // has to come before the row is marked as taken.
    EXPECT_EQ(row.inUse, 1);
    EREGION selection;
    GetCurERegion(&selection, true);
    EXPECT_NE(selection.GetStartMeas(), 3) << "no selection of the closed document";
}

TEST_F(DocumentSwitching, SwitchingToTheCurrentDocumentChangesNothing)
{
    NewDocument();
    SetCurrentDocumentDirty(2);
    SetCurERegionForPart(Region(3, 4), 0);
    // The return value is the number that was current before. Leaving and entering again would
    // store the live state, which the row checked below must not show.
    EXPECT_EQ(SetCurrentDocument(1), 1);
    EXPECT_EQ(CurrentDocumentDirtyState, 2);
    EXPECT_FALSE(IsCurERegionEmpty());
    EDOCREC row;
    // The row still holds the state of when the document was made.
    CurrentDocumentNumber = 0;
    // The number was set to 0 directly, which stores nothing and has the row read as one that is
    // not current. Otherwise the copy would carry the live dirty state.
    GetDocumentRecord(row, 1);
    EXPECT_EQ(row.dirtyState, 0);
}

TEST_F(DocumentSwitching, LeavingForNoDocumentStoresTheLiveState)
{
    NewDocument();
    SetCurrentDocumentDirty(2);
    // Document 0 stands for "none": the live state goes to the row of document 1, and the globals
    // fall back to their defaults.
    EXPECT_EQ(SetCurrentDocument(0), 1);
    EXPECT_EQ(CurrentDocumentNumber, 0);
    EXPECT_EQ(CurrentDocumentDirtyState, 0);
    EXPECT_EQ(GetDocumentDirty(1), 2) << "the row keeps the state while the document is not current";
    EXPECT_EQ(SetCurrentDocument(1), 0);
    EXPECT_EQ(CurrentDocumentDirtyState, 2) << "and gives it back on entering";
    // Returns the number of the document left, so 0 tells the caller that there is nothing to go
    // back to.
    EXPECT_EQ(LeaveCurrentDocument(), 1);
    EXPECT_EQ(LeaveCurrentDocument(), 0) << "nothing to leave";
}

TEST_F(DocumentSwitching, EachDocumentKeepsItsOwnDirtyState)
{
    NewDocument();
    SetCurrentDocumentDirty(2);
    NewDocument();
    EXPECT_EQ(CurrentDocumentDirtyState, 0) << "a new document starts unchanged";
    EXPECT_EQ(GetDocumentDirty(1), 2);
    // Document 2 is current, so this sets its live state. The switch stores it, and the second
    // visit to document 2 finds it again.
    SetDocumentDirty(2, 2);
    EXPECT_EQ(SetCurrentDocument(1), 2);
    EXPECT_EQ(CurrentDocumentDirtyState, 2);
    SetCurrentDocumentDirty(0);
    SetCurrentDocument(2);
    EXPECT_EQ(CurrentDocumentDirtyState, 2);
    // Clearing the state has to be written back like setting it; otherwise the 2 stored earlier
    // would return.
    EXPECT_EQ(GetDocumentDirty(1), 0);
}

TEST_F(DocumentSwitching, TheSelectionAndItsPartTravelWithTheDocument)
{
    NewDocument();
    const EREGION first = Region(3, 5);
    // Part 2 is stored beside the region, as the region itself has no field set for it here. Both
    // have to come back together.
    SetCurERegionForPart(first, 2);
    NewDocument();
    EXPECT_TRUE(IsCurERegionEmpty()) << "a new document has no selection";
    SetCurERegionForPart(Region(7, 8), 0);

    SetCurrentDocument(1);
    EREGION stored;
    GetCurERegion(&stored, true);
    // Comparing all bytes covers slots and positions too, not just the measures the later checks
    // look at.
    EXPECT_EQ(std::memcmp(&stored, &first, sizeof(EREGION)), 0);
    EXPECT_EQ(GetCurERegionPartID(), 2);
    EDOCREC row;
    GetDocumentRecord(row, 2);
    // Document 2 was left by the switch above, so its row has to hold its selection by now,
    // without any explicit save.
    EXPECT_EQ(row.savedSelection.GetStartMeas(), 7);
    EXPECT_EQ(row.selectionPartId, 0);

    SetCurrentDocument(2);
    GetCurERegion(&stored, true);
    EXPECT_EQ(stored.GetStartMeas(), 7);
    EXPECT_EQ(GetCurERegionPartID(), 0);
}

namespace {

// A new temporary file holding `bytes`.
VELMARFILE WrittenTempFile(const uint8_t* bytes, int32_t count)
{
    VELMARFILE file;
    // EXPECT is used because the function returns a value, while ASSERT needs a void one. After a
    // failure the helper therefore carries on and still returns the file object.
    EXPECT_EQ(file.CreateTempFile(), 0);
    EXPECT_EQ(file.Open(kFileOpenWrite), 0);
    EXPECT_EQ(file.Write(bytes, count), 0);
    // The file is closed before it is handed on, so it can be kept, copied or deleted without an
    // open handle.
    file.Close();
    return file;
}

bool OnDisk(const VELMARFILE& file)
{
    return FileExists(file.GetPath());
}

}  // namespace

// Closing a document deletes every graphic and preset file kept with it,
// written ones and copies alike, and no file another document kept or a
// caller's own file; so whoever closes a document need not delete them first.
TEST_F(DocumentSwitching, ClosingADocumentDeletesEveryFileKeptWithItAndNoOther)
{
    const uint8_t picture[] = {1, 2, 3, 4, 5};
    const uint8_t preset[] = {7, 0, 'p', 'r', 'e'};
    ASSERT_EQ(NewDocument(), 1);
    VELMARFILE writtenGraphic = WrittenTempFile(picture, 5);
    uint16_t graphicId = 0;
    // Keeping a written file takes over that very file: its path counts as kept from here on, and
    // it goes when the document closes.
    ASSERT_EQ(KeepWrittenGraphicFile(&writtenGraphic, &graphicId), 0);
    VELMARFILE writtenPreset = WrittenTempFile(preset, 5);
    uint16_t presetId = 0;
    ASSERT_EQ(KeepWrittenPresetFile(&writtenPreset, &presetId), 0);
    VELMARFILE own = WrittenTempFile(picture, 5);
    // A second object for the same path goes into the call, so the test's own object keeps naming
    // the original whatever becomes of the argument.
    VELMARFILE copiedFrom(own);
    uint16_t copyId = 0;
    ASSERT_EQ(KeepGraphicFile(&copiedFrom, false, &copyId), 0);
    VELMARFILE copy;
    ASSERT_TRUE(LoadGraphicFile(copyId, &copy));
    // The kept copy has to be another file. With one path for both, closing could not delete the
    // copy and spare the original.
    ASSERT_STRNE(copy.GetPath(), own.GetPath());

    for (const VELMARFILE* kept : {&writtenGraphic, &writtenPreset, &copy}) {
        EXPECT_TRUE(OnDisk(*kept));
        // Ownership is tied to the document number, so the same path is kept by document 1 and not
        // by 2. A null path belongs to nobody.
        EXPECT_TRUE(IsKeptFileOf(kept->GetPath(), 1));
        EXPECT_FALSE(IsKeptFileOf(kept->GetPath(), 2));
    }
    EXPECT_FALSE(IsKeptFileOf(own.GetPath(), 1));
    EXPECT_FALSE(IsKeptFileOf(nullptr, 1));

    ASSERT_EQ(NewDocument(), 2);
    VELMARFILE otherGraphic = WrittenTempFile(picture, 5);
    uint16_t otherId = 0;
    ASSERT_EQ(KeepWrittenGraphicFile(&otherGraphic, &otherId), 0);
    EXPECT_TRUE(IsKeptFileOf(otherGraphic.GetPath(), 2));
    EXPECT_FALSE(IsKeptFileOf(otherGraphic.GetPath(), 1));

    // Document 1 is closed while current and document 2 later while none is, so the deletion is
    // checked both ways.
    SetCurrentDocument(1);
    EXPECT_EQ(CloseDocument(1), 0);
    for (const VELMARFILE* kept : {&writtenGraphic, &writtenPreset, &copy}) {
        EXPECT_FALSE(OnDisk(*kept));
        // This asks about every document at once: a path must leave the books together with its
        // file.
        EXPECT_FALSE(IsKeptFile(kept->GetPath()));
    }
    EXPECT_TRUE(OnDisk(own));
    EXPECT_TRUE(OnDisk(otherGraphic));
    EXPECT_TRUE(IsKeptFileOf(otherGraphic.GetPath(), 2));

    EXPECT_EQ(CloseDocument(2), 0);
    EXPECT_FALSE(OnDisk(otherGraphic));
    EXPECT_FALSE(IsKeptFile(otherGraphic.GetPath()));
    EXPECT_TRUE(OnDisk(own));
    // Closing never deletes a caller's own file, so the test has to remove it itself.
    own.Delete();
}

TEST_F(DocumentSwitching, ClosingEmptiesTheDocumentAndFreesItsRow)
{
    NewDocument();
    eDocList& list = GetDocumentList();
    list.GrowToDocument(1);
    ASSERT_GT(list.CreateEntry(), 0);
    NewDocument();

    // Closing another document keeps the current one.
    CloseDocument(1);
    EXPECT_EQ(CurrentDocumentNumber, 2);
    // The entries live in a store of their own beside the table row, so closing has to empty both.
    EXPECT_EQ(list.GetDocRec(1)->GetEntryRecordList().CountRecords(), 0);
    EDOCREC row;
    ASSERT_TRUE(GetDocumentRecord(row, 1));
    EXPECT_EQ(row.inUse, 0);

    // Closing the current one leaves none current, and its row stays free
    // and default.
    SetCurrentDocumentDirty(2);
    CloseDocument(2);
    EXPECT_EQ(CurrentDocumentNumber, 0);
    EXPECT_EQ(CurrentDocumentDirtyState, 0);
    ASSERT_TRUE(GetDocumentRecord(row, 2));
    EXPECT_EQ(row.inUse, 0);
    // The live state was 2 when the document was closed. Writing it back as an ordinary leave does
    // would put it into the freed row.
    EXPECT_EQ(row.dirtyState, 0);

    // Numbers that name no row change nothing.
    NewDocument();
    // Covers the placeholder, a negative number and one past the table. The result is 0 as for a
    // real close, so it does not tell the caller whether anything was closed.
    EXPECT_EQ(CloseDocument(0), 0);
    EXPECT_EQ(CloseDocument(-2), 0);
    EXPECT_EQ(CloseDocument(40), 0);
    EXPECT_EQ(CurrentDocumentNumber, 1) << "the lowest free row";
}

TEST_F(DocumentSwitching, ClosingARowNotInUsePutsThePreviousDocumentBack)
{
    NewDocument();
    NewDocument();
    CloseDocument(1);
    ASSERT_EQ(CurrentDocumentNumber, 2);
    SetCurrentDocumentDirty(2);
    SetCurERegionForPart(Region(3, 4), 0);

    // Document 2 has live changes not yet in its row. They have to survive even though there is
    // nothing to close.
    CloseDocument(1);  // a free row
    EXPECT_EQ(CurrentDocumentNumber, 2);
    EXPECT_EQ(CurrentDocumentDirtyState, 2) << "with its live state";
    EXPECT_EQ(GetCurERegionPartID(), 0);
    EREGION selection;
    GetCurERegion(&selection, true);
    EXPECT_EQ(selection.GetStartMeas(), 3) << "and its selection";

    SetCurrentDocument(0);
    CloseDocument(1);
    EXPECT_EQ(CurrentDocumentNumber, 0) << "none was current: none is";
    // Switching to 0 stored the 2, and closing the free row afterwards must not disturb it.
    EXPECT_EQ(GetDocumentDirty(2), 2);
}

TEST_F(DocumentSwitching, AnUnreadableRowLeavesNoDocumentCurrent)
{
    NewDocument();
    SetCurrentDocumentDirty(2);
    // The current document is left before the new row is read, so on this result nothing is
    // current and a caller who wants the old document has to enter it again.
    EXPECT_EQ(SetCurrentDocument(9), kDocumentRowUnreadable);
    EXPECT_EQ(CurrentDocumentNumber, 0);
    EXPECT_EQ(GetDocumentDirty(1), 2) << "the document was left properly first";
    // The call starts with no document current, so there is nothing to store and the same result
    // comes back.
    EXPECT_EQ(SetCurrentDocument(-1), kDocumentRowUnreadable);
}

// The stored row, read where it lies: what a copy gives of a row that is not
// current, and for the current one the stored dirty state, not the live one.
TEST_F(DocumentSwitching, APeekedRowIsTheStoredRow)
{
    ASSERT_EQ(NewDocument(), 1);
    ASSERT_EQ(NewDocument(), 2);
    EDOCREC row;
    ASSERT_TRUE(GetDocumentRecord(row, 1));
    std::strcpy(row.title, "Nocturne");
    row.dirtyState = 2;
    row.undoLevel = 3;
    row.selectionPartId = 5;
    // Document 2 is current, so row 1 is written as a plain stored row and no live state mixes in.
    SetDocumentRecord(row, 1);

    const EDOCREC* peeked = PeekDocumentRecord(1);
    ASSERT_NE(peeked, nullptr);
    EXPECT_STREQ(peeked->title, "Nocturne");
    EXPECT_EQ(peeked->dirtyState, 2);
    EXPECT_EQ(peeked->undoLevel, 3);
    EXPECT_EQ(peeked->selectionPartId, 5);
    EXPECT_EQ(peeked->inUse, 1);

    SetCurrentDocumentDirty(2);
    ASSERT_NE(PeekDocumentRecord(2), nullptr);
    // Peeking and GetDocumentDirty differ on purpose for the current document: 0 from the row, 2
    // from the live value.
    EXPECT_EQ(PeekDocumentRecord(2)->dirtyState, 0) << "the live state is written back only on leaving";
    EXPECT_EQ(GetDocumentDirty(2), 2);

    EXPECT_EQ(PeekDocumentRecord(0), nullptr) << "the placeholder is no document's row";
    // Row 3 is one past the last row, since two documents and the placeholder take up 0 to 2.
    EXPECT_EQ(PeekDocumentRecord(3), nullptr);
    EXPECT_EQ(PeekDocumentRecord(-1), nullptr);
}

// Entering a document takes its dirty state and its selection from the row as
// stored, whichever document is left on the way.
TEST_F(DocumentSwitching, EnteringADocumentTakesItsStoredRow)
{
    ASSERT_EQ(NewDocument(), 1);
    SetCurERegionForPart(Region(4, 6), 3);
    SetCurrentDocumentDirty(2);
    ASSERT_EQ(NewDocument(), 2);
    SetCurERegionForPart(Region(9, 9), 0);

    // The order matters: document 2 has to be stored before document 1 is loaded, or the dirty
    // state and selection of 1 would end up in row 2.
    EXPECT_EQ(SetCurrentDocument(1), 2);
    EXPECT_EQ(CurrentDocumentDirtyState, 2);
    EREGION selection;
    GetCurERegion(&selection, true);
    EXPECT_EQ(selection.GetStartMeas(), 4);
    EXPECT_EQ(selection.GetEndMeas(), 6);
    EXPECT_EQ(GetCurERegionPartID(), 3);
    // Document 2 was never changed. A 2 here would be the state of document 1 written to the wrong
    // row.
    EXPECT_EQ(GetDocumentDirty(2), 0);
    EXPECT_EQ(PeekDocumentRecord(2)->savedSelection.GetStartMeas(), 9) << "the left row took its selection";
}

// A freed row is made default when it is freed. Whatever is written to it
// while it is free is gone again when its number is given to a new document.
TEST_F(DocumentSwitching, ARowWrittenWhileFreeIsMadeDefaultForTheNextDocument)
{
    // Each value is another way to change a row that is free; the last one is the loop bound.
    enum Write { kDirty, kUndoLevel, kCopiedIn, kBookmarks, kTrimmedHistory, kWriteCount };
    for (int32_t write = kDirty; write < kWriteCount; ++write) {
        SCOPED_TRACE(write);
        // Every round starts with an empty table, so the row is spoiled by one kind of write alone
        // and a failure points to it.
        ResetDocumentTable();
        ASSERT_EQ(NewDocument(), 1);
        ASSERT_EQ(NewDocument(), 2);
        CloseDocument(1);
        // With document 2 current, row 1 is both free and not current, so the writes below go to
        // the row and not to live state.
        ASSERT_EQ(CurrentDocumentNumber, 2);
        switch (write) {
        case kDirty:
            SetDocumentDirty(1, 2);
            // Reading back proves that the write landed in the free row; without it the later
            // check could pass with nothing to reset.
            EXPECT_EQ(GetDocumentDirty(1), 2);
            break;
        case kUndoLevel:
            SetDocumentUndoLevel(1, 7);
            EXPECT_EQ(GetDocumentUndoLevel(1), 7);
            break;
        case kCopiedIn: {
            EDOCREC row;
            ASSERT_TRUE(GetDocumentRecord(row, 1));
            std::strcpy(row.title, "Left over");
            // The presets hang off the row by a pointer, so making the row default has to reach
            // what it points to as well.
            row.viPresets->isDefault = 0;
            row.savedUndoLevel = 5;
            SetDocumentRecord(row, 1);
            break;
        }
        case kBookmarks: {
            DocumentBookmarkMenu* menu = GetDocumentBookmarkMenu(1);
            ASSERT_NE(menu, nullptr);
            BookmarkSortInfo mark;
            mark.bookmarkId = 4;
            // The change goes through a pointer into the row's menu and no record is stored
            // afterwards, so a reset that relied on SetDocumentRecord to notice writes would miss
            // it.
            menu->GetBookmarks().Add(mark);
            break;
        }
        case kTrimmedHistory:
            // This takes the route the undo code uses, through the table of services, rather than
            // a function of the document table.
            GetUndoDocumentServices().setHistoryTrimmed(1);
            EXPECT_EQ(PeekDocumentRecord(1)->historyTrimmed, 1);
            break;
        }
        // Row 1 is the lowest free number, so the new document gets exactly the row that was
        // spoiled above.
        ASSERT_EQ(NewDocument(), 1);
        const EDOCREC* row = PeekDocumentRecord(1);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->inUse, 1);
        EXPECT_EQ(row->dirtyState, 0);
        EXPECT_EQ(CurrentDocumentDirtyState, 0);
        EXPECT_EQ(row->undoLevel, 0);
        EXPECT_EQ(row->savedUndoLevel, 0);
        EXPECT_EQ(row->historyTrimmed, 0);
        EXPECT_STREQ(row->title, "");
        EXPECT_EQ(row->viPresets->isDefault, 1);
        EXPECT_EQ(GetDocumentBookmarkMenu(1)->GetBookmarks().GetCount(), 0);
    }
}

// A row freed and left alone is default already; the new document still
// finds nothing that was kept under its number meanwhile.
TEST_F(DocumentSwitching, ARowLeftAloneWhileFreeStartsCleanToo)
{
    ASSERT_EQ(NewDocument(), 1);
    EDOCREC row;
    ASSERT_TRUE(GetDocumentRecord(row, 1));
    std::strcpy(row.title, "Study");
    row.undoLevel = 2;
    SetDocumentRecord(row, 1);
    CloseDocument(1);
    // A stream kept under the free number (streams go by the current number).
    CurrentDocumentNumber = 1;
    // The stream is kept outside the row, so a row that is still default is no proof that its
    // number is unused elsewhere.
    PutDocumentStream(7, VELMARFILE("/tmp/stream-of-a-free-row"));
    ASSERT_TRUE(GetDocumentStream(7, nullptr));
    CurrentDocumentNumber = 0;

    const uint32_t before = GetDocumentOpening(1);
    EXPECT_EQ(before, 0u) << "a free row has no opening";
    ASSERT_EQ(NewDocument(), 1);
    // Making the document has to drop streams under its number even when the row itself needs no
    // reset.
    EXPECT_FALSE(GetDocumentStream(7, nullptr));
    EXPECT_GT(GetDocumentOpening(1), 0u);
    const EDOCREC* made = PeekDocumentRecord(1);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->title, "");
    EXPECT_EQ(made->undoLevel, 0);
    EXPECT_EQ(made->inUse, 1);
    EXPECT_EQ(made->viPresets->isDefault, 1);

    // Closed and made again many times, the row never keeps a title.
    for (int32_t n = 0; n < 20; ++n) {
        // The copy still holds the title and an undo level of 2, so each round spoils the row
        // while it is in use, closes it and expects defaults in the next document.
        SetDocumentRecord(row, 1);
        CloseDocument(1);
        ASSERT_EQ(NewDocument(), 1);
        ASSERT_STREQ(PeekDocumentRecord(1)->title, "");
        ASSERT_EQ(PeekDocumentRecord(1)->undoLevel, 0);
    }
}

TEST_F(DocumentSwitching, SwitchingPartsReloadsThatPartsViewSettings)
{
    NewDocument();
    eDocList& list = GetDocumentList();
    OtherRecClassicMgr* mgr = list.GetOtherClassicMgr(int16_t(kPartViewSettingsTag));
    ASSERT_NE(mgr, nullptr);
    // Undo recording is switched off while the two records are set up and put back afterwards, so
    // the setup leaves no trace in the history.
    const int32_t saved = UndoRecordingState;
    UndoRecordingState = kUndoRecordingOff;
    OTHERBLOCK scoreView{};
    scoreView.words[0] = 11;
    OTHERBLOCK partView{};
    partView.words[0] = 22;
    // One record goes in for the score, part 0, with 11 and one for part 1 with 22, so the loaded
    // value shows whose settings were taken.
    mgr->Insert(OtherRecKey(kPartViewSettingsTag, kOptionRecordCmper, 0, -1), &scoreView, nullptr);
    mgr->Insert(OtherRecKey(kPartViewSettingsTag, kOptionRecordCmper, 1, -1), &partView, nullptr);
    UndoRecordingState = saved;

    SetCurrentPartID(1, true);
    EXPECT_EQ(CurrentPartID, 1);
    // Whatever the tag shares between score and parts, the part sees its own view.
    OTHERBLOCK expected{};
    int16_t incidents = 0;
    mgr->Load(kOptionRecordCmper, 1, 0, &expected, &incidents);
    EXPECT_EQ(PartViewSettings.words[0], expected.words[0]);
    // Both sides of the comparison above could be zero if neither had loaded anything; this rules
    // that out.
    EXPECT_NE(PartViewSettings.words[0], 0);
    SetCurrentPartID(0, false);
    EXPECT_EQ(CurrentPartID, 0);
    // The switch back passes false where the first passed true, and the settings of the score are
    // loaded all the same.
    EXPECT_EQ(PartViewSettings.words[0], 11);
}

}  // namespace

}  // namespace document_switching_test
