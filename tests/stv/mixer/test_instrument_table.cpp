// The instrument table: the document's instruments sorted by name with a
// hidden names combo behind two fixed items, kept in step with the records
// as instruments are created, renamed and deleted.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../velmar/db/undo_edit_document.h"
#include "stv/mixer/instrument_table.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/output_channel.h"
#include "win32/winuser.h"

namespace instrument_table_test {

// Fixture that puts a hidden parent window and at most one instrument table on top of the undo
// document set up by the base class. The document outlives the table, so a test can destroy a
// table and build another over the same records.
class InstrumentTables : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        parent = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
    }
    void TearDown() override
    {
        // The pointer is null when a test has not built a table or has already removed its own.
        // The table goes before the window it was created with, and the document goes last.
        if (table) {
            table->Destroy();
            delete table;
        }
        DestroyWindow(parent);
        UndoEditDocument::TearDown();
    }
    void Build()
    {
        table = InstrumentTable::Create(parent, 901);
        ASSERT_NE(table, nullptr);
    }
    // The zeroed buffer makes the result an empty string if GetName writes nothing.
    std::string NameAt(int32_t index) const
    {
        char name[kInstrumentNameBytes] = {};
        table->GetName(index, name);
        return name;
    }
    static std::string ComboItem(HWND combo, int32_t item)
    {
        char text[64] = {};
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(item), reinterpret_cast<LPARAM>(text));
        return text;
    }
    // Reads the name from the document rather than from the table. Records are keyed by instrument
    // number plus one, so instrument 0 is stored under 1.
    static std::string StoredName(int16_t instrument)
    {
        char name[kInstrumentNameBytes] = {};
        LoadOtherString(kInstPlayNameTag, uint16_t(instrument + 1), 0, name, sizeof name, nullptr);
        return name;
    }

    HWND parent = nullptr;
    // Owned by the fixture; a test that deletes it must set it back to null before TearDown runs
    // or Build is called again.
    InstrumentTable* table = nullptr;
};

