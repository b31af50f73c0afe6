/*
 * Checks a store of texts addressed by tag and number: stepping, saving, appending, duplicating,
 * deleting, comparing and copying. An edit takes a history or null. With a history and an open
 * transaction, a real change leaves an image there and marks the document changed, while saving an
 * equal text does neither. Undo and redo play the images back through a small target that calls
 * the store's operations without undo. A transaction has to be begun before the recorded edits and
 * ended before it is undone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "velmar/db/current_state.h"
#include "velmar/db/text_tag_list.h"
#include "velmar/db/undo_apply_target.h"
#include "velmar/db/undo_transaction_list.h"
#include "manager_test_support.h"

namespace text_records_test {

namespace {

class TextRecords : public CurrentDocumentTest {
protected:
    // Closes a transaction that a test left open, be it on purpose or after a failed ASSERT,
    // before the base class takes down the current document.
    void TearDown() override
    {
        if (history.HoldsOpenTransaction())
            history.End(true);
        CurrentDocumentTest::TearDown();
    }
    // Gives a missing text a visible name, so that it differs from a stored empty text; building a
    // std::string from null would be undefined.
    std::string Text(uint16_t tag, uint16_t number) const
    {
        const char* data = texts.GetData(tag, number);
        return data ? std::string(data) : std::string("<absent>");
    }
    // Images are numbered from 0 in the order the open transaction recorded them. Null means that
    // no transaction is open or that it holds no image at this index, so callers ASSERT on it
    // before reading.
    const TextUndoRecord* OpenTextImage(int32_t index)
    {
        UndoTransaction* open = history.GetOpenTransaction();
        return open && index < open->textImages.GetCount() ? open->textImages.ImageAt(index) : nullptr;
    }

    TextTagList texts;
    UndoTransactionList history;
};

// Re-applies text images to one text store, as a document record does.
class TextTarget : public UndoApplyTarget {
public:
    explicit TextTarget(TextTagList& texts) : texts(texts) {}
    // The tests record text changes only, so null is answer enough for the other kinds of record.
    OtherRecMgr* GetOtherTagManager(int16_t, UndoTransactionList*) override { return nullptr; }
    DetailRecMgr* GetDetailTagManager(uint16_t, UndoTransactionList*) override { return nullptr; }
    EntryRecordList* GetUndoEntryRecordList() override { return nullptr; }
    // Sees to the tag's number list before creating the text, the same order the tests follow when
    // they call CreateNoUndo themselves.
    void CreateTextNoUndo(uint16_t tag, uint16_t number, const Tutorix::CharString& text) override
    {
        texts.GetOrAddNumberList(tag);
        texts.CreateNoUndo(tag, number, text);
    }
    void SaveTextNoUndo(uint16_t tag, uint16_t number, const Tutorix::CharString& text) override
    {
        texts.SaveNoUndo(tag, number, text);
    }
    void DeleteTextNoUndo(uint16_t tag, uint16_t number) override { texts.DeleteNoUndo(tag, number); }

private:
    // Not owned: the store must outlive the target, and undo changes this very store.
    TextTagList& texts;
};

}  // namespace

TEST_F(TextRecords, StepWalksTheNumbersInUse)
{
    // Zero is never a text's number: Step answers it when there is nothing further, and takes it
    // as the place before the first text.
    EXPECT_EQ(texts.Step(kTextTagVerse, 0, true), 0);
    EXPECT_EQ(texts.GetFreeNumber(kTextTagVerse), 1);
    for (uint16_t number : {1, 2, 5})
        ASSERT_TRUE(texts.SaveText(kTextTagVerse, number, "la", nullptr));
    struct Case {
        uint16_t from;
        bool forward;
        uint16_t expected;
    };
    // The starting number need not be in use. From 3 the next text is 5, and from 9 the one before
    // is also 5; stepping past either end gives 0.
    const Case cases[] = {{0, true, 1}, {2, true, 5}, {3, true, 5}, {5, true, 0},
                          {5, false, 2}, {2, false, 1}, {1, false, 0}, {9, false, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(texts.Step(kTextTagVerse, c.from, c.forward), c.expected)
            << "from " << c.from << (c.forward ? " forward" : " backward");
    }
    // The free number is one above the highest in use. Numbers 3 and 4 are unused here, yet the
    // answer is 6.
    EXPECT_EQ(texts.GetFreeNumber(kTextTagVerse), 6);
}

TEST_F(TextRecords, StoringATextAddsTheMissingRowsAndReadsAddNone)
{
    EXPECT_EQ(texts.GetData(kTextTagBlock, 1), nullptr);
    EXPECT_EQ(texts.GetCount(), 0);
    ASSERT_TRUE(texts.SaveText(kTextTagBlock, 1, "hello", nullptr));
    // Rows run without gaps from kTextTagBase, each at its tag's distance from it, so one save
    // under this tag adds the four rows before it as well.
    ASSERT_EQ(texts.GetCount(), 5);
    for (int32_t row = 0; row < 5; ++row)
        EXPECT_EQ(texts[row].tag, kTextTagBase + row);
    EXPECT_EQ(Text(kTextTagBlock, 1), "hello");
    // Row 0 and rows past the last hold nothing and are not added by reads.
    EXPECT_EQ(texts.GetNumberList(kTextTagBase), nullptr);
    EXPECT_FALSE(texts.Exists(kTextTagFileInfo, 1));
    // Deleting from a row that does not exist answers false and, like the reads, adds no row.
    EXPECT_FALSE(texts.DeleteText(kTextTagFileInfo, 1, &history));
    EXPECT_EQ(texts.GetCount(), 5);
}

TEST_F(TextRecords, AppendingASyllablePutsABlankOnlyAfterALetter)
{
    struct Case {
        const char* stored;  // null: no text yet
        const char* syllable;
        const char* expected;
        int32_t firstSyllable;
    };
    // The last figure is the position of the first added syllable in the whole text: "hel-lo" has
    // two, so "you" is the third. A hyphen or blank at the end already parts the syllables, so no
    // blank is added. In the last case the font command is dropped and the doubled caret is stored
    // as one.
    const Case cases[] = {
        {"la", "lo", "la lo", 2},   {"la-", "lo", "la-lo", 2},   {"la ", "lo", "la lo", 2},
        {"", "lo", "lo", 1},        {nullptr, "lo", "lo", 1},    {"hel-lo", "you", "hel-lo you", 3},
        {"a", "^font(Times,12)b^^", "a b^", 2},
    };
    // Each case has a number of its own, so a case with no stored text really starts from a
    // missing one.
    uint16_t number = 1;
    for (const Case& c : cases) {
        if (c.stored)
            texts.SaveText(kTextTagVerse, number, c.stored, nullptr);
        const int32_t size = int32_t(std::strlen(c.syllable));
        EXPECT_EQ(texts.AppendText(kTextTagVerse, number, c.syllable, size, nullptr), c.firstSyllable)
            << c.syllable;
        EXPECT_EQ(Text(kTextTagVerse, number), c.expected);
        ++number;
    }
}

TEST_F(TextRecords, AppendTextReadsNoMoreThanTheGivenSize)
{
    // Bytes without a terminator inside the size are read up to the size only.
    const char unterminated[4] = {'w', 'x', 'y', 'z'};
    EXPECT_EQ(texts.AppendText(kTextTagVerse, 1, unterminated, 4, nullptr), 1);
    EXPECT_EQ(Text(kTextTagVerse, 1), "wxyz");
    texts.AppendText(kTextTagVerse, 2, "abcdef", 3, nullptr);
    EXPECT_EQ(Text(kTextTagVerse, 2), "abc");
    // Size 0 and a null pointer both store an empty text. Text would answer "<absent>" if nothing
    // had been stored.
    texts.AppendText(kTextTagVerse, 3, "abc", 0, nullptr);
    EXPECT_EQ(Text(kTextTagVerse, 3), "");
    texts.AppendText(kTextTagVerse, 4, nullptr, 8, nullptr);
    EXPECT_EQ(Text(kTextTagVerse, 4), "");
}

TEST_F(TextRecords, SavingTheSameTextAgainRecordsNothingAndLeavesTheDocumentClean)
{
    ASSERT_NE(history.Begin(1, 0, nullptr, 0, "first"), 0u);
    texts.SaveText(kTextTagBlock, 3, "same", &history);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
    history.End(false);

    // The first save marked the document changed, so the mark is reset here to show what the
    // second transaction does by itself.
    CurrentDocumentDirtyState = kDocumentUnchanged;
    ASSERT_NE(history.Begin(2, 0, nullptr, 0, "second"), 0u);
    // True means the text is stored as asked, not that something changed; the mark and the count
    // of changes tell the difference.
    EXPECT_TRUE(texts.SaveText(kTextTagBlock, 3, "same", &history));
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
    EXPECT_EQ(history.CountCurrentChanges(), 0);
    EXPECT_TRUE(texts.SaveText(kTextTagBlock, 3, "other", &history));
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
    // The image for "other" is the first in this transaction, which again shows that the equal
    // save before it left none.
    const TextUndoRecord* image = OpenTextImage(0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->kind, kUndoChangeChanged);
    EXPECT_STREQ(image->savedImage.GetText(), "same");
    EXPECT_STREQ(image->newImage.GetText(), "other");
}

// A text handed in from the store itself (the record's own text, or the tail
// of it) or no text at all is stored and recorded as a copy of it would be.
TEST_F(TextRecords, ATextTakenFromTheRecordItselfOrNoneIsStoredAsACopyWouldBe)
{
    texts.SaveText(kTextTagBlock, 4, "abcdef", nullptr);
    // The pointer leads into the very text being replaced. A save that released the old text
    // before reading the new one would read freed memory.
    EXPECT_TRUE(texts.SaveText(kTextTagBlock, 4, texts.GetData(kTextTagBlock, 4), nullptr));
    EXPECT_EQ(Text(kTextTagBlock, 4), "abcdef");

    CurrentDocumentDirtyState = kDocumentUnchanged;
    ASSERT_NE(history.Begin(1, 0, nullptr, 0, "own"), 0u);
    EXPECT_TRUE(texts.SaveText(kTextTagBlock, 4, texts.GetData(kTextTagBlock, 4), &history));
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged) << "the same text changes nothing";
    EXPECT_EQ(history.CountCurrentChanges(), 0);
    // Starts two characters into the stored "abcdef", so "cdef" has to be taken out before the old
    // text goes, and the image must still hold both in full.
    EXPECT_TRUE(texts.SaveText(kTextTagBlock, 4, texts.GetData(kTextTagBlock, 4) + 2, &history));
    EXPECT_EQ(Text(kTextTagBlock, 4), "cdef");
    const TextUndoRecord* tail = OpenTextImage(0);
    ASSERT_NE(tail, nullptr);
    EXPECT_STREQ(tail->savedImage.GetText(), "abcdef");
    EXPECT_STREQ(tail->newImage.GetText(), "cdef");
    // Number 5 is new, so a null text creates an empty one. Its image comes second, after that of
    // the tail, and has an empty saved side.
    EXPECT_TRUE(texts.SaveText(kTextTagBlock, 5, nullptr, &history));
    EXPECT_EQ(Text(kTextTagBlock, 5), "");
    const TextUndoRecord* made = OpenTextImage(1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->kind, kUndoChangeCreated);
    EXPECT_STREQ(made->savedImage.GetText(), "");
    history.End(false);

    // With recording off the store marks the document changed, as before.
    CurrentDocumentDirtyState = kDocumentUnchanged;
    // The recording state is global, so the value found is put back straight after the save;
    // otherwise later tests would run with recording off.
    const int32_t recording = UndoRecordingState;
    UndoRecordingState = kUndoRecordingDisabled;
    EXPECT_TRUE(texts.SaveText(kTextTagBlock, 4, "ghi", &history));
    UndoRecordingState = recording;
    EXPECT_EQ(Text(kTextTagBlock, 4), "ghi");
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
}

TEST_F(TextRecords, EachOperationRecordsItsKindAndUndoTakesItBack)
{
    texts.SaveText(kTextTagVerse, 1, "one", nullptr);
    ASSERT_NE(history.Begin(1, 0, nullptr, 0, "edit"), 0u);
    // Number 1 is in use, so the new text gets 2 and the duplicate of "one" gets 3. Deleting 1 and
    // appending to 2 then leaves "new er" and "one".
    EXPECT_EQ(texts.CreateText("new", kTextTagVerse, &history), 2);
    EXPECT_EQ(texts.DuplicateText(kTextTagVerse, 1, &history), 3);
    EXPECT_TRUE(texts.DeleteText(kTextTagVerse, 1, &history));
    EXPECT_EQ(texts.AppendText(kTextTagVerse, 2, "er", 2, &history), 2);
    EXPECT_EQ(Text(kTextTagVerse, 2), "new er");
    ASSERT_TRUE(history.End(false));

    TextTarget target(texts);
    // Number 2 was both created and appended to in this transaction. It is absent again only if
    // both changes are taken back.
    ASSERT_NE(history.Undo(&target), 0u);
    EXPECT_EQ(Text(kTextTagVerse, 1), "one");
    EXPECT_FALSE(texts.Exists(kTextTagVerse, 2));
    EXPECT_FALSE(texts.Exists(kTextTagVerse, 3));
    ASSERT_NE(history.Redo(&target), 0u);
    EXPECT_FALSE(texts.Exists(kTextTagVerse, 1));
    EXPECT_EQ(Text(kTextTagVerse, 2), "new er");
    // The duplicate comes back with its text although number 1, its source, is gone again after
    // the redo.
    EXPECT_EQ(Text(kTextTagVerse, 3), "one");
}

TEST_F(TextRecords, DuplicatingAMissingTextAnswersZeroAndRecordsNothing)
{
    texts.SaveText(kTextTagVerse, 2, "two", nullptr);
    // Two ways to miss: a tag with texts but no number 7, and a tag under which nothing was
    // stored. Both answer 0, and no transaction is open at this point.
    EXPECT_EQ(texts.DuplicateText(kTextTagVerse, 7, &history), 0);
    EXPECT_EQ(texts.DuplicateText(kTextTagChorus, 1, &history), 0);
    EXPECT_EQ(history.GetCount(), 0);
    // This also shows that the save above, made with a null history, does not mark the document
    // changed.
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
}

TEST_F(TextRecords, TextsEqualComparesNumberZeroOnlyWithZero)
{
    texts.SaveText(kTextTagVerse, 1, "same", nullptr);
    texts.SaveText(kTextTagVerse, 2, "same", nullptr);
    texts.SaveText(kTextTagVerse, 5, "sam", nullptr);
    struct Case {
        uint16_t a;
        uint16_t b;
        bool expected;
    };
    // Zero stands for no text and equals only zero: number 3 is missing, yet it does not equal 0.
    // Numbers 1 and 5 hold "same" and "sam", so a shared beginning is not enough.
    const Case cases[] = {{0, 0, true}, {0, 3, false}, {3, 0, false}, {1, 2, true}, {1, 5, false}, {1, 9, false}};
    for (const Case& c : cases)
        EXPECT_EQ(texts.TextsEqual(kTextTagVerse, c.a, c.b), c.expected) << c.a << " " << c.b;
    EXPECT_TRUE(texts.TextsEqual(kTextTagChorus, 0, 0));
    // Even the same number compared with itself is unequal when no text is stored under it.
    EXPECT_FALSE(texts.TextsEqual(kTextTagChorus, 1, 1));
}

TEST_F(TextRecords, NumbersEndAtTheHighestTextNumber)
{
    ASSERT_NE(texts.GetOrAddNumberList(kTextTagBlock), nullptr);
    EXPECT_EQ(texts.CreateText("a", kTextTagBlock, nullptr), 1);
    // Placing a text straight at the highest number uses up the range without filling it, as the
    // free number is counted from the highest in use.
    EXPECT_TRUE(texts.CreateNoUndo(kTextTagBlock, kLastTextNumber, "last"));
    // Zero means that no number is left, even though those between 1 and the last are unused.
    // Creating and duplicating pass this 0 on and record nothing.
    EXPECT_EQ(texts.GetFreeNumber(kTextTagBlock), 0);
    EXPECT_EQ(texts.CreateText("b", kTextTagBlock, &history), 0);
    EXPECT_EQ(texts.DuplicateText(kTextTagBlock, 1, &history), 0);
    EXPECT_EQ(history.GetCount(), 0);
}

TEST_F(TextRecords, NoUndoOperationsAnswerWhetherTheyChangedSomething)
{
    texts.GetOrAddNumberList(kTextTagSection);
    EXPECT_TRUE(texts.CreateNoUndo(kTextTagSection, 4, "a"));
    // A create does not overwrite: number 4 keeps "a" until the save. A save in turn does not
    // create, so number 5 stays missing.
    EXPECT_FALSE(texts.CreateNoUndo(kTextTagSection, 4, "b"));
    EXPECT_TRUE(texts.SaveNoUndo(kTextTagSection, 4, "c"));
    EXPECT_FALSE(texts.SaveNoUndo(kTextTagSection, 5, "c"));
    EXPECT_EQ(Text(kTextTagSection, 4), "c");
    EXPECT_TRUE(texts.DeleteNoUndo(kTextTagSection, 4));
    EXPECT_FALSE(texts.DeleteNoUndo(kTextTagSection, 4));
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
}

TEST_F(TextRecords, MemoryStatisticsCountRowsAndTexts)
{
    texts.SaveText(kTextTagVerse, 1, "a", nullptr);
    texts.SaveText(kTextTagVerse, 2, "b", nullptr);
    // List 20; row 2000: 20 + 28; row 2001: 20 + 2 x 16 + 28.
    EXPECT_EQ(texts.GetMemorySize(), 20 + 48 + 80);
    // One for the list, two for the rows and four for the two texts.
    EXPECT_EQ(texts.CountObjects(), 1 + 2 + 4);
    EXPECT_EQ(texts.CountRecords(), 2);
    // Only the lower bound is checked, since the spare room depends on how the lists allocate.
    EXPECT_GE(texts.GetUnusedMemory(), 0);
}

TEST_F(TextRecords, CopiesHoldTheirOwnTexts)
{
    texts.SaveText(kTextTagChorus, 1, "original", nullptr);
    TextTagList copy(texts);
    // Changes the copy after it was made; the source still reading "original" shows that the two
    // share no text.
    copy.SaveText(kTextTagChorus, 1, "changed", nullptr);
    EXPECT_EQ(Text(kTextTagChorus, 1), "original");
    EXPECT_STREQ(copy.GetData(kTextTagChorus, 1), "changed");
    TextTagList assigned;
    assigned = copy;
    EXPECT_STREQ(assigned.GetData(kTextTagChorus, 1), "changed");
}

}  // namespace text_records_test
