// The upgrade rows whose steps work on the option globals: after the last of
// them the globals are what the records they leave load, and what the steps
// set is stored in those records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docload/document_upgrade.h"
#include "velmar/options/chord_options.h"
#include "velmar/options/document_options.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/options/smart_shape_line_styles.h"
#include "velmar/util/velmarfile.h"
#include "document_fixture.h"

namespace upgrade_option_rows_test {

// Record 58 holds the rests' shifts and the ledger width (word 5), which is
// also the chord alignment.
constexpr uint16_t kRestShiftTag = 58;

struct OptionGlobals {
    EntryDrawOptions entryDraw;
    int16_t chordAlignment;
    int16_t glissandoLine;
    int16_t tabSlideLine;
    int16_t customLine;

    static OptionGlobals Now()
    {
        return OptionGlobals{DocEntryDrawOptions, defChordAlignment, GlissandoLineStyle, TabSlideLineStyle,
                             CustomLineLineStyle};
    }
};

void ExpectSame(const OptionGlobals& held, const OptionGlobals& loaded)
{
    EXPECT_EQ(held.entryDraw.ledgerLineWidth, loaded.entryDraw.ledgerLineWidth);
    EXPECT_EQ(held.entryDraw.drop8thRest, loaded.entryDraw.drop8thRest);
    EXPECT_EQ(held.entryDraw.slashGraceNotes, loaded.entryDraw.slashGraceNotes);
    EXPECT_EQ(0, std::memcmp(&held.entryDraw, &loaded.entryDraw, sizeof held.entryDraw));
    EXPECT_EQ(held.chordAlignment, loaded.chordAlignment);
    EXPECT_EQ(held.glissandoLine, loaded.glissandoLine);
    EXPECT_EQ(held.tabSlideLine, loaded.tabSlideLine);
    EXPECT_EQ(held.customLine, loaded.customLine);
}

class UpgradeOptionRows : public document_fixture::ReadIntoDocumentTest {
protected:
    // A file of the current layout whose data was last saved by an old
    // release: only the rows that follow the saved data run, among them the
    // font rows on the option globals, and none before them stores options.
    int32_t UpgradeSavedBy(uint32_t savedData)
    {
        DocumentFileHeader header;
        header.stamps[1].fileVersion = kCurrentFileVersion;
        header.stamps[1].versionWord = savedData;
        header.stamps[1].applicationVersion = kCurrentFileVersion;
        std::memcpy(header.stamps[1].applicationCode, "STV", 3);
        std::memcpy(header.stamps[0].platformCode, "WIN", 3);
        std::memcpy(header.stamps[1].platformCode, "WIN", 3);
        return UpgradeDocument(nullptr, file, &header, 2, 0, "saved by an old release", false, false, false);
    }
    int32_t UpgradeFrom(uint32_t fileVersion)
    {
        DocumentFileHeader header;
        header.stamps[1].fileVersion = fileVersion;
        header.stamps[1].versionWord = fileVersion;
        header.stamps[1].applicationVersion = fileVersion;
        std::memcpy(header.stamps[1].applicationCode, "STV", 3);
        std::memcpy(header.stamps[0].platformCode, "WIN", 3);
        std::memcpy(header.stamps[1].platformCode, "WIN", 3);
        return UpgradeDocument(nullptr, file, &header, 2, 0, "an older release", false, false, false);
    }
    int32_t UpgradeWithoutHeader()
    {
        return UpgradeDocument(nullptr, file, nullptr, 2, 0, "an early release", false, false, false);
    }

