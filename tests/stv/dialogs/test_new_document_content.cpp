// A new document: one staff, one measure, one system, one page, the layer
// setting and the default custom lines, and nothing marked changed.
#include "stv/dialogs/new_document_content.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "stv/dialogs/layer_setting_record.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/options/document_options.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docfile/document_open.h"
#include "velmar/options/chord_options.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/smart_shape_draw_options.h"
#include "velmar/util/velmarfile.h"

namespace new_document_content_test {

namespace {

using NewDocumentContent = RecordAccessDocument;

TEST_F(NewDocumentContent, OneStaffOneMeasureOneSystemOnePageAndClean)
{
    CurrentDocumentDirtyState = kDocumentChanged;
    InitNewDocumentContent();

    IULIST score(kScoreIUList);
    EXPECT_EQ(score.CountSlots(), 1);
    EXPECT_EQ(score.GetInstFromSlot(1), 1);
    EXPECT_EQ(GetMeasureCount(), 1);
    uint16_t last = 0;
    ASSERT_TRUE(GetLastOtherCmper(kPageSpecTag, &last));
    EXPECT_EQ(last, 1);
    ASSERT_TRUE(GetLastOtherCmper(kStaffSystemSpecTag, &last));
    EXPECT_EQ(last, 1);
    PageSpec page;
    ASSERT_TRUE(page.Load(1));
    ERECT size;
    size.left = size.bottom = 0;
    page.GetPageSize(&size);
    EXPECT_EQ(size.top, 3168) << "a portrait Letter page";
    EXPECT_EQ(size.right, 2448);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);

    int16_t value = 0;
    int16_t layer = 0;
    GetDocumentLayerSetting(&value, &layer);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(layer, -1) << "all layers";
    // The options are stored: the view-independent records exist.
    EXPECT_TRUE(OtherRecordExists(kDefaultFontsTag, kOptionRecordCmper, 0));
}

TEST_F(NewDocumentContent, TheDefaultCustomLinesAreMadeOnce)
{
    InitNewDocumentContent();
    ASSERT_TRUE(CustomLineExists(1));
    ASSERT_TRUE(CustomLineExists(2));
    CustomLine wavy(1);
    EXPECT_EQ(wavy.GetCharacter().baselineAdjust, -88);
    CustomLine solid(2);
    EXPECT_EQ(solid.GetSolidWidth(), 224);

    // A second run finds line 1 and changes nothing.
    CustomLine changed(2);
    changed.SetSolid(300);
    changed.Save(2);
    CreateDefaultCustomLines();
    EXPECT_EQ(CustomLine(2).GetSolidWidth(), 300);
    uint16_t id = 0;
    int32_t lines = 0;
    while (FindCustomLine(&id))
        ++lines;
    EXPECT_EQ(lines, 2);
}

}  // namespace

namespace {

// Every option record of the current document by (tag, cmper, incidence).
using OptionRecordSet = std::map<std::tuple<uint16_t, uint16_t, int16_t>, std::vector<int16_t>>;

OptionRecordSet CollectOptionRecords()
{
    OptionRecordSet out;
    const auto collect = [&out](uint16_t tag, uint16_t cmper) {
        for (int16_t incidence = 0;; ++incidence) {
            int16_t w[6] = {};
            if (!LoadOtherRecord(tag, cmper, incidence, w, nullptr))
                break;
            out[{tag, cmper, incidence}] = std::vector<int16_t>(w, w + 6);
        }
    };
    for (uint16_t tag = 15; tag <= 113; ++tag)
        collect(tag, kOptionRecordCmper);
    for (uint16_t cmper = 9; cmper <= 12; ++cmper)
        collect(141, cmper);
    collect(156, 1);
    collect(156, 2);
    collect(kPartViewSettingsTag, kOptionRecordCmper);
    return out;
}

struct OptionValues {
    int16_t wordExtLength;  // an i16
    bool showBendLabels;     // a flag
    uint16_t trill;          // a character
    int32_t dashLength;      // an i32 pair
    float chordPercent;      // a float
    bool operator==(const OptionValues&) const = default;
};

OptionValues CurrentOptionValues()
{
    return OptionValues{WordExtMinLength, ShowBendLabels, TrillSymbol, SmartShapeDashLength, GetChordPercent()};
}

class NewDocumentRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memcpy(savedFonts, DefaultFonts, sizeof savedFonts);
        keptUndoState = UndoRecordingState;
        char folderTemplate[] = "/tmp/new_document_XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
    }
    void TearDown() override
    {
        for (const int32_t document : opened)
            CloseDocument(int16_t(document));
        UndoRecordingState = keptUndoState;
        ResetSmartShapeDrawOptions();
        ResetChordOptions();
        std::memcpy(DefaultFonts, savedFonts, sizeof savedFonts);
        std::remove((folder + "/new.stv").c_str());
        rmdir(folder.c_str());
    }
    int32_t NewCurrentDocument()
    {
        const int32_t document = NewDocument();
        if (document > 0)
            opened.push_back(document);
        return document;
    }

    FONTSPEC savedFonts[kDefaultFontCount];
    int32_t keptUndoState = 0;
    std::string folder;
    std::vector<int32_t> opened;
};

TEST_F(NewDocumentRoundTrip, OptionEditsOfEveryStorageFormSurviveASaveAndAReopen)
{
    ASSERT_GT(NewCurrentDocument(), 0);
    InitNewDocumentContent();

    // One option of each storage form, changed as option pages change them.
    SaveDocumentOptions();
    constexpr int32_t kOptionEditUndoId = 64817;
    StartUndoEdit(kOptionEditUndoId, 1, 0, nullptr, 0, nullptr);
    WordExtMinLength = 50;
    ShowBendLabels = false;
    TrillSymbol = 300;
    SmartShapeDashLength = 0x12345;
    SetChordPercent(123.45f);
    SaveDocumentOptions();
    EndUndoEdit(0, 0);
    const OptionValues edited = CurrentOptionValues();
    EXPECT_EQ(edited.dashLength, 0x12345);
    const OptionRecordSet before = CollectOptionRecords();
    EXPECT_FALSE(before.empty());

    const std::string path = folder + "/new.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "new document"), 0);

    // Another document's defaults in between, then the file opened again.
    ASSERT_GT(NewCurrentDocument(), 0);
    LoadDocumentOptions();
    EXPECT_EQ(WordExtMinLength, 38);
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, true), 0);
    EXPECT_TRUE(CurrentOptionValues() == edited);
    const OptionRecordSet after = CollectOptionRecords();
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [key, words] : before) {
        const auto found = after.find(key);
        ASSERT_NE(found, after.end()) << std::get<0>(key) << ":" << std::get<2>(key);
        EXPECT_EQ(found->second, words) << "record " << std::get<0>(key) << " cmper " << std::get<1>(key)
                                        << " incidence " << std::get<2>(key);
    }
    IULIST score(kScoreIUList);
    EXPECT_EQ(score.CountSlots(), 1);
    EXPECT_EQ(GetMeasureCount(), 1);
}

}  // namespace

}  // namespace new_document_content_test
