#include "velmar/options/layout_option_records.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "velmar/options/document_options.h"
#include "velmar/options/page_format.h"
#include "velmar/options/time_sig_options.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/options/option_record_defaults.h"
#include "velmar/options/tuplet_options.h"

namespace {

constexpr int kWords = 6;
// Record 58's fourth word holds the courtesy switches, one bit each.
constexpr uint16_t kCourtesyFlagsTag = 58;
constexpr uint16_t kCourtesyTimeSigBit = 0x0002;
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
bool LoadLayoutOptionWords(uint16_t tag, int16_t incidence, int16_t words[kWords])
{
    OtherRecClassicMgr* mgr = FindMadeOtherClassicMgr(tag);
    OTHERBLOCK block{};
    if (!mgr || !mgr->Load(kOptionRecordCmper, 0, incidence, &block, nullptr))
        return false;
    std::memcpy(words, &block, sizeof(block));
    return true;
}

// One option word of an option record. A rule says how a stored value loads.
enum WordRule : uint8_t {
    kTakeAny,          // every stored value
    kTakeNonZero,      // a stored 0 keeps the default
    kZeroIsStaffHeight,  // a stored 0 loads as the standard staff height
};

// A character option held as an unsigned word, stored as the record's word.
int16_t* AsWord(uint16_t& character)
{
    return reinterpret_cast<int16_t*>(&character);
}

struct OptionWord {
    uint16_t tag;
    int16_t incidence;
    int8_t word;
    WordRule rule;
    int16_t* (*field)();
};

// The words of the option records that hold layout options, record by record.
// The page sizes are 32-bit and handled apart.
const OptionWord kOptionWords[] = {
    {15, 0, 4, kTakeAny, [] { return &ScorePageFormat.SystemValueE; }},
    {15, 0, 5, kTakeAny, [] { return &ScorePageFormat.FirstSystemValueE; }},
    {16, 0, 0, kTakeAny, [] { return &ScorePageFormat.FacingTopMargin; }},
    {16, 0, 1, kTakeAny, [] { return &ScorePageFormat.FacingLeftMargin; }},
    {16, 0, 2, kTakeAny, [] { return &ScorePageFormat.FacingBottomMargin; }},
    {16, 0, 3, kTakeAny, [] { return &ScorePageFormat.FacingRightMargin; }},
    {16, 0, 4, kTakeAny, [] { return &ScorePageFormat.UseFacingMargins; }},
    {16, 0, 5, kTakeAny, [] { return &ScorePageFormat.FirstPageTopMargin; }},
    {17, 0, 0, kTakeAny, [] { return &ScorePageFormat.FirstSystemValueA; }},
    {17, 0, 1, kTakeAny, [] { return &ScorePageFormat.FirstSystemValueB; }},
    {27, 0, 4, kTakeAny, [] { return &ScorePageFormat.FirstPageOwnTopMargin; }},
    {27, 0, 5, kTakeAny, [] { return &ScorePageFormat.FirstSystemOwnValues; }},
    {30, 0, 0, kTakeAny, [] { return &ScorePageFormat.TopMargin; }},
    {30, 0, 1, kTakeAny, [] { return &ScorePageFormat.LeftMargin; }},
    {30, 0, 2, kTakeAny, [] { return &ScorePageFormat.BottomMargin; }},
    {30, 0, 3, kTakeAny, [] { return &ScorePageFormat.RightMargin; }},
    {30, 0, 4, kTakeAny, [] { return &ScorePageFormat.FirstPageOwnTopMargin; }},
    {31, 0, 0, kTakeAny, [] { return &ScorePageFormat.SystemValueA; }},
    {31, 0, 1, kTakeAny, [] { return &ScorePageFormat.SystemValueB; }},
    {31, 0, 2, kTakeAny, [] { return &ScorePageFormat.SystemValueD; }},
    {31, 0, 3, kTakeAny, [] { return &ScorePageFormat.SystemValueC; }},
    {28, 0, 4, kTakeAny, [] { return &TupletOption28e; }},
    {28, 0, 5, kTakeAny, [] { return &TupletOption28f; }},
    // The score's time-signature set is the first of the page, the parts'
    // the second; their spaces before and after are the time spaces.
    {32, 0, 3, kTakeAny, [] { return &ScoreTimeSigOptions.timeSpaceBefore; }},
    {32, 0, 4, kTakeAny, [] { return &ScoreTimeSigOptions.timeSpaceAfter; }},
    {32, 0, 5, kTakeAny, [] { return &TimeSigOption32f; }},
    {32, 1, 0, kTakeAny, [] { return &TimeSigOption32g; }},
    {32, 1, 1, kTakeAny, [] { return &TimeSigOption32h; }},
    {32, 1, 2, kTakeAny, [] { return &TimeSigOption32i; }},
    {32, 1, 3, kTakeAny, [] { return &PartTimeSigOptions.timeSpaceBefore; }},
    {32, 1, 4, kTakeAny, [] { return &PartTimeSigOptions.timeSpaceAfter; }},
    {32, 1, 5, kTakeAny, [] { return AsWord(PartTimeSigOptions.symPlusForTimeSig); }},
    {32, 2, 0, kTakeAny, [] { return AsWord(PartTimeSigOptions.timeSymCommon); }},
    {32, 2, 1, kTakeAny, [] { return AsWord(PartTimeSigOptions.timeSymCut); }},
    {33, 0, 0, kTakeAny, [] { return &GetMeasSpacingOpts().ClefSpace1; }},
    {33, 0, 1, kTakeAny, [] { return &GetMeasSpacingOpts().ClefSpace2; }},
    {33, 0, 4, kTakeAny, [] { return AsWord(ScoreTimeSigOptions.timeSymCommon); }},
    {33, 0, 5, kTakeAny, [] { return AsWord(ScoreTimeSigOptions.timeSymCut); }},
    {37, 0, 1, kTakeAny, [] { return &TimeSigOption37b; }},
    {37, 0, 5, kTakeAny, [] { return &TupletOption37f; }},
    {52, 0, 5, kTakeAny, [] { return &GetMeasSpacingOpts().ClefSpace3; }},
    {53, 0, 0, kTakeAny, [] { return &GetMeasSpacingOpts().FrontSpace; }},
    {53, 0, 1, kTakeAny, [] { return &GetMeasSpacingOpts().BackSpace; }},
    {53, 0, 2, kTakeNonZero, [] { return &ScorePageFormat.PagePercent; }},
    {53, 0, 4, kTakeAny, [] { return &GetMeasSpacingOpts().ClefSpace4; }},
    {53, 0, 5, kTakeAny, [] { return &GetMeasSpacingOpts().KeySpace4; }},
    {55, 2, 2, kTakeAny, [] { return &GetMeasSpacingOpts().ThirdSpace; }},
    {56, 0, 5, kTakeNonZero, [] { return AsWord(ScoreTimeSigOptions.symPlusForTimeSig); }},
    {81, 0, 0, kTakeAny, [] { return &TimeSigOption81a; }},
    {81, 0, 1, kTakeAny, [] { return &TimeSigOption81b; }},
    {83, 0, 0, kTakeAny, [] { return &TupletLineWidth; }},
    {55, 2, 3, kTakeAny, [] { return &GetMeasSpacingOpts().LastSpace; }},
    {90, 0, 3, kTakeNonZero, [] { return &ScorePageFormat.SystemPercent; }},
    {107, 0, 2, kZeroIsStaffHeight, [] { return &ScorePageFormat.StaffHeight; }},
};

int32_t Join(int16_t high, int16_t low)
{
    return int32_t((uint32_t(uint16_t(high)) << 16) | uint16_t(low));
}

int16_t HighWordOf(int32_t value)
{
    return int16_t(uint32_t(value) >> 16);
}

int16_t LowWordOf(int32_t value)
{
    return int16_t(uint32_t(value) & 0xFFFF);
}

int16_t* BlockWords(PartsPAGEFORMAT& parts)
{
    static_assert(sizeof(PartsPAGEFORMAT) == kPartsBlockWords * 2);
    return reinterpret_cast<int16_t*>(&parts);
}

// The words outside the table that a saved record holds besides its table
// words: the page sizes, the abbreviated times, the courtesy switch, the
// staff distances and the parts' system percent and staff height.
enum class OtherWords : uint8_t {
    kNone,
    kPageHeight,        // record 28 incidence 0, words 0 and 1
    kPageWidth,         // record 29 incidence 0, words 2 and 3
    kAbbreviatedTimes,  // record 33 incidence 0, words 2 and 3
    kCourtesySwitch,    // record 58 incidence 0, a bit of word 3
    kStaffDistances,    // record 111 incidence 2, words 0 to 2
    kPartsPercent,      // record 90 incidence 0, word 4
    kPartsStaffHeight,  // record 107 incidence 0, word 4
};

OtherWords OtherWordsOf(uint16_t tag, int16_t incidence)
{
    if (incidence == 0 && tag == 28)
        return OtherWords::kPageHeight;
    if (incidence == 0 && tag == 29)
        return OtherWords::kPageWidth;
    if (incidence == 0 && tag == 33)
        return OtherWords::kAbbreviatedTimes;
    if (incidence == 0 && tag == kCourtesyFlagsTag)
        return OtherWords::kCourtesySwitch;
    if (incidence == 2 && tag == 111)
        return OtherWords::kStaffDistances;
    if (incidence == 0 && tag == 90)
        return OtherWords::kPartsPercent;
    if (incidence == 0 && tag == 107)
        return OtherWords::kPartsStaffHeight;
    return OtherWords::kNone;
}

// Sets the words of `kind` in a record's words (`parts` the parts' format
// block).
void SetOtherOptionWords(OtherWords kind, int16_t* w, const int16_t* parts)
{
    switch (kind) {
    case OtherWords::kNone:
        break;
    case OtherWords::kPageHeight:
        w[0] = HighWordOf(ScorePageFormat.PageHeight);
        w[1] = LowWordOf(ScorePageFormat.PageHeight);
        break;
    case OtherWords::kPageWidth:
        w[2] = HighWordOf(ScorePageFormat.PageWidth);
        w[3] = LowWordOf(ScorePageFormat.PageWidth);
        break;
    case OtherWords::kAbbreviatedTimes:
        w[2] = AbbreviateCommonTime ? 1 : 0;
        w[3] = AbbreviateCutTime ? 1 : 0;
        break;
    case OtherWords::kCourtesySwitch: {
        const uint16_t others = uint16_t(w[3]) & uint16_t(~kCourtesyTimeSigBit);
        w[3] = int16_t(others | (CourtesyTimeSig ? kCourtesyTimeSigBit : 0));
        break;
    }
    case OtherWords::kStaffDistances:
        w[0] = GetDefaultStaffDistance();
        w[1] = GetStaffOption2();
        w[2] = GetStaffOption3();
        break;
    case OtherWords::kPartsPercent:
        w[4] = parts[25];
        break;
    case OtherWords::kPartsStaffHeight:
        w[4] = parts[26];
        break;
    }
}

// A word of kOptionWords with its option's place found: every option lives
// in static storage, so its address is the same for the whole process.
struct PlacedWord {
    int16_t* field;
    int8_t word;
    WordRule rule;
};

// A run of kOptionWords' words of one record, in the table's order, read
// from one load of the record. `plain` when every word of the run takes any
// stored value. `also` names the options outside the table that the same
// load gives (the page height of record 28, the abbreviated times of 33):
// they are no option of the table, so taking them with the run's words sets
// the same values as a load of their own after the table's.
struct LoadRun {
    uint16_t tag;
    int16_t incidence;
    uint16_t first;
    uint16_t end;
    bool plain;
    OtherWords also;
};

// Each option record that holds layout options is read and stored once with
// all of its words (a word at a time read, compared and stored a record of
// six options six times in every option round), in tag and incidence order,
// so that an incidence is stored before a later one of its record is read.
// Its table words are `first` to `end` of the plan's saved words, in the
// table's order.
struct SavedRecord {
    uint16_t tag;
    int16_t incidence;
    OtherWords other;
    uint16_t first;
    uint16_t end;
};

// The walks of the option rounds over kOptionWords, worked out once: the
// tables are fixed and every option round of every document walks them, so
// no round looks up an option's place, groups words by record or tells a
// record's other words by tag again. Fixed arrays: the plan takes no heap.
constexpr size_t kTableWords = std::size(kOptionWords);
constexpr size_t kOtherWordRecordCount = 7;
struct LayoutWordPlan {
    std::array<PlacedWord, kTableWords> loadWords{};
    std::array<LoadRun, kTableWords> loadRuns{};
    size_t loadRunCount = 0;
    // The page height and the abbreviated times load apart only when no run
    // of the table reads their record.
    bool pageHeightApart = true;
    bool abbreviatedTimesApart = true;
    std::array<PlacedWord, kTableWords> savedWords{};
    std::array<SavedRecord, kTableWords + kOtherWordRecordCount> savedRecords{};
    size_t savedRecordCount = 0;
};

LayoutWordPlan MakeLayoutWordPlan()
{
    LayoutWordPlan plan;
    const auto place = [](const OptionWord& option) { return PlacedWord{option.field(), option.word, option.rule}; };
    // The loads: the table lists the words of a record together, and each
    // run of them is read from one load of its record (loading changes no
    // record, so the words and the order they are set in are those of a
    // load per word).
    uint16_t loadWords = 0;
    const OptionWord* const end = std::end(kOptionWords);
    for (const OptionWord* run = std::begin(kOptionWords); run != end;) {
        const OptionWord* runEnd = run + 1;
        while (runEnd != end && runEnd->tag == run->tag && runEnd->incidence == run->incidence)
            ++runEnd;
        LoadRun loadRun{run->tag, run->incidence, loadWords, 0, true, OtherWords::kNone};
        const OtherWords other = OtherWordsOf(run->tag, run->incidence);
        bool taken = false;
        for (size_t r = 0; r < plan.loadRunCount; ++r)
            taken = taken || plan.loadRuns[r].also == other;
        if (!taken && (other == OtherWords::kPageHeight || other == OtherWords::kAbbreviatedTimes)) {
            loadRun.also = other;
            (other == OtherWords::kPageHeight ? plan.pageHeightApart : plan.abbreviatedTimesApart) = false;
        }
        for (const OptionWord* option = run; option != runEnd; ++option) {
            plan.loadWords[loadWords++] = place(*option);
            loadRun.plain = loadRun.plain && option->rule == kTakeAny;
        }
        loadRun.end = loadWords;
        plan.loadRuns[plan.loadRunCount++] = loadRun;
        run = runEnd;
    }
    // The saves: every record of the table and of the other words, once.
    struct RecordKey {
        uint16_t tag;
        int16_t incidence;
        bool operator<(const RecordKey& other) const
        {
            return tag != other.tag ? tag < other.tag : incidence < other.incidence;
        }
        bool operator==(const RecordKey& other) const = default;
    };
    constexpr RecordKey kOtherWordRecords[kOtherWordRecordCount] = {
        {28, 0}, {29, 0}, {33, 0}, {kCourtesyFlagsTag, 0}, {111, 2}, {90, 0}, {107, 0}};
    std::array<RecordKey, kTableWords + kOtherWordRecordCount> keys{};
    size_t keyCount = 0;
    for (const OptionWord& option : kOptionWords)
        keys[keyCount++] = {option.tag, option.incidence};
    for (const RecordKey& key : kOtherWordRecords)
        keys[keyCount++] = key;
    std::sort(keys.begin(), keys.begin() + keyCount);
    keyCount = size_t(std::unique(keys.begin(), keys.begin() + keyCount) - keys.begin());
    uint16_t savedWords = 0;
    for (size_t k = 0; k < keyCount; ++k) {
        const RecordKey& key = keys[k];
        SavedRecord record{key.tag, key.incidence, OtherWordsOf(key.tag, key.incidence), savedWords, 0};
        for (const OptionWord& option : kOptionWords)
            if (option.tag == key.tag && option.incidence == key.incidence)
                plan.savedWords[savedWords++] = place(option);
        record.end = savedWords;
        plan.savedRecords[plan.savedRecordCount++] = record;
    }
    return plan;
}

const LayoutWordPlan& LayoutWords()
{
    static const LayoutWordPlan plan = MakeLayoutWordPlan();
    return plan;
}

void LoadOptionWords()
{
    const LayoutWordPlan& plan = LayoutWords();
    const PlacedWord* const words = plan.loadWords.data();
    for (size_t r = 0; r < plan.loadRunCount; ++r) {
        const LoadRun& run = plan.loadRuns[r];
        int16_t w[kWords];
        if (!LoadLayoutOptionWords(run.tag, run.incidence, w))
            continue;
        if (run.plain) {
            for (uint16_t i = run.first; i != run.end; ++i)
                *words[i].field = w[words[i].word];
        } else {
            for (uint16_t i = run.first; i != run.end; ++i) {
                const PlacedWord& option = words[i];
                const int16_t value = w[option.word];
                if (option.rule == kTakeNonZero && value == 0)
                    continue;
                *option.field = option.rule == kZeroIsStaffHeight && value == 0 ? kDefaultStaffHeight : value;
            }
        }
        if (run.also == OtherWords::kPageHeight) {
            ScorePageFormat.PageHeight = Join(w[0], w[1]);
        } else if (run.also == OtherWords::kAbbreviatedTimes) {
            AbbreviateCommonTime = w[2] != 0;
            AbbreviateCutTime = w[3] != 0;
        }
    }
    int16_t w[kWords];
    if (plan.pageHeightApart && LoadLayoutOptionWords(28, 0, w))
        ScorePageFormat.PageHeight = Join(w[0], w[1]);
    if (LoadLayoutOptionWords(29, 0, w))
        ScorePageFormat.PageWidth = Join(w[2], w[3]);
    if (plan.abbreviatedTimesApart && LoadLayoutOptionWords(33, 0, w)) {
        AbbreviateCommonTime = w[2] != 0;
        AbbreviateCutTime = w[3] != 0;
    }
    if (LoadLayoutOptionWords(kCourtesyFlagsTag, 0, w))
        CourtesyTimeSig = (uint16_t(w[3]) & kCourtesyTimeSigBit) != 0 ? 1 : 0;
    if (LoadLayoutOptionWords(111, 2, w)) {
        SetDefaultStaffDistance(w[0]);
        SetStaffOption2(w[1]);
        SetStaffOption3(uint8_t(w[2]));
    }
}

void SaveOptionWords(const int16_t* parts)
{
    static_assert(kWords == 6);
    const LayoutWordPlan& plan = LayoutWords();
    const PlacedWord* const placed = plan.savedWords.data();
    for (size_t r = 0; r < plan.savedRecordCount; ++r) {
        const SavedRecord& record = plan.savedRecords[r];
        OptionWordsUpdate update(record.tag, record.incidence);
        int16_t* words = update.Words();
        for (uint16_t i = record.first; i != record.end; ++i)
            words[placed[i].word] = *placed[i].field;
        SetOtherOptionWords(record.other, words, parts);
        update.Store();
    }
}

void LoadPartsPageFormat()
{
    PartsPAGEFORMAT& parts = PartsPageFormat;
    int16_t* block = BlockWords(parts);
    int16_t stored[kPartsStoredWords] = {};
    const int32_t read =
        LoadOtherArrayData(kPartsPageFormatTag, kOptionRecordCmper, 0, stored, kPartsStoredBytes, nullptr);
    if (read > 0) {
        std::memcpy(block, stored, 25 * sizeof(int16_t));
        block[28] = stored[25];
        std::memcpy(block + 29, stored + 26, 24 * sizeof(int16_t));
    } else {
        parts.format = ScorePageFormat;
        std::memcpy(block + 28, kPartsMissingWords, sizeof(kPartsMissingWords));
    }
    int16_t w[kWords];
    block[25] = LoadLayoutOptionWords(90, 0, w) && w[4] != 0 ? w[4] : kDefaultSystemPercent;
    block[26] = LoadLayoutOptionWords(107, 0, w) && w[4] != 0 ? w[4] : kDefaultStaffHeight;
    block[27] = 0;
    if (block[42] == 0 || block[43] == 0)
        std::memcpy(block + 41, kPartsRepairWords, sizeof(kPartsRepairWords));
    if (read <= 84)
        std::memset(block + 45, 0, 6 * sizeof(int16_t));
}

}  // namespace

