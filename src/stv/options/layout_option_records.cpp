/*
 * Moves the page formats of score and parts, the measure spacing and a few staff and
 * time-signature options between the document's option records and the global values. A load
 * resets everything to defaults and then overwrites what the records supply, so a missing record
 * mostly leaves defaults standing. A save reads each six-word record first and changes only some
 * of its words, because other option groups keep values in the same records. The record and word
 * numbers of loading and saving mirror each other and must be changed together.
 */
#include "stv/options/layout_option_records.h"

#include <cstring>

#include "stv/options/document_options.h"
#include "stv/options/page_format.h"
#include "stv/options/time_sig_options.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/record_array_storage.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/meas_spacing_opts.h"

namespace {

constexpr int kWords = 6;
constexpr uint16_t kPartsPageFormatTag = 91;
constexpr int32_t kPartsStoredBytes = 100;
constexpr int32_t kPartsStoredWords = kPartsStoredBytes / 2;
constexpr int32_t kPartsBlockWords = 53;
constexpr int16_t kDefaultSystemPercent = 100;
constexpr int16_t kDefaultStaffHeight = 1536;

// Block words 28 to 39 of the parts' format when its record is missing, and
// the repair of words 41 to 44.
constexpr int16_t kPartsMissingWords[12] = {2, 0, -216, 1, 0, -240, 0, 1, 0, 0, 4, 0};
constexpr int16_t kPartsRepairWords[4] = {1, 200, 1, 1};

// Reads incidence `incidence` of option record `tag`; false (words untouched)
// when the record is missing. Reading makes no manager.
bool LoadWords(uint16_t tag, int16_t incidence, int16_t words[kWords])
{
    OtherRecClassicMgr* mgr = GetDocumentList().FindOtherClassicMgr(int16_t(tag));
    OTHERBLOCK block{};
    if (!mgr || !mgr->Load(kOptionRecordCmper, 0, incidence, &block, nullptr))
        return false;
    std::memcpy(words, &block, sizeof(block));
    return true;
}

// Rewrites the words `change` sets in incidence `incidence` of option record
// `tag`, keeping the words of the other option groups.
template <typename Change>
void SaveWords(uint16_t tag, int16_t incidence, Change change)
{
    // Starts as zeros, so a record that does not exist yet is saved with 0 in the words that
    // `change` leaves alone.
    int16_t words[kWords] = {};
    LoadWords(tag, incidence, words);
    change(words);
    SaveOtherRecord(tag, kOptionRecordCmper, incidence, words);
}

int32_t Join(int16_t high, int16_t low)
{
    // The low word goes through uint16_t so that its sign does not spread into the high word.
    // 40000 is kept as high 0 and low -25536, and joins back to 40000.
    return int32_t((uint32_t(uint16_t(high)) << 16) | uint16_t(low));
}

int16_t High(int32_t value)
{
    return int16_t(uint32_t(value) >> 16);
}

int16_t Low(int32_t value)
{
    return int16_t(uint32_t(value) & 0xFFFF);
}

int16_t* BlockWords(PartsPAGEFORMAT& parts)
{
    static_assert(sizeof(PartsPAGEFORMAT) == kPartsBlockWords * 2);
    return reinterpret_cast<int16_t*>(&parts);
}

void LoadScorePageFormat()
{
    PAGEFORMAT& f = ScorePageFormat;
    int16_t w[kWords];
    if (LoadWords(15, 0, w)) {
        f.SystemValueE = w[4];
        f.FirstSystemValueE = w[5];
    }
    if (LoadWords(16, 0, w)) {
        f.FacingTopMargin = w[0];
        f.FacingLeftMargin = w[1];
        f.FacingBottomMargin = w[2];
        f.FacingRightMargin = w[3];
        f.UseFacingMargins = w[4];
        f.FirstPageTopMargin = w[5];
    }
    if (LoadWords(17, 0, w)) {
        f.FirstSystemValueA = w[0];
        f.FirstSystemValueB = w[1];
    }
    if (LoadWords(27, 0, w)) {
        f.FirstPageOwnTopMargin = w[4];
        f.FirstSystemOwnValues = w[5];
    }
    if (LoadWords(28, 0, w))
        f.PageHeight = Join(w[0], w[1]);
    if (LoadWords(29, 0, w))
        f.PageWidth = Join(w[2], w[3]);
    if (LoadWords(30, 0, w)) {
        f.TopMargin = w[0];
        f.LeftMargin = w[1];
        f.BottomMargin = w[2];
        f.RightMargin = w[3];
        // Record 30 is read after record 27, so its copy of this value wins when both exist.
        // SaveLayoutOptions writes the same value to both.
        f.FirstPageOwnTopMargin = w[4];
    }
    if (LoadWords(31, 0, w)) {
        f.SystemValueA = w[0];
        f.SystemValueB = w[1];
        // Word 2 holds D and word 3 holds C, in the save as well; reordering them on one side
        // alone would swap the two values.
        f.SystemValueD = w[2];
        f.SystemValueC = w[3];
    }
    if (LoadWords(53, 0, w) && w[2] != 0)
        f.PagePercent = w[2];
    if (LoadWords(90, 0, w) && w[3] != 0)
        f.SystemPercent = w[3];
    if (LoadWords(107, 0, w))
        f.StaffHeight = w[2] != 0 ? w[2] : kDefaultStaffHeight;
}

void LoadPartsPageFormat()
{
    PartsPAGEFORMAT& parts = PartsPageFormat;
    int16_t* block = BlockWords(parts);
    int16_t stored[kPartsStoredWords] = {};
    const int32_t read =
        LoadOtherArrayData(kPartsPageFormatTag, kOptionRecordCmper, 0, stored, kPartsStoredBytes, nullptr);
    if (read > 0) {
        // The record has 50 words and the block 53, as block words 25 to 27 are not in the record.
        // Stored words 0 to 24 keep their place, word 25 goes to block word 28, and words 26 to 49
        // go to block words 29 to 52.
        std::memcpy(block, stored, 25 * sizeof(int16_t));
        block[28] = stored[25];
        std::memcpy(block + 29, stored + 26, 24 * sizeof(int16_t));
    } else {
        // Without a record the parts take over the score's format, so LoadScorePageFormat has to
        // run first.
        parts.format = ScorePageFormat;
        std::memcpy(block + 28, kPartsMissingWords, sizeof(kPartsMissingWords));
    }
    int16_t w[kWords];
    // Word 4 of records 90 and 107 belongs to the parts, beside the score's own word. When the
    // record is missing, && stops before the unset w is read, and the default is taken, as it is
    // for a stored 0.
    block[25] = LoadWords(90, 0, w) && w[4] != 0 ? w[4] : kDefaultSystemPercent;
    block[26] = LoadWords(107, 0, w) && w[4] != 0 ? w[4] : kDefaultStaffHeight;
    block[27] = 0;
    // A 0 in word 42 or 43 replaces all of words 41 to 44 with 1, 200, 1, 1, even where the others
    // held values.
    if (block[42] == 0 || block[43] == 0)
        std::memcpy(block + 41, kPartsRepairWords, sizeof(kPartsRepairWords));
    // Stored word 42, which begins at byte 84, lands in block word 45 (29 + 42 - 26), so a record
    // ending there has nothing for words 45 to 50. A missing record passes this test too.
    if (read <= 84)
        std::memset(block + 45, 0, 6 * sizeof(int16_t));
}

void LoadSpacingAndStaffOptions()
{
    MeasSpacingOpts& spacing = GetMeasSpacingOpts();
    int16_t w[kWords];
    if (LoadWords(33, 0, w)) {
        spacing.ClefSpace1 = w[0];
        spacing.ClefSpace2 = w[1];
        AbbreviateCommonTime = w[2] != 0;
        AbbreviateCutTime = w[3] != 0;
    }
    if (LoadWords(52, 0, w))
        spacing.ClefSpace3 = w[5];
    if (LoadWords(53, 0, w)) {
        spacing.FrontSpace = w[0];
        spacing.BackSpace = w[1];
        spacing.ClefSpace4 = w[4];
        spacing.KeySpace4 = w[5];
    }
    if (LoadWords(55, 2, w)) {
        spacing.ThirdSpace = w[2];
        spacing.LastSpace = w[3];
    }
    if (LoadWords(111, 2, w)) {
        SetDefaultStaffDistance(w[0]);
        SetStaffOption2(w[1]);
        SetStaffOption3(uint8_t(w[2]));
    }
}

}  // namespace