TEST_F(InstrumentTables, ADocumentWithoutInstrumentsGivesAnEmptyTableWithTheTwoFixedItems)
{
    Build();
    EXPECT_EQ(table->Count(), 0);
    EXPECT_EQ(table->CountRows(), 0);
    ASSERT_NE(table->GetCombo(), nullptr);
    EXPECT_EQ(SendMessageA(table->GetCombo(), CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(ComboItem(table->GetCombo(), 0), "New Instrument...");
    EXPECT_EQ(ComboItem(table->GetCombo(), 1), "(no instrument)");
    // Both start at 5 so that the checks prove RowToItem writes its outputs even when the row does
    // not exist.
    int32_t index = 5;
    int32_t line = 5;
    table->RowToItem(0, &index, &line);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(line, 0);
}

TEST_F(InstrumentTables, NamesAreSortedWithoutRegardToCaseAndACaseTwinIsRefused)
{
    Build();
    PatchSpec patch;
    // AddNamed returns the sorted place at the moment of insertion: "Alto" takes 0 and pushes
    // "trumpet" to 1, then "Bass" takes 1 and pushes it to 2. A name differing only in case gives
    // -1.
    EXPECT_EQ(table->AddNamed("trumpet", 1, patch), 0);
    EXPECT_EQ(table->AddNamed("Alto", 2, patch), 0);
    EXPECT_EQ(table->AddNamed("Bass", 3, patch), 1);
    EXPECT_EQ(table->AddNamed("BASS", 4, patch), -1);
    ASSERT_EQ(table->Count(), 3);
    EXPECT_EQ(NameAt(0), "Alto");
    EXPECT_EQ(NameAt(2), "trumpet");
    EXPECT_EQ(table->GetId(0), 1) << "numbers are given in order of creation";
    EXPECT_EQ(StoredName(1), "Alto");
    OUTPUTCHANNEL record;
    // "Bass" was created third, so its number is 2 and its record key 3; the channel 3 is the one
    // passed to AddNamed.
    ASSERT_TRUE(LoadInstPlayRecord(&record, 3));
    EXPECT_EQ(record.channel, 3);
    // A new table reads the same order back from the records.
    table->Destroy();
    delete table;
    table = nullptr;
    Build();
    ASSERT_EQ(table->Count(), 3);
    EXPECT_EQ(NameAt(1), "Bass");
}

TEST_F(InstrumentTables, RenamingMovesTheElementToItsSortedPlace)
{
    // The place is counted with the renamed element taken out of P, R, T. P renamed to S gives R,
    // S, T and place 1, not the 2 it would have while P still stood in front.
    const struct {
        int32_t index;
        const char* name;
        int32_t place;
    } cases[] = {{1, "S", 1}, {0, "S", 1}, {0, "Z", 2}};
    for (const auto& c : cases) {
        Build();
        PatchSpec patch;
        ASSERT_EQ(table->AddNamed("P", 0, patch), 0);
        ASSERT_EQ(table->AddNamed("R", 0, patch), 1);
        ASSERT_EQ(table->AddNamed("T", 0, patch), 2);
        // The number must travel with the element, because the stored records are found by it.
        const int16_t number = table->GetId(c.index);
        EXPECT_EQ(table->Rename(c.index, c.name), c.place) << c.index << c.name;
        EXPECT_EQ(NameAt(c.place), c.name);
        EXPECT_EQ(table->GetId(c.place), number);
        EXPECT_EQ(StoredName(number), c.name);
        // The others move down after each deletion, so index 0 is deleted three times. This also
        // empties the document for the next case, whose table would otherwise read the old names
        // back.
        for (int32_t k = 0; k < 3; ++k)
            table->Delete(0);
        EXPECT_EQ(table->Count(), 0);
        table->Destroy();
        delete table;
        table = nullptr;
    }
}

TEST_F(InstrumentTables, AllNumbersInUseRefuseANewInstrumentAndWriteNothing)
{
    // Fills numbers 0 to 127, stored under keys 1 to 128, before the table is built, so that it
    // finds them all on loading.
    for (int16_t number = 0; number < 128; ++number) {
        char name[kInstrumentNameBytes] = {};
        std::snprintf(name, sizeof name, "I%03d", number);
        SaveOtherArrayData(kInstPlayNameTag, uint16_t(number + 1), 0, name, int32_t(std::strlen(name)) + 1, true);
    }
    Build();
    EXPECT_EQ(table->Count(), 128);
    const uint32_t before = GetLastUndoTransactionNumber();
    PatchSpec patch;
    // -2 means no free number, as distinct from -1 for a name already taken. An unchanged
    // transaction number and no record under key 129 show that the refusal left the document
    // alone.
    EXPECT_EQ(table->AddNamed("Extra", 0, patch), -2);
    EXPECT_EQ(table->AddDefault(-1), -2);
    EXPECT_EQ(GetLastUndoTransactionNumber(), before);
    EXPECT_FALSE(LoadOtherRecord(kInstPlayNameTag, 129, 0, nullptr, nullptr));
}

TEST_F(InstrumentTables, DefaultNamesStandInForEmptyOnesAndAPreferredNumberInUseIsPassedOver)
{
    // Key 6 holds only a terminator, so instrument 5 exists but has no name and is shown as
    // "Instrument 6", its number plus one.
    const char empty[1] = {0};
    SaveOtherArrayData(kInstPlayNameTag, 6, 0, empty, 1, true);
    char name[kInstrumentNameBytes] = {};
    GetInstrumentName(5, name, sizeof name);
    EXPECT_STREQ(name, "Instrument 6");
    Build();
    EXPECT_EQ(NameAt(0), "Instrument 6");
    const int32_t index = table->AddDefault(5);
    ASSERT_GE(index, 0);
    EXPECT_EQ(table->GetId(index), 0) << "the first free number instead of 5";
    EXPECT_EQ(NameAt(index), "Instrument 1");
}

TEST_F(InstrumentTables, ExpandedInstrumentsAddTheirFurtherUsersAsRows)
{
    Build();
    PatchSpec patch;
    table->AddNamed("A", 0, patch);
    table->AddNamed("B", 0, patch);
    table->AddNamed("C", 0, patch);
    // A has three users and is expanded, so it fills rows 0 to 2; B has two but stays collapsed on
    // row 3; C follows on row 4, making five rows.
    table->SetUsers(0, 3);
    table->SetExpanded(0, true);
    table->SetUsers(1, 2);
    EXPECT_EQ(table->CountRows(), 5);
    EXPECT_EQ(table->FirstRowOf(1), 3);
    EXPECT_EQ(table->FirstRowOf(2), 4);
    const struct {
        int32_t row, index, line;
    } cases[] = {{0, 0, 0}, {2, 0, 2}, {3, 1, 0}, {4, 2, 0}, {5, -1, 0}};
    for (const auto& c : cases) {
        int32_t index = 9;
        int32_t line = 9;
        table->RowToItem(c.row, &index, &line);
        EXPECT_EQ(index, c.index) << c.row;
        EXPECT_EQ(line, c.line) << c.row;
    }
    // An index out of range yields false or 0. Since 0 is also a valid instrument number, GetId
    // alone cannot tell a caller that the index was bad.
    EXPECT_FALSE(table->IsExpanded(7));
    EXPECT_EQ(table->GetUsers(7), 0);
    EXPECT_EQ(table->GetId(7), 0);
}

}  // namespace instrument_table_test