void ResetLayoutOptions()
{
    ScorePageFormat = PAGEFORMAT();
    PartsPageFormat = PartsPAGEFORMAT();
    GetMeasSpacingOpts() = MeasSpacingOpts();
    ResetTimeSigOptions();
    ResetTupletOptions();
    SetDefaultStaffDistance(-320);
    SetStaffOption2(50);
    SetStaffOption3(1);
}

void LoadLayoutOptions()
{
    ResetLayoutOptions();
    // The parts' format starts from the score's when its record is missing.
    LoadOptionWords();
    LoadPartsPageFormat();
}

void LoadLayoutOptionsOfEmptyDocument()
{
    ResetLayoutOptions();
    // The option words are read only from rows already made, making none,
    // and find nothing; the parts' format is what its load makes of a
    // missing record.
    LoadPartsPageFormat();
}

void SaveLayoutOptions()
{
    const int16_t* block = BlockWords(PartsPageFormat);
    SaveOptionWords(block);
    int16_t stored[kPartsStoredWords] = {};
    std::memcpy(stored, block, 25 * sizeof(int16_t));
    stored[25] = block[28];
    std::memcpy(stored + 26, block + 29, 24 * sizeof(int16_t));
    SaveOtherArrayData(kPartsPageFormatTag, kOptionRecordCmper, 0, stored, kPartsStoredBytes, true);
}

