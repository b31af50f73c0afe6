/*
 * Checks two numbered file lists, GraphicList and PresetList, together with the undo images and
 * document state their changes leave behind. The undo tests fill a list with Set, which takes no
 * history, then open a transaction with Begin and make the change under test through a call that
 * is given the history. They read the resulting images out of the still open transaction, and one
 * goes on to end it and replay it through PresetTarget. The later tests create real temporary
 * files and follow a register of kept files, noted by path under a document number and consulted
 * when lists replace or delete entries.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "velmar/db/current_state.h"
#include "velmar/db/graphic_list.h"
#include "velmar/db/preset_list.h"
#include "velmar/db/undo_apply_target.h"
#include "velmar/db/undo_transaction_list.h"
#include "manager_test_support.h"

namespace file_lists_test {

namespace {

// Only the path and the kind are filled in. Paths such as /tmp/seven are never created by the
// tests, because walking, loading and comparing entries needs no file on disk.
VELMARFILE FileAt(const char* path, int32_t kind = 0)
{
    VELMARFILE file(path);
    file.fileKind = kind;
    return file;
}

class FileLists : public CurrentDocumentTest {
protected:
    // Several tests finish with their transaction still open so that its images can be read, so it
    // is closed here before the base class tears down its part. The history is a member and is
    // still alive at this point.
    void TearDown() override
    {
        if (history.HoldsOpenTransaction())
            history.End(true);
        CurrentDocumentTest::TearDown();
    }
    // Gives null when no transaction is open or the index is past the last image, so a test
    // asserts on the pointer before reading it. Only the open transaction is searched, which means
    // calling this before End.
    const GraphicUndoRecord* OpenGraphicImage(int32_t index)
    {
        UndoTransaction* open = history.GetOpenTransaction();
        return open && index < open->graphicImages.GetCount() ? open->graphicImages.ImageAt(index) : nullptr;
    }
    const PresetUndoRecord* OpenPresetImage(int32_t index)
    {
        UndoTransaction* open = history.GetOpenTransaction();
        return open && index < open->presetImages.GetCount() ? open->presetImages.ImageAt(index) : nullptr;
    }

    UndoTransactionList history;
};

// Re-applies preset images to one preset list, as a document record does.
class PresetTarget : public UndoApplyTarget {
public:
    // Keeps a reference, so the preset list must outlive the target.
    explicit PresetTarget(PresetList& presets) : presets(presets) {}
    // The three lookups for other record kinds return null, which is enough here because the one
    // transaction replayed through this target holds only a preset deletion.
    OtherRecMgr* GetOtherTagManager(int16_t, UndoTransactionList*) override { return nullptr; }
    DetailRecMgr* GetDetailTagManager(uint16_t, UndoTransactionList*) override { return nullptr; }
    EntryRecordList* GetUndoEntryRecordList() override { return nullptr; }
    // Creating and saving both come down to Set, which stores under the number whether or not it
    // is already held. Neither Set nor Erase is given a history, so replaying a change does not
    // record a new one.
    void CreatePresetNoUndo(uint16_t number, const FileListEntry& entry) override { presets.Set(number, entry.file); }
    void SavePresetNoUndo(uint16_t number, const FileListEntry& entry) override { presets.Set(number, entry.file); }
    void DeletePresetNoUndo(uint16_t number) override { presets.Erase(number); }

private:
    PresetList& presets;
};

}  // namespace

TEST_F(FileLists, AnEmptyListHasNothingToWalk)
{
    PresetList list;
    // Numbering starts at 1. Zero serves as the starting point of a walk and as the answer for no
    // entry.
    EXPECT_EQ(list.GetFreeNumber(), 1);
    uint16_t number = 0;
    VELMARFILE out;
    EXPECT_FALSE(list.Step(&out, &number));
    EXPECT_EQ(list.PreviousNumber(-1), 0);
    EXPECT_FALSE(list.Load(1, &out));
    EXPECT_FALSE(list.Exists(1));
}

TEST_F(FileLists, EntriesAreWalkedInNumberOrder)
{
    GraphicList list;
    // Stored in descending order, so that the walk below shows the order comes from the numbers
    // and not from insertion.
    list.Set(7, FileAt("/tmp/seven"));
    list.Set(3, FileAt("/tmp/three"));
    // The free number is one past the highest, 7 + 1 = 8; the gaps at 1, 2 and 4 to 6 are not
    // offered.
    EXPECT_EQ(list.GetFreeNumber(), 8);

    uint16_t number = 0;
    VELMARFILE out;
    // The number is both input and output: 0 starts the walk, and each step continues from the
    // number the last one left, so 0 leads to 3, then 7, then false.
    ASSERT_TRUE(list.Step(&out, &number));
    EXPECT_EQ(number, 3);
    EXPECT_STREQ(out.GetPath(), "/tmp/three");
    ASSERT_TRUE(list.Step(&out, &number));
    EXPECT_EQ(number, 7);
    EXPECT_STREQ(out.GetPath(), "/tmp/seven");
    EXPECT_FALSE(list.Step(&out, &number));

    struct Case {
        int32_t from;
        uint16_t previous;
    };
    // The starting number need not be held: 5 gives 3, the nearest lower entry. Passing -1 starts
    // behind the end and gives the last entry, and 0 comes back when nothing precedes.
    for (const Case& c : {Case{7, 3}, Case{-1, 7}, Case{3, 0}, Case{5, 3}})
        EXPECT_EQ(list.PreviousNumber(c.from), c.previous) << c.from;

    struct NextCase {
        uint16_t from;
        uint16_t next;
    };
    // Unlike PreviousNumber, NextId needs a held number or 0 to start from. The unheld 5 gives 0
    // even though 7 follows it.
    for (const NextCase& c : {NextCase{0, 3}, NextCase{3, 7}, NextCase{7, 0}, NextCase{5, 0}})
        EXPECT_EQ(list.NextId(c.from), c.next) << c.from;
    EXPECT_EQ(GraphicList().NextId(0), 0);
}

TEST_F(FileLists, StepRefusesAFileWithAnErrorAndAFirstEntryNumberedZero)
{
    PresetList list;
    VELMARFILE damaged = FileAt("/tmp/damaged");
    damaged.status = kFileErrorRead;
    list.Set(4, damaged);
    uint16_t number = 0;
    VELMARFILE out = FileAt("/tmp/untouched");
    EXPECT_FALSE(list.Step(&out, &number));
    // The number has already moved to the damaged entry although the step failed, while the output
    // file is left as it was. A caller can therefore tell which entry stopped the walk.
    EXPECT_EQ(number, 4);
    EXPECT_STREQ(out.GetPath(), "/tmp/untouched");

    PresetList zero;
    zero.Set(0, FileAt("/tmp/zero"));
    zero.Set(2, FileAt("/tmp/two"));
    number = 0;
    // An entry numbered 0 sorts first and ends the walk at once, so entry 2 is not reached. A null
    // number pointer gives the same refusal.
    EXPECT_FALSE(zero.Step(&out, &number));
    EXPECT_FALSE(zero.Step(&out, nullptr));
}

TEST_F(FileLists, AddGraphicTakesTheNumberAfterTheHighest)
{
    GraphicList list;
    // No transaction is open in this test, yet the entries are stored and the document is marked
    // as changed. The numbers run 1 for the empty list, then 5 after the entry at 4, leaving 2 and
    // 3 unused.
    EXPECT_EQ(list.AddWithUndo(FileAt("/tmp/a"), &history), 1);
    list.Set(4, FileAt("/tmp/b"));
    EXPECT_EQ(list.AddWithUndo(FileAt("/tmp/c"), &history), 5);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
}

TEST_F(FileLists, DeletingAGraphicRecordsTheRemovedFile)
{
    GraphicList list;
    list.Set(2, FileAt("/tmp/kept", 13));
    ASSERT_NE(history.Begin(1, 0, nullptr, 0, "delete"), 0u);
    // Deleting a number that is not held must leave no trace: the document stays unchanged and no
    // image is recorded, which is why image 0 below belongs to entry 2.
    EXPECT_FALSE(list.DeleteWithUndo(9, &history));
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
    EXPECT_TRUE(list.DeleteWithUndo(2, &history));
    EXPECT_FALSE(list.Contains(2));
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
    const GraphicUndoRecord* image = OpenGraphicImage(0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->kind, kUndoChangeDeleted);
    EXPECT_EQ(image->entryNumber, 2);
    EXPECT_STREQ(image->savedImage.file.GetPath(), "/tmp/kept");
    EXPECT_EQ(image->savedImage.file.fileKind, 13);
}

TEST_F(FileLists, SavingAnUnheldNumberRecordsAnEmptyFileAsTheOldOne)
{
    GraphicList list;
    ASSERT_NE(history.Begin(1, 0, nullptr, 0, "save"), 0u);
    list.SaveWithUndo(6, FileAt("/tmp/new"), &history);
    VELMARFILE out;
    ASSERT_TRUE(list.Load(6, &out));
    EXPECT_STREQ(out.GetPath(), "/tmp/new");
    const GraphicUndoRecord* image = OpenGraphicImage(0);
    ASSERT_NE(image, nullptr);
    // The change counts as a change and not as a creation even though number 6 was free, with an
    // empty path standing for the old file.
    EXPECT_EQ(image->kind, kUndoChangeChanged);
    EXPECT_STREQ(image->savedImage.file.GetPath(), "");
    EXPECT_STREQ(image->newImage.file.GetPath(), "/tmp/new");
}

TEST_F(FileLists, FilesAreEqualByKindAndPath)
{
    struct Case {
        VELMARFILE a;
        VELMARFILE b;
        bool equal;
    };
    // Paths are compared with regard to case, and a differing kind alone makes two files unequal.
    // Two default files are equal.
    const Case cases[] = {{FileAt("/tmp/x", 13), FileAt("/tmp/x", 13), true},
                          {FileAt("/tmp/x", 13), FileAt("/tmp/X", 13), false},
                          {FileAt("/tmp/x", 13), FileAt("/tmp/x", 14), false},
                          {VELMARFILE(), VELMARFILE(), true}};
    for (const Case& c : cases)
        EXPECT_EQ(GraphicList::FilesEqual(c.a, c.b), c.equal) << c.a.GetPath() << " " << c.b.GetPath();
    // Comparing entries takes the number into account as well as the file.
    EXPECT_TRUE(GraphicEntriesEqual(FileListEntry{3, FileAt("/tmp/x")}, FileListEntry{3, FileAt("/tmp/x")}));
    EXPECT_FALSE(GraphicEntriesEqual(FileListEntry{3, FileAt("/tmp/x")}, FileListEntry{4, FileAt("/tmp/x")}));
}

TEST_F(FileLists, SavingAPresetAlwaysStoresAndMarksTheDocument)
{
    PresetList presets;
    presets.Set(1, FileAt("/tmp/p"));
    ASSERT_NE(history.Begin(1, 0, nullptr, 0, "save"), 0u);
    // The same file again: the history refuses the change, the store goes ahead.
    presets.SaveWithUndo(1, FileAt("/tmp/p"), &history);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
    EXPECT_EQ(history.CountCurrentChanges(), 0);
    // Reset so that the check below proves the second save marks the document by itself, with no
    // history passed at all.
    CurrentDocumentDirtyState = kDocumentUnchanged;
    presets.SaveWithUndo(2, FileAt("/tmp/q"), nullptr);
    EXPECT_TRUE(presets.Exists(2));
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
}

TEST_F(FileLists, DeletingAPresetIsUndoneToTheEntryAsItWas)
{
    PresetList presets;
    presets.Set(3, FileAt("/tmp/preset", 21));
    CurrentDocumentDirtyState = kDocumentUnchanged;
    ASSERT_NE(history.Begin(1, 0, nullptr, 0, "delete"), 0u);
    EXPECT_FALSE(presets.DeleteWithUndo(8, &history));
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
    EXPECT_TRUE(presets.DeleteWithUndo(3, &history));
    EXPECT_FALSE(presets.Exists(3));
    const PresetUndoRecord* image = OpenPresetImage(0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->kind, kUndoChangeDeleted);
    // The image is read before this point because the helper looks only at the open transaction.
    // Undo then works on the ended one.
    ASSERT_TRUE(history.End(false));

    PresetTarget target(presets);
    // Undo hands the saved entry back through the target, so number 3 returns with its old path
    // and kind 21.
    ASSERT_NE(history.Undo(&target), 0u);
    VELMARFILE out;
    ASSERT_TRUE(presets.Load(3, &out));
    EXPECT_STREQ(out.GetPath(), "/tmp/preset");
    EXPECT_EQ(out.fileKind, 21);
}

TEST_F(FileLists, CreateFromFileTakesTheNumberFromTheFirstWord)
{
    VELMARFILE file;
    ASSERT_EQ(file.CreateTempFile(), 0);
    ASSERT_EQ(file.Open(kFileOpenWrite), 0);
    // The two bytes differ, so reading the word in the wrong byte order would give 0x0201 and fail
    // the check.
    const uint16_t stored = 0x0102;
    ASSERT_EQ(file.Write(&stored, 2), 0);
    // Closed first, so that the word is written out before CreateFromFile reads it.
    ASSERT_EQ(file.Close(), 0);

    PresetList presets;
    ASSERT_NE(history.Begin(1, 0, nullptr, 0, "add"), 0u);
    EXPECT_EQ(presets.CreateFromFile(file, &history), 0x0102);
    EXPECT_TRUE(presets.Exists(0x0102));
    const PresetUndoRecord* image = OpenPresetImage(0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->kind, kUndoChangeCreated);
    EXPECT_STREQ(image->savedImage.file.GetPath(), file.GetPath());

    // An unreadable file gives the number 0, which the walk never reaches.
    EXPECT_EQ(presets.CreateFromFile(FileAt("/nonexistent/folder/preset"), &history), 0);
    EXPECT_TRUE(presets.Exists(0));
    // Succeeds although entry 0 names a file that does not exist.
    EXPECT_TRUE(presets.DeleteAllFiles());
    EXPECT_FALSE(FileExists(file.GetPath()));
}

TEST_F(FileLists, DeleteAllFilesRemovesTheFilesAndEmptiesTheList)
{
    VELMARFILE first;
    VELMARFILE second;
    ASSERT_EQ(first.CreateTempFile(), 0);
    ASSERT_EQ(second.CreateTempFile(), 0);
    GraphicList list;
    list.Set(1, first);
    list.Set(2, second);
    // A missing file must not make the deletion fail or leave its entry in the list.
    list.Set(3, FileAt("/nonexistent/gone"));
    // A copy names the same files.
    GraphicList copy(list);
    VELMARFILE out;
    ASSERT_TRUE(copy.Load(2, &out));
    EXPECT_STREQ(out.GetPath(), second.GetPath());

    EXPECT_TRUE(list.DeleteAllFiles());
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(FileExists(first.GetPath()));
    EXPECT_FALSE(FileExists(second.GetPath()));
    // The copy has its own entries, so it still counts three, although the files they name are
    // gone.
    EXPECT_EQ(copy.GetCount(), 3);
}

TEST_F(FileLists, MemoryStatisticsCountEntries)
{
    PresetList list;
    EXPECT_EQ(list.GetMemorySize(), 36);
    list.Set(1, FileAt("/tmp/a"));
    list.Set(2, FileAt("/tmp/b"));
    // Each entry adds 286 to the 36 of an empty list, so two entries give 608.
    EXPECT_EQ(list.GetMemorySize(), 2 * 286 + 36);
    // The list counts itself as an object beside its two entries, but not as a record.
    EXPECT_EQ(list.CountObjects(), 3);
    EXPECT_EQ(list.CountRecords(), 2);
    EXPECT_EQ(list.GetUnusedMemory(), 0);
}

// ---- Kept files ----------------------------------------------------------------------------

namespace {

// A new empty file in the temporary folder.
VELMARFILE NewTempFile()
{
    VELMARFILE file;
    EXPECT_EQ(file.CreateTempFile(), 0);
    return file;
}

}  // namespace

TEST_F(FileLists, APresetNumberThatRepeatsDeletesTheKeptFileItReplaces)
{
    // With recording disabled no undo can need the replaced file, so it may be deleted at once.
    // The last part of the test switches recording on to show the opposite.
    UndoRecordingState = kUndoRecordingDisabled;
    const VELMARFILE first = NewTempFile();
    const VELMARFILE second = NewTempFile();
    const VELMARFILE own = NewTempFile();  // a caller's file, not a kept one
    NoteKeptFile(first.GetPath(), 1);
    NoteKeptFile(second.GetPath(), 1);

    PresetList presets;
    presets.CreateWithUndo(5, first, nullptr);
    presets.CreateWithUndo(5, first, nullptr);  // the same file again stays
    EXPECT_TRUE(FileExists(first.GetPath()));
    presets.CreateWithUndo(5, second, nullptr);
    EXPECT_FALSE(FileExists(first.GetPath()));
    EXPECT_FALSE(IsKeptFile(first.GetPath()));
    EXPECT_TRUE(FileExists(second.GetPath()));

    // Another entry naming the replaced file keeps it.
    presets.CreateWithUndo(6, second, nullptr);
    // Entry 6 still names the second file, so replacing it under 5 must not delete it.
    presets.CreateWithUndo(5, own, nullptr);
    EXPECT_TRUE(FileExists(second.GetPath()));
    // A file that is not a kept one is never deleted.
    presets.CreateWithUndo(5, second, nullptr);
    EXPECT_TRUE(FileExists(own.GetPath()));

    // While undo is recorded, a change may bring the replaced file back.
    UndoRecordingState = kUndoRecordingOn;
    const VELMARFILE third = NewTempFile();
    NoteKeptFile(third.GetPath(), 1);
    presets.CreateWithUndo(7, third, nullptr);
    presets.CreateWithUndo(7, own, nullptr);
    EXPECT_TRUE(FileExists(third.GetPath()));

    // Counts files and not entries: the second file, held under both 5 and 6, and the third make
    // two. The first was forgotten when it was replaced.
    EXPECT_EQ(DeleteKeptFilesOfDocument(1), 2);
    EXPECT_FALSE(FileExists(second.GetPath()));
    EXPECT_FALSE(FileExists(third.GetPath()));
    EXPECT_TRUE(FileExists(own.GetPath()));
    // The caller's own file is not in the register, so the test removes it itself, through a copy
    // because the original is const.
    VELMARFILE(own).Delete();
}

TEST_F(FileLists, KeptFilesGoWithTheirDocumentAndWithDeleteAllFiles)
{
    const VELMARFILE mine = NewTempFile();
    const VELMARFILE other = NewTempFile();
    const VELMARFILE listed = NewTempFile();
    NoteKeptFile(mine.GetPath(), 3);
    NoteKeptFile(other.GetPath(), 4);
    NoteKeptFile(listed.GetPath(), 3);
    EXPECT_TRUE(IsKeptFile(mine.GetPath()));
    EXPECT_FALSE(IsKeptFile("/nonexistent/never-kept"));
    EXPECT_FALSE(DeleteKeptFile("/nonexistent/never-kept"));

    // A list's own deletion forgets the kept file as well: its name may be
    // given to a new file before the document closes.
    GraphicList list;
    list.Set(1, listed);
    EXPECT_TRUE(list.DeleteAllFiles());
    EXPECT_FALSE(FileExists(listed.GetPath()));
    EXPECT_FALSE(IsKeptFile(listed.GetPath()));

    // One file is left for document 3, since the listed one was already forgotten and the other
    // belongs to document 4. A repeated call finds nothing and returns 0.
    EXPECT_EQ(DeleteKeptFilesOfDocument(3), 1);
    EXPECT_FALSE(FileExists(mine.GetPath()));
    EXPECT_TRUE(FileExists(other.GetPath()));
    EXPECT_EQ(DeleteKeptFilesOfDocument(3), 0);
    EXPECT_TRUE(DeleteKeptFile(other.GetPath()));
    EXPECT_FALSE(FileExists(other.GetPath()));
}

TEST_F(FileLists, KeptFilesLeftWhenTheProgramEndsAreDeleted)
{
    const VELMARFILE left = NewTempFile();
    const std::string path = left.GetPath();
    // The statement runs in a child process, so the note is made there and not in the test's own
    // process. A normal exit runs static destructors and exit handlers, which an abort would skip;
    // the parent then sees the result on disk.
    EXPECT_EXIT(
        {
            NoteKeptFile(path.c_str(), 9);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(FileExists(path.c_str()));
}

TEST_F(FileLists, NoGraphicIsAddedOnceTheLastIdIsHeld)
{
    GraphicList list;
    list.Set(0xFFFF, FileAt("/tmp/last"));
    // One past 0xFFFF wraps to 0 in 16 bits. The add is refused with 0 as its result, and no entry
    // is stored under that number.
    EXPECT_EQ(list.AddWithUndo(FileAt("/tmp/more"), nullptr), 0);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_FALSE(list.Exists(0));
}

}  // namespace file_lists_test