void ResetLayoutOptions()
{
    ScorePageFormat = PAGEFORMAT();
    PartsPageFormat = PartsPAGEFORMAT();
    GetMeasSpacingOpts() = MeasSpacingOpts();
    AbbreviateCommonTime = true;
    AbbreviateCutTime = true;
    SetDefaultStaffDistance(-320);
    SetStaffOption2(50);
    SetStaffOption3(1);
}

void LoadLayoutOptions()
{
    // Must come first: the loaders pass over missing records, and without the reset the values of
    // an earlier load would stay in their place.
    ResetLayoutOptions();
    LoadScorePageFormat();
    LoadPartsPageFormat();
    LoadSpacingAndStaffOptions();
}

void SaveLayoutOptions()
{
    const PAGEFORMAT& f = ScorePageFormat;
    const MeasSpacingOpts& spacing = GetMeasSpacingOpts();
    const int16_t* block = BlockWords(PartsPageFormat);
    // Words 2 and 3 of record 15 are the ledger line values of the lines and curves page; they
    // come through this save unchanged.
    SaveWords(15, 0, [&f](int16_t* w) {
        w[4] = f.SystemValueE;
        w[5] = f.FirstSystemValueE;
    });
    SaveWords(16, 0, [&f](int16_t* w) {
        w[0] = f.FacingTopMargin;
        w[1] = f.FacingLeftMargin;
        w[2] = f.FacingBottomMargin;
        w[3] = f.FacingRightMargin;
        w[4] = f.UseFacingMargins;
        w[5] = f.FirstPageTopMargin;
    });
    SaveWords(17, 0, [&f](int16_t* w) {
        w[0] = f.FirstSystemValueA;
        w[1] = f.FirstSystemValueB;
    });
    SaveWords(27, 0, [&f](int16_t* w) {
        w[4] = f.FirstPageOwnTopMargin;
        w[5] = f.FirstSystemOwnValues;
    });
    SaveWords(28, 0, [&f](int16_t* w) {
        w[0] = High(f.PageHeight);
        w[1] = Low(f.PageHeight);
    });
    SaveWords(29, 0, [&f](int16_t* w) {
        w[2] = High(f.PageWidth);
        w[3] = Low(f.PageWidth);
    });
    SaveWords(30, 0, [&f](int16_t* w) {
        w[0] = f.TopMargin;
        w[1] = f.LeftMargin;
        w[2] = f.BottomMargin;
        w[3] = f.RightMargin;
        w[4] = f.FirstPageOwnTopMargin;
    });
    SaveWords(31, 0, [&f](int16_t* w) {
        w[0] = f.SystemValueA;
        w[1] = f.SystemValueB;
        w[2] = f.SystemValueD;
        w[3] = f.SystemValueC;
    });
    SaveWords(33, 0, [&spacing](int16_t* w) {
        w[0] = spacing.ClefSpace1;
        w[1] = spacing.ClefSpace2;
        w[2] = AbbreviateCommonTime ? 1 : 0;
        w[3] = AbbreviateCutTime ? 1 : 0;
    });
    SaveWords(52, 0, [&spacing](int16_t* w) { w[5] = spacing.ClefSpace3; });
    SaveWords(53, 0, [&](int16_t* w) {
        w[0] = spacing.FrontSpace;
        w[1] = spacing.BackSpace;
        w[2] = f.PagePercent;
        w[4] = spacing.ClefSpace4;
        w[5] = spacing.KeySpace4;
    });
    SaveWords(55, 2, [&spacing](int16_t* w) {
        w[2] = spacing.ThirdSpace;
        w[3] = spacing.LastSpace;
    });
    SaveWords(90, 0, [&](int16_t* w) {
        w[3] = f.SystemPercent;
        // Block words 25 and 26 have no place in the parts' own record, so they are saved here and
        // in record 107.
        w[4] = block[25];
    });
    SaveWords(107, 0, [&](int16_t* w) {
        w[2] = f.StaffHeight;
        w[4] = block[26];
    });
    SaveWords(111, 2, [](int16_t* w) {
        w[0] = GetDefaultStaffDistance();
        w[1] = GetStaffOption2();
        w[2] = GetStaffOption3();
    });
    int16_t stored[kPartsStoredWords] = {};
    // The reverse of the split in LoadPartsPageFormat: block word 28 moves down to stored word 25,
    // and words 29 to 52 to stored words 26 to 49. Block word 27 is not stored and is 0 again
    // after a load.
    std::memcpy(stored, block, 25 * sizeof(int16_t));
    stored[25] = block[28];
    std::memcpy(stored + 26, block + 29, 24 * sizeof(int16_t));
    SaveOtherArrayData(kPartsPageFormatTag, kOptionRecordCmper, 0, stored, kPartsStoredBytes, true);
}