namespace {

constexpr uint16_t kPageLayoutOptionsTag = 108;
constexpr int32_t kPageLayoutOptionsRecordBytes = 34;

int32_t WordPair(const int16_t* words, int32_t low)
{
    return int32_t(uint32_t(uint16_t(words[low])) | (uint32_t(uint16_t(words[low + 1])) << 16));
}

}  // namespace

bool LoadPageLayoutOptionsForm(uint8_t out[45])
{
    std::memset(out, 0, 45);
    int16_t words[kPageLayoutOptionsRecordBytes / 2] = {};
    if (LoadOtherArrayData(kPageLayoutOptionsTag, kOptionRecordCmper, 0, words, kPageLayoutOptionsRecordBytes,
                           nullptr) <= 0)
        return false;
    for (int32_t i = 0; i < 5; ++i) {
        const int32_t value = words[i];
        std::memcpy(out + 4 * i, &value, 4);
    }
    std::memcpy(out + 20, &words[5], 2);
    out[22] = words[6] != 0 ? 1 : 0;
    const int32_t a = WordPair(words, 7);
    const int32_t b = WordPair(words, 9);
    const float scale = float(WordPair(words, 11)) / 10000.0f;
    const int32_t c = WordPair(words, 14);
    const int16_t d = words[13];
    const int32_t e = words[16];
    std::memcpy(out + 23, &a, 4);
    std::memcpy(out + 27, &b, 4);
    std::memcpy(out + 31, &scale, 4);
    std::memcpy(out + 35, &c, 4);
    std::memcpy(out + 39, &d, 2);
    std::memcpy(out + 41, &e, 4);
    return true;
}
