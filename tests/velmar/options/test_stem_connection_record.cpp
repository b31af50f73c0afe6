// The stem-connection table in its option record: saving the document
// options writes the entries in use, one an incidence, and drops what a
// shorter table no longer holds; loading reads them back, and so does a
// document written to a file and opened again.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "../../velmar/db/fresh_documents.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/options/document_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/util/velmarfile.h"

namespace stem_connection_record_test {

constexpr uint16_t kStemConnectionRecord = 54;

// Every test starts with document 1 freshly opened and the music character options at their
// defaults. The options live in memory outside the document, so TearDown() resets them as well;
// otherwise a table filled by one test would still be there for the next.
class StemConnectionRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        ResetMusicCharOptions();
    }
    void TearDown() override
    {
        ResetMusicCharOptions();
        CloseFreshDocuments({1});
    }

    // Clears the whole table first, so entries from count on are free and nothing of a longer
    // earlier table remains. Entry i then gets font i, character 200 + i and values 10 * i, -7, 3,
    // -i; entry 2 is font 2, character 202, values 20, -7, 3, -2.
    static void Fill(int32_t count)
    {
        StemConnection* table = GetMusicCharsPrefs().stemConnections;
        for (int32_t i = 0; i < kStemConnectionCount; ++i)
            table[i] = StemConnection();
        for (int32_t i = 0; i < count; ++i)
            table[i] = StemConnection{int16_t(i), uint16_t(200 + i), {int16_t(10 * i), -7, 3, int16_t(-i)}};
    }
};

TEST_F(StemConnectionRecord, SavedEntriesComeBackAtTheNextLoad)
{
    Fill(3);
    // Fill() gives entry 0 the value 0 here and the default entry has 768, so an 832 after loading
    // can only come from the record.
    GetMusicCharsPrefs().stemConnections[0].values[0] = 832;
    ASSERT_TRUE(SaveDocumentOptions());
    EXPECT_EQ(CountOtherIncidents(kStemConnectionRecord, kOptionRecordCmper), 3);
    // Without this reset the checks below would pass on the values still in memory, even if
    // loading did nothing.
    ResetMusicCharOptions();
    LoadDocumentOptions();
    const StemConnection* table = GetMusicCharsPrefs().stemConnections;
    EXPECT_EQ(table[0].character, 200);
    EXPECT_EQ(table[0].values[0], 832);
    EXPECT_EQ(table[2].font, 2);
    EXPECT_EQ(table[2].values[3], -2);
    EXPECT_EQ(table[3].character, 0);
}

TEST_F(StemConnectionRecord, ADocumentWithoutTheRecordLoadsTheDefaultEntryZero)
{
    ASSERT_FALSE(OtherRecordExists(kStemConnectionRecord, kOptionRecordCmper, 0));
    // Puts other entries in memory, so the load has to replace them: entry 0 goes from 200 to 192
    // and entry 1 from 201 to 0.
    Fill(3);
    LoadDocumentOptions();
    const StemConnection* table = GetMusicCharsPrefs().stemConnections;
    EXPECT_EQ(table[0].character, 192);
    EXPECT_EQ(table[0].values[0], 768);
    EXPECT_EQ(table[0].values[1], -768);
    EXPECT_EQ(table[1].character, 0);
}

TEST_F(StemConnectionRecord, AShorterTableDropsTheIncidencesItNoLongerHolds)
{
    Fill(5);
    ASSERT_TRUE(SaveDocumentOptions());
    Fill(2);
    ASSERT_TRUE(SaveDocumentOptions());
    EXPECT_EQ(CountOtherIncidents(kStemConnectionRecord, kOptionRecordCmper), 2);
    Fill(0);
    ASSERT_TRUE(SaveDocumentOptions());
    // An empty table still writes incidence 0. That keeps it apart from a document without the
    // record, which would get the default entry with character 192 at the next load.
    EXPECT_EQ(CountOtherIncidents(kStemConnectionRecord, kOptionRecordCmper), 1) << "one free entry";
    EXPECT_FALSE(OtherRecordExists(kStemConnectionRecord, kOptionRecordCmper, 1));
    Fill(4);
    LoadDocumentOptions();
    EXPECT_EQ(GetMusicCharsPrefs().stemConnections[0].character, 0) << "the emptied table stays empty";
}

TEST_F(StemConnectionRecord, ADocumentSavedAndOpenedAgainKeepsTheTable)
{
    Fill(2);
    GetMusicCharsPrefs().stemConnections[0].values[0] = 900;
    ASSERT_TRUE(SaveDocumentOptions());
    const std::string path = (std::filesystem::current_path() / "stem_connection_record.stv").string();
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "stem connections"), 0);
    ResetMusicCharOptions();
    ASSERT_EQ(GetMusicCharsPrefs().stemConnections[0].character, kDefaultStemConnection.character);
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    // There is no LoadDocumentOptions() call after this, so opening the document has to read the
    // options itself.
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    const StemConnection* table = GetMusicCharsPrefs().stemConnections;
    EXPECT_EQ(table[0].character, 200);
    EXPECT_EQ(table[0].values[0], 900);
    EXPECT_EQ(table[1].character, 201);
    EXPECT_EQ(table[2].character, 0);
    std::remove(path.c_str());
}

}  // namespace stem_connection_record_test
