/*
 * Keeps the brace, line width and group name options in globals and refills them from the
 * document's option records. Loading starts from the defaults and overlays each record that is
 * found, so nothing from the previous document remains. Brace parameters are spread over several
 * records and are gathered through a table of places, while widths and name positions are each
 * taken from one record. The defaults come from the same two helpers that initialise the globals.
 */
#include "velmar/options/bracket_name_options.h"

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_other.h"

namespace {

// Where each brace parameter is stored: option record and first of its two
// words (high word first, ten-thousandths).
struct ParamPlace {
    uint16_t record;
    int32_t word;
};
// The position in this table is the parameter number: the sixth place, for example, belongs to
// p[5]. Reordering the rows would send stored values to the wrong parameters.
constexpr ParamPlace kParamPlaces[11] = {
    {kOptionRecordBraceSize, 2},  {kOptionRecordBraceEnd, 0},       {kOptionRecordBraceEnd, 2},
    {kOptionRecordBraceEnd, 4},   {kOptionRecordBraceMiddle, 0},    {kOptionRecordBraceInner, 2},
    {kOptionRecordBraceMiddle, 2}, {kOptionRecordBraceInner, 4},    {kOptionRecordBraceMiddle, 4},
    {kOptionRecordBraceThickness, 2}, {kOptionRecordBraceThickness, 4},
};
constexpr int32_t kMiddleThicknessParam = 9;
constexpr float kDefaultMiddleThickness = 2.0f;
constexpr float kStoredScale = 10000.0f;

bool LoadOptionWords(uint16_t record, int16_t* words)
{
    return LoadOtherRecord(record, kOptionRecordCmper, 0, words, nullptr);
}

void LoadGroupNamePos(uint16_t record, GroupNamePos* out)
{
    int16_t words[6] = {};
    // A missing record leaves the caller's position untouched, which is how the defaults survive.
    if (!LoadOptionWords(record, words))
        return;
    out->horizAdjust = words[0];
    out->vertAdjust = words[1];
    out->flag = uint16_t(words[2]);
}

GroupNamePos InitialGroupNamePos()
{
    GroupNamePos pos;
    pos.InitWith(kDefaultGroupNamePosH, kDefaultGroupNamePosV, 1, 1, true);
    return pos;
}

}  // namespace

BraceShapeParams DocBraceShapeParams = BraceShapeParams::Defaults();
int16_t DocStaffLineWidth = kDefaultStaffLineWidth;
int16_t DocBarlineWidth = kDefaultBarlineWidth;
GroupNamePos DefaultGroupFullNamePos = InitialGroupNamePos();
GroupNamePos DefaultGroupAbbrNamePos = InitialGroupNamePos();

BraceShapeParams BraceShapeParams::Defaults()
{
    // The braces zero all eleven parameters, so only the nonzero defaults are set below.
    BraceShapeParams params{};
    params.p[0] = 12.0f;
    params.p[5] = 12.0f;
    params.p[7] = 12.0f;
    params.p[kMiddleThicknessParam] = kDefaultMiddleThickness;
    return params;
}

void ResetBracketAndNameOptions()
{
    DocBraceShapeParams = BraceShapeParams::Defaults();
    DocStaffLineWidth = kDefaultStaffLineWidth;
    DocBarlineWidth = kDefaultBarlineWidth;
    DefaultGroupFullNamePos = InitialGroupNamePos();
    DefaultGroupAbbrNamePos = InitialGroupNamePos();
}

void SetDefaultGroupNamePositions()
{
    // Changes the fields in place instead of assigning InitialGroupNamePos, which would also
    // overwrite the flag bits that are meant to stay.
    for (GroupNamePos* pos : {&DefaultGroupFullNamePos, &DefaultGroupAbbrNamePos}) {
        pos->horizAdjust = kDefaultGroupNamePosH;
        pos->vertAdjust = kDefaultGroupNamePosV;
        pos->SetJustifyBits(1);
        pos->SetAlignBits(1);
    }
}

void LoadBracketAndNameOptions()
{
    // Must come first, because the steps below skip what they cannot load and rely on the defaults
    // being there.
    ResetBracketAndNameOptions();
    // The eleven parameters lie in five records, each read once, at the
    // first parameter it holds: loading changes nothing, so the records are
    // read in the order a read per parameter would first reach them.
    struct HeldRecord {
        uint16_t record = 0;
        bool found = false;
        int16_t words[6] = {};
    };
    // One slot per parameter is the upper limit; with the present table only five are used.
    HeldRecord held[11];
    int32_t heldCount = 0;
    for (int32_t i = 0; i < 11; ++i) {
        const HeldRecord* place = nullptr;
        // Stops at the first slot holding this parameter's record, so a record shared by several
        // parameters is not loaded again.
        for (int32_t r = 0; r < heldCount && !place; ++r)
            if (held[r].record == kParamPlaces[i].record)
                place = &held[r];
        if (!place) {
            HeldRecord& read = held[heldCount++];
            read.record = kParamPlaces[i].record;
            // A failed load is kept as well, so a missing record is looked up once and its other
            // parameters are skipped without a second try.
            read.found = LoadOptionWords(read.record, read.words);
            place = &read;
        }
        if (!place->found)
            continue;
        // Both halves are widened without sign before they are joined. Stored words 1 and -11072
        // become 1 and 54464, which make 120000 and so 12.0. Words -1 and -10000 make -10000, or
        // -1.0, since the sign comes from the high word alone.
        const int32_t high = uint16_t(place->words[kParamPlaces[i].word]);
        const int32_t low = uint16_t(place->words[kParamPlaces[i].word + 1]);
        const int32_t stored = int32_t((uint32_t(high) << 16) | uint32_t(low));
        DocBraceShapeParams.p[i] = float(stored) / kStoredScale;
    }
    // A stored zero thickness would draw no brace at all.
    if (DocBraceShapeParams.p[kMiddleThicknessParam] == 0.0f)
        DocBraceShapeParams.p[kMiddleThicknessParam] = kDefaultMiddleThickness;
    int16_t widths[6] = {};
    // Both widths share this record, so they are replaced together or both keep their defaults.
    if (LoadOptionWords(kOptionRecordLineWidths, widths)) {
        DocBarlineWidth = widths[4];
        DocStaffLineWidth = widths[5];
    }
    LoadGroupNamePos(kOptionRecordGroupFullNamePos, &DefaultGroupFullNamePos);
    LoadGroupNamePos(kOptionRecordGroupAbbrNamePos, &DefaultGroupAbbrNamePos);
}

void LoadBracketAndNameOptionsOfEmptyDocument()
{
    // An empty document takes the defaults without looking up any record.
    ResetBracketAndNameOptions();
    if (DocBraceShapeParams.p[kMiddleThicknessParam] == 0.0f)
        DocBraceShapeParams.p[kMiddleThicknessParam] = kDefaultMiddleThickness;
}
