/*
 * Checks the performance records attached to entries: a record belongs to a note by its id and
 * sits at an incident, its position among the entry's records. The tests first save records into
 * the document, then look them up, replace and delete them, and walk them by entry or through the
 * whole document.
 */
#include <gtest/gtest.h>

#include "../db/record_access_document.h"
#include "velmar/entry/performance_data.h"

namespace performance_data_test {

class PerformanceDataRecords : public RecordAccessDocument {
protected:
    static PerformanceData Record(int16_t noteId, int16_t start, int16_t end)
    {
        PerformanceData data;
        data.noteId = noteId;
        data.startOffset = start;
        data.endOffset = end;
        data.keyOffset = 2;
        data.velocityOffset = -10;
        return data;
    }
};

TEST_F(PerformanceDataRecords, NotesFindTheirRecordsByNoteId)
{
    // Wider than 16 bits: cut to its low word this would be entry 2.
    const int32_t entry = 0x10002;
    PerformanceData first = Record(3, 30, -30);
    PerformanceData second = Record(5, -4, 8);
    // Saving as a new incident returns the place the record got, counted from 0.
    EXPECT_EQ(SavePerformanceData(&first, entry, kPerformanceDataNewIncident), 0);
    EXPECT_EQ(SavePerformanceData(&second, entry, kPerformanceDataNewIncident), 1);
    EXPECT_TRUE(EntryHasPerformanceData(entry));
    EXPECT_FALSE(EntryHasPerformanceData(entry + 1));

    PerformanceData found;
    // Init finds the record by note id, whatever its incident.
    found.Init(entry, 5);
    EXPECT_EQ(found.startOffset, -4);
    EXPECT_EQ(found.endOffset, 8);
    EXPECT_EQ(found.keyOffset, 2);
    EXPECT_EQ(found.velocityOffset, -10);
    EXPECT_EQ(FindNotePerformanceData(&found, entry, 3), 0);
    EXPECT_EQ(found.startOffset, 30);
    EXPECT_LT(FindNotePerformanceData(&found, entry, 4), 0);
    EXPECT_TRUE(NoteHasPerformanceData(entry, 3));
    EXPECT_FALSE(NoteHasPerformanceData(entry, 4));

    // Saved over an incident.
    second.endOffset = 99;
    EXPECT_EQ(SavePerformanceData(&second, entry, 1), 1);
    ASSERT_TRUE(LoadPerformanceData(&found, entry, 1));
    EXPECT_EQ(found.endOffset, 99);

    EXPECT_TRUE(DeletePerformanceData(entry, 0));
    EXPECT_FALSE(DeletePerformanceData(entry, -1));
    EXPECT_TRUE(PerformanceDataExists(entry, 0));  // the second moved down
    EXPECT_FALSE(PerformanceDataExists(entry, 1));
    DeletePerformanceDataAll(entry);
    EXPECT_FALSE(EntryHasPerformanceData(entry));
}

TEST_F(PerformanceDataRecords, TheIncidentCounterEndsAtMinusOne)
{
    const int32_t entry = 7;
    for (int16_t note = 1; note <= 3; ++note) {
        PerformanceData data = Record(note, 0, 0);
        ASSERT_GE(SavePerformanceData(&data, entry, kPerformanceDataNewIncident), 0);
    }
    // Starting at -1 makes the first step land on 0. The call that finds no further record puts -1
    // back, so the counter is ready for another walk.
    int16_t counter = -1;
    int visited = 0;
    while (NextPerformanceDataInci(entry, &counter))
        ++visited;
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(counter, -1);

    counter = 2;
    EXPECT_FALSE(NextPerformanceDataInci(entry, &counter));
    EXPECT_EQ(counter, -1);
    counter = 1;
    EXPECT_TRUE(NextPerformanceDataInci(entry, &counter));
    EXPECT_EQ(counter, 2);
}

TEST_F(PerformanceDataRecords, TheDocumentWalkVisitsEveryRecordInOrder)
{
    // Saved out of order, yet the walk below runs by rising entry number, then by incident.
    for (int32_t entry : {9, 0x20001, 4}) {
        PerformanceData data = Record(1, 0, 0);
        ASSERT_GE(SavePerformanceData(&data, entry, kPerformanceDataNewIncident), 0);
    }
    PerformanceData extra = Record(2, 0, 0);
    ASSERT_EQ(SavePerformanceData(&extra, 9, kPerformanceDataNewIncident), 1);

    // Entry 0 with incident -1 lies before the first record, and each call moves on from the pair
    // the last one left.
    int32_t entry = 0;
    int16_t incident = -1;
    std::vector<std::pair<int32_t, int16_t>> seen;
    while (FindPerformanceData(&entry, &incident))
        seen.emplace_back(entry, incident);
    const std::vector<std::pair<int32_t, int16_t>> expected = {{4, 0}, {9, 0}, {9, 1}, {0x20001, 0}};
    EXPECT_EQ(seen, expected);
}

}  // namespace performance_data_test