    VELMARFILE file{"C:\\scores\\options.stv"};
};

TEST_F(UpgradeOptionRows, ARecordTheFirstStoreMakesIsLoadedBeforeTheNextStep)
{
    // Without record 58 the ledger width loads as the program's default; the
    // first store makes the record from its own defaults, whose word 5 is
    // another value, and the steps after it must see what that record loads.
    LoadDocumentOptions();
    ASSERT_FALSE(OtherRecordExists(kRestShiftTag, kOptionRecordCmper, 0));
    const int16_t defaultWidth = DocEntryDrawOptions.ledgerLineWidth;

    ASSERT_EQ(UpgradeSavedBy(0x03000000), 0);

    int16_t words[6] = {};
    ASSERT_TRUE(LoadOtherRecord(kRestShiftTag, kOptionRecordCmper, 0, words, nullptr));
    ASSERT_NE(words[5], defaultWidth) << "the record's own default differs from the global's";
    const OptionGlobals held = OptionGlobals::Now();
    EXPECT_EQ(held.entryDraw.ledgerLineWidth, words[5]);
    EXPECT_EQ(held.chordAlignment, words[5]);
    LoadDocumentOptions();
    ExpectSame(held, OptionGlobals::Now());
}

TEST_F(UpgradeOptionRows, WhatTheLastStepsSetIsStoredAndLoadsBackTheSame)
{
    // The oldest documents run every font row; the line rows name new custom
    // lines in the option globals, which must reach record 106.
    ASSERT_EQ(UpgradeWithoutHeader(), 0);

    const OptionGlobals held = OptionGlobals::Now();
    EXPECT_EQ(held.glissandoLine, 1);
    EXPECT_EQ(held.tabSlideLine, 2);
    EXPECT_GT(held.customLine, 2);
    int16_t words[6] = {};
    ASSERT_TRUE(LoadOtherRecord(kDefaultLineStylesTag, kOptionRecordCmper, 0, words, nullptr));
    EXPECT_EQ(words[0], held.glissandoLine);
    EXPECT_EQ(words[1], held.tabSlideLine);
    EXPECT_EQ(words[3], held.customLine);
    LoadDocumentOptions();
    ExpectSame(held, OptionGlobals::Now());
}

TEST_F(UpgradeOptionRows, AnotherStoreAfterTheUpgradeChangesNoOptionRecord)
{
    ASSERT_EQ(UpgradeWithoutHeader(), 0);
    int16_t before[6] = {};
    const bool lines = LoadOtherRecord(kDefaultLineStylesTag, kOptionRecordCmper, 0, before, nullptr);
    int16_t restsBefore[6] = {};
    const bool rests = LoadOtherRecord(kRestShiftTag, kOptionRecordCmper, 0, restsBefore, nullptr);

    SaveDocumentOptions();

    int16_t after[6] = {};
    EXPECT_EQ(LoadOtherRecord(kDefaultLineStylesTag, kOptionRecordCmper, 0, after, nullptr), lines);
    EXPECT_EQ(0, std::memcmp(before, after, sizeof before));
    int16_t restsAfter[6] = {};
    EXPECT_EQ(LoadOtherRecord(kRestShiftTag, kOptionRecordCmper, 0, restsAfter, nullptr), rests);
    EXPECT_EQ(0, std::memcmp(restsBefore, restsAfter, sizeof restsBefore));
}

// Every incidence of every word option record (tags 15 to 113).
std::vector<int16_t> OptionRecordWords()
{
    std::vector<int16_t> all;
    for (uint16_t tag = 15; tag <= 113; ++tag) {
        const int16_t count = CountOtherIncidents(tag, kOptionRecordCmper);
        all.push_back(int16_t(tag));
        all.push_back(count);
        for (int16_t incidence = 0; incidence < count; ++incidence) {
            int16_t words[6] = {};
            LoadOtherRecord(tag, kOptionRecordCmper, incidence, words, nullptr);
            all.insert(all.end(), words, words + 6);
        }
    }
    return all;
}

TEST_F(UpgradeOptionRows, TheGlobalsAndRecordsAnUpgradeLeavesStoreAndLoadBackUnchanged)
{
    // Files old enough for the scratch staff row, which stores the options
    // before the rows that edit option records directly, and then the font
    // and line rows on the globals: what those rows leave is what a store
    // and a load of their globals give.
    struct Case {
        const char* what;
        uint32_t fileVersion;
    };
    const Case cases[] = {{"before every layout change", 0},
                          {"with the scratch staff row and the font rows", 0x0400020A},
                          {"with the scratch staff row and the font encoding row", 0x07010000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearCurrentDocumentRecords();
        LoadDocumentOptions();
        ASSERT_EQ(c.fileVersion == 0 ? UpgradeWithoutHeader() : UpgradeFrom(c.fileVersion), 0);
        const OptionGlobals held = OptionGlobals::Now();
        const std::vector<int16_t> records = OptionRecordWords();

        SaveDocumentOptions();
        EXPECT_EQ(records, OptionRecordWords());
        LoadDocumentOptions();
        ExpectSame(held, OptionGlobals::Now());
        SaveDocumentOptions();
        EXPECT_EQ(records, OptionRecordWords());
    }
}

}  // namespace upgrade_option_rows_test
