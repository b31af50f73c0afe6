/*
 * Stores, loads, moves, copies and compares placed graphics as runs of small fixed-size incidents.
 * Page and shape graphics take three incidents each and measure graphics four, so graphic n starts
 * at incident 3n or 4n, and an incident handed back by the record store is divided to get the
 * number. Saving a page or measure graphic in a part first compares the new record with what the
 * part sees and marks the changed words in the unlink masks, then writes the record; shape
 * graphics have no such step. The Exists functions double as loaders and as the test that ends a
 * search.
 */
#include "velmar/placed/graphic_records.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/detail_array_storage.h"
#include "velmar/db/record_array_storage.h"

// The saves cast a GraphicRecord straight to an array of blocks, so its size must be a whole
// number of them: 40 bytes make four detail blocks of 10.
static_assert(sizeof(GraphicRecord) == kMeasureGraphicRecordIncidents * kDetailRecordSize);
// Here 36 bytes make three blocks of 12. The struct's last two words, reserved36, fall outside
// them: they are not stored for page and shape graphics and read back as zero.
static_assert(kPageGraphicBytes == kPageGraphicIncidents * int32_t(sizeof(OTHERBLOCK)));

namespace {

// Word indices of the groups that part-sharing unlinks together.
enum : int32_t {
    // Each value is the field's byte offset in GraphicRecord divided by two: flags lies at byte 14
    // and so is word 7. Nothing checks this at compile time, so a field moved in the struct must
    // be moved here too.
    kGraphicWordX = 1,
    kGraphicWordY = 2,
    kGraphicWordWidth = 3,
    kGraphicWordHeight = 4,
    kGraphicWordFlags = 7,
    kGraphicWordAlternateX = 15,
    kGraphicWordAlternateY = 16,
};

int16_t* GraphicRecordWords(GraphicRecord& record)
{
    return reinterpret_cast<int16_t*>(&record);
}

const int16_t* GraphicRecordWords(const GraphicRecord& record)
{
    return reinterpret_cast<const int16_t*>(&record);
}

// Null when there is no manager for the type or it is of another class; callers test for that and
// report failure instead of writing.
OtherCmperMapPartialSharedMgr* PageGraphicManager()
{
    return dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherClassicMgr(uint16_t(kPageGraphicType)));
}

DetailCmperMapPartialSharedMgr* MeasureGraphicManager()
{
    return dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(uint16_t(kMeasureGraphicType)));
}

// The unlink groups whose values change between `seen` and `next`: x and y
// together; for page graphics also the alternate position and the size;
// the hidden bit on its own.
void MarkChangedGraphicGroups(int16_t* mask, const GraphicRecord& seen, const GraphicRecord& next, bool page)
{
    // A pair is unlinked as a whole: if x goes from 10 to 12 and y stays, both words still become
    // -1, so a part cannot own x while y follows the score. Marks are only added here; a pair that
    // is unlinked already stays so even when its values are equal.
    const auto unlinkPair = [&](int32_t a, int32_t b) {
        if (GraphicRecordWords(seen)[a] != GraphicRecordWords(next)[a] ||
            GraphicRecordWords(seen)[b] != GraphicRecordWords(next)[b]) {
            mask[a] = -1;
            mask[b] = -1;
        }
    };
    unlinkPair(kGraphicWordX, kGraphicWordY);
    if (page) {
        unlinkPair(kGraphicWordAlternateX, kGraphicWordAlternateY);
        unlinkPair(kGraphicWordWidth, kGraphicWordHeight);
    }
    // Only the hidden bit is compared and marked. Flags going from 0x11 to 0x01 differ in 0x10, so
    // that bit is added to the mask word, while a change of range mode alone marks nothing.
    if ((seen.flags ^ next.flags) & kGraphicHidden)
        mask[kGraphicWordFlags] = int16_t(uint16_t(mask[kGraphicWordFlags]) | kGraphicHidden);
}

}  // namespace

void ClearRecord40(GraphicRecord& record)
{
    std::memset(&record, 0, sizeof record);
}

// Builds the value side of a masked operation. With a == 1 the whole record is zero, which also
// serves as the empty unlink mask. Otherwise mode 1 leaves the position and size words 0 and sets
// the hidden bit, mode 2 sets those words to -1 and leaves the flags 0, and any other mode sets
// both.
GraphicRecord MakeGraphicLinkPattern(int16_t a, int16_t mode)
{
    GraphicRecord pattern;
    ClearRecord40(pattern);
    int16_t* words = GraphicRecordWords(pattern);
    const int16_t position = (a == 1 || mode == 1) ? 0 : -1;
    for (int32_t w : {kGraphicWordX, kGraphicWordY, kGraphicWordWidth, kGraphicWordHeight, kGraphicWordAlternateX,
                      kGraphicWordAlternateY})
        words[w] = position;
    words[kGraphicWordFlags] = (a == 1 || mode == 2) ? 0 : int16_t(kGraphicHidden);
    return pattern;
}

// The complement of MakeGraphicLinkPattern(0, mode): the position and size words and the hidden
// bit are clear here exactly where that pattern sets them, and the remaining words are -1. The two
// must be changed together, since SaveMeasureGraphic passes them as a pair built from one mode.
GraphicRecord MakeGraphicKeepPattern(int16_t mode)
{
    GraphicRecord pattern;
    int16_t* words = GraphicRecordWords(pattern);
    for (int32_t w = 0; w < kGraphicRecordWords; ++w)
        words[w] = -1;
    const int16_t position = mode == 1 ? -1 : 0;
    for (int32_t w : {kGraphicWordX, kGraphicWordY, kGraphicWordWidth, kGraphicWordHeight, kGraphicWordAlternateX,
                      kGraphicWordAlternateY})
        words[w] = position;
    // 0xFFEF is every flag bit but 0x10, the hidden bit; mode 2 keeps that one as well.
    words[kGraphicWordFlags] = int16_t(mode == 2 ? 0xFFFF : 0xFFEF);
    return pattern;
}

// Works on whole words because the record has no wider or narrower fields: 0x1234 becomes 0x3412.
// A second call restores the record.
void SwapGraphicRecord(GraphicRecord& record)
{
    uint16_t* words = reinterpret_cast<uint16_t*>(&record);
    for (int32_t w = 0; w < kGraphicRecordWords; ++w)
        words[w] = uint16_t((words[w] >> 8) | (words[w] << 8));
}

// ---- Page graphics ----

bool PageGraphicExists(GraphicRecord* out, int16_t page, int16_t n)
{
    GraphicRecord scratch;
    // Callers that only want to know whether the graphic exists pass null and the load goes into
    // the scratch record.
    GraphicRecord& record = out ? *out : scratch;
    // Cleared before the range check, so the caller's record is overwritten even when the answer
    // is false: do not pass a record whose contents are still needed.
    ClearRecord40(record);
    // Keeps the run of incidents within int16_t: 0x7FFF / 3 - 1 is 10921, whose last incident is
    // 10921 * 3 + 2 = 32765.
    if (n < 0 || n > 0x7FFF / kPageGraphicIncidents - 1)
        return false;
    // A run that is only partly there counts as no graphic, since fewer than 36 bytes come back.
    return LoadOtherArrayData(uint16_t(kPageGraphicType), uint16_t(page), int16_t(n * kPageGraphicIncidents), &record,
                              kPageGraphicBytes, nullptr) == kPageGraphicBytes;
}

// The unnamed last argument has no effect for page graphics; the measure version uses its
// counterpart when saving in the score.
int16_t SavePageGraphic(const GraphicRecord& record, int16_t page, int16_t n, int16_t linkFlag, int16_t)
{
    OtherCmperMapPartialSharedMgr* mgr = PageGraphicManager();
    if (!mgr)
        return -1;
    const int16_t part = GetCurrentRecordPartID();
    const auto* blocks = reinterpret_cast<const OTHERBLOCK*>(&record);
    // The append bit is the sign bit of an int16_t, so any negative number, -1 included, appends.
    if (n & kGraphicAppend) {
        const int16_t first =
            mgr->InsertMultiple(OtherRecKey(uint16_t(kPageGraphicType), uint16_t(page), part, -1), kPageGraphicIncidents,
                                blocks, mgr->GetUndoList());
        // The manager answers with the first incident of the new run: 6 means the page's graphic
        // 2. A negative answer is passed on undivided, because -1 / 3 would round to 0 and look
        // like the first graphic.
        return first < 0 ? first : int16_t(first / kPageGraphicIncidents);
    }
    if (n < 0 || n > 0x7FFF / kPageGraphicIncidents - 1)
        return -1;
    const int16_t first = int16_t(n * kPageGraphicIncidents);
    const OtherRecKey key(uint16_t(kPageGraphicType), uint16_t(page), part, first);
    // Only a part has links to break, and only when the caller has not asked to keep them. The
    // part's present record must be read before SaveMultiple below overwrites it, or no change
    // could be found.
    if (part != 0 && linkFlag == 0) {
        GraphicRecord seen;
        ClearRecord40(seen);
        mgr->LoadMultiple(uint16_t(page), part, first, kPageGraphicIncidents, reinterpret_cast<OTHERBLOCK*>(&seen),
                          nullptr);
        GraphicRecord masks = MakeGraphicLinkPattern(1, 0);
        // With no stored masks the pattern is built again, so that marking starts from all zeros
        // whatever the failed load left in it.
        if (mgr->LoadUnlinkMasks(uint16_t(page), part, first, kPageGraphicIncidents,
                                 reinterpret_cast<OTHERBLOCK*>(&masks), nullptr) <= 0)
            masks = MakeGraphicLinkPattern(1, 0);
        MarkChangedGraphicGroups(GraphicRecordWords(masks), seen, record, true);
        // Masks and record go to the same undo list, so one undo step covers both.
        mgr->SaveUnlinkMasks(key, kPageGraphicIncidents, reinterpret_cast<const OTHERBLOCK*>(&masks),
                             mgr->GetUndoList());
    }
    mgr->SaveMultiple(key, kPageGraphicIncidents, blocks, mgr->GetUndoList());
    return n;
}

bool DeletePageGraphicRecord(int16_t page, int16_t n)
{
    if (n < 0)
        return false;
    bool ok = true;
    // The call stands before ok in the condition, so a failed delete does not keep the later ones
    // from being tried.
    for (int16_t i = 0; i < kPageGraphicIncidents; ++i)
        ok = DeleteOtherRecord(uint16_t(kPageGraphicType), uint16_t(page), int16_t(n * kPageGraphicIncidents)) && ok;
    return ok;
}

bool DeleteAllPageGraphics(int16_t page)
{
    return DeleteOtherRecords(uint16_t(kPageGraphicType), uint16_t(page), 0, 0x7FFF);
}

// Relies on the numbers running on from 0 without gaps: the first number not found ends the loop.
// Each record is written back through SavePageGraphic, so in a part it also passes through the
// unlink step there.
void ResavePageGraphics(int16_t page)
{
    GraphicRecord record;
    for (int16_t n = 0; PageGraphicExists(&record, page, n); ++n)
        SavePageGraphic(record, page, n, 0, 0);
}

bool MovePageGraphics(int16_t fromPage, int16_t toPage)
{
    const bool ok = MoveOtherCmper(uint16_t(kPageGraphicType), uint16_t(fromPage), uint16_t(toPage));
    // Runs whether or not the move succeeded; the result reports the move alone.
    ResavePageGraphics(toPage);
    return ok;
}

bool CopyPageGraphics(int16_t fromPage, int16_t toPage)
{
    const bool ok = CopyOtherCmper(uint16_t(kPageGraphicType), uint16_t(fromPage), uint16_t(toPage));
    ResavePageGraphics(toPage);
    return ok;
}

namespace {

// Takes the graphic one incident at a time and derives its new number from where the first one
// landed. Copying graphic 2 reads incidents 6, 7 and 8, while moving it takes incident 6 three
// times. If the first arrives at incident 9, the result is 3.
int16_t TransferPageGraphic(int16_t fromPage, int16_t n, int16_t toPage, bool move)
{
    if (n < 0 || !PageGraphicExists(nullptr, fromPage, n))
        return -1;
    int16_t first = -1;
    for (int16_t i = 0; i < kPageGraphicIncidents; ++i) {
        // A move takes incident 3n each time: the next one moves down into it.
        const int16_t from = int16_t(n * kPageGraphicIncidents + (move ? 0 : i));
        const int16_t to = move ? MoveOtherIncident(uint16_t(kPageGraphicType), uint16_t(fromPage), from, uint16_t(toPage))
                                : CopyOtherIncident(uint16_t(kPageGraphicType), uint16_t(fromPage), from, uint16_t(toPage));
        if (to < 0)
            return -1;
        if (i == 0)
            first = to;
    }
    return int16_t(first / kPageGraphicIncidents);
}

}  // namespace

int16_t MovePageGraphic(int16_t fromPage, int16_t n, int16_t toPage)
{
    return TransferPageGraphic(fromPage, n, toPage, true);
}

int16_t CopyPageGraphic(int16_t fromPage, int16_t n, int16_t toPage)
{
    return TransferPageGraphic(fromPage, n, toPage, false);
}

// Steps through the graphics of one page, then goes on to a later page that has any. Starting with
// n at -1 also finds the page's graphic 0. Both arguments are left as they were when nothing more
// is found, so a caller can loop on the result.
bool FindNextPageGraphic(int16_t* page, int16_t* n)
{
    if (!page || !n)
        return false;
    if (PageGraphicExists(nullptr, *page, int16_t(*n + 1))) {
        *n = int16_t(*n + 1);
        return true;
    }
    STVLIST<uint16_t> cmpers;
    if (*page < 0 || !CollectOtherCmpers(uint16_t(kPageGraphicType), uint16_t(*page + 1), 0x7FFF, cmpers))
        return false;
    for (int32_t i = 0; i < cmpers.GetCount(); ++i) {
        const int16_t candidate = int16_t(cmpers.GetItems()[i]);
        // A page number in the list is not enough: the page must have a complete graphic 0 as seen
        // from here.
        if (candidate > *page && PageGraphicExists(nullptr, candidate, 0)) {
            *page = candidate;
            *n = 0;
            return true;
        }
    }
    return false;
}

int32_t ComparePageGraphicWithParts(int16_t page, int16_t n)
{
    OtherCmperMapPartialSharedMgr* mgr = PageGraphicManager();
    if (!mgr || n < 0)
        return -1;
    // The zero pattern and the keep pattern single out the position, size and hidden bit, the same
    // words that a save in a part can unlink. A group added to MarkChangedGraphicGroups has to be
    // added to the patterns too.
    const GraphicRecord pattern = MakeGraphicLinkPattern(1, 0);
    const GraphicRecord keep = MakeGraphicKeepPattern(0);
    return mgr->CompareWithPartsMultiple(uint16_t(page), GetCurrentRecordPartID(), int16_t(n * kPageGraphicIncidents),
                                         kPageGraphicIncidents, reinterpret_cast<const OTHERBLOCK*>(&pattern),
                                         reinterpret_cast<const OTHERBLOCK*>(&keep));
}

// ---- Shape graphics ----

bool ShapeGraphicExists(GraphicRecord* out, int16_t cmper, int16_t n)
{
    GraphicRecord scratch;
    GraphicRecord& record = out ? *out : scratch;
    ClearRecord40(record);
    if (n < 0 || n > 0x7FFF / kPageGraphicIncidents - 1)
        return false;
    return LoadOtherArrayData(uint16_t(kShapeGraphicType), uint16_t(cmper), int16_t(n * kPageGraphicIncidents),
                              &record, kPageGraphicBytes, nullptr) == kPageGraphicBytes;
}

int16_t SaveShapeGraphic(const GraphicRecord& record, int16_t cmper, int16_t n)
{
    // The number to append is worked out from the count of incidents under the shape: 6 incidents
    // are graphics 0 and 1, so the new one is 2. A shape with none leaves total at 0 and gets
    // number 0.
    if (n & kGraphicAppend) {
        int16_t total = 0;
        uint8_t scratch[sizeof(OTHERBLOCK)];
        LoadOtherRecord(uint16_t(kShapeGraphicType), uint16_t(cmper), 0, scratch, &total);
        n = int16_t(total / kPageGraphicIncidents);
    }
    if (n < 0 || n > 0x7FFF / kPageGraphicIncidents - 1)
        return -1;
    SaveOtherArrayData(uint16_t(kShapeGraphicType), uint16_t(cmper), int16_t(n * kPageGraphicIncidents), &record,
                       kPageGraphicBytes, false);
    return n;
}

int16_t NewShapeGraphicNumber()
{
    return int16_t(FindFreeOtherCmper(uint16_t(kShapeGraphicType), 1, 0x7FFF, false));
}

bool DeleteShapeGraphicRecord(int16_t cmper, int16_t n)
{
    if (n < 0)
        return false;
    return DeleteOtherRecords(uint16_t(kShapeGraphicType), uint16_t(cmper), int16_t(n * kPageGraphicIncidents),
                              kPageGraphicIncidents);
}

bool DeleteAllShapeGraphics(int16_t cmper)
{
    return DeleteOtherRecords(uint16_t(kShapeGraphicType), uint16_t(cmper), 0, 0x7FFF);
}

bool MoveShapeGraphics(int16_t fromCmper, int16_t toCmper)
{
    return MoveOtherCmper(uint16_t(kShapeGraphicType), uint16_t(fromCmper), uint16_t(toCmper));
}

bool CopyShapeGraphics(int16_t fromCmper, int16_t toCmper)
{
    return CopyOtherCmper(uint16_t(kShapeGraphicType), uint16_t(fromCmper), uint16_t(toCmper));
}

// ---- Measure graphics ----

bool MeasureGraphicExists(GraphicRecord* out, int16_t staff, int16_t measure, int16_t n)
{
    GraphicRecord scratch;
    GraphicRecord& record = out ? *out : scratch;
    ClearRecord40(record);
    // With four incidents a graphic the highest number is 0x7FFF / 4 - 1 = 8190, ending at
    // incident 32763.
    if (n < 0 || n > 0x7FFF / kMeasureGraphicRecordIncidents - 1)
        return false;
    return LoadDetailArrayData(uint16_t(kMeasureGraphicType), uint16_t(staff), uint16_t(measure),
                               int16_t(n * kMeasureGraphicRecordIncidents), &record,
                               kMeasureGraphicBytes) == kMeasureGraphicBytes;
}

int16_t SaveMeasureGraphic(const GraphicRecord& record, int16_t staff, int16_t measure, int16_t n, int16_t linkFlag,
                           int16_t partFlag)
{
    DetailCmperMapPartialSharedMgr* mgr = MeasureGraphicManager();
    if (!mgr)
        return -1;
    const int16_t part = GetCurrentRecordPartID();
    const auto* blocks = reinterpret_cast<const DETAILBLOCK*>(&record);
    if (n & kGraphicAppend) {
        const int16_t first = mgr->InsertMultiple(
            DetailRecKey(uint16_t(kMeasureGraphicType), uint16_t(staff), uint16_t(measure), part, -1),
            kMeasureGraphicRecordIncidents, blocks, mgr->GetUndoList());
        return first < 0 ? first : int16_t(first / kMeasureGraphicRecordIncidents);
    }
    if (n < 0 || n > 0x7FFF / kMeasureGraphicRecordIncidents - 1)
        return -1;
    const int16_t first = int16_t(n * kMeasureGraphicRecordIncidents);
    const DetailRecKey key(uint16_t(kMeasureGraphicType), uint16_t(staff), uint16_t(measure), part, first);
    // Three cases follow from part and linkFlag: a part that may unlink marks its changed words,
    // the score with linkFlag set first makes a masked save, and the other combinations go
    // straight to the plain save.
    if (part != 0 && linkFlag == 0) {
        GraphicRecord seen;
        ClearRecord40(seen);
        mgr->LoadMultiple(uint16_t(staff), uint16_t(measure), part, first, kMeasureGraphicRecordIncidents,
                          reinterpret_cast<DETAILBLOCK*>(&seen), nullptr);
        GraphicRecord masks = MakeGraphicLinkPattern(1, 0);
        if (mgr->LoadUnlinkMasks(uint16_t(staff), uint16_t(measure), part, first, kMeasureGraphicRecordIncidents,
                                 reinterpret_cast<DETAILBLOCK*>(&masks), nullptr) <= 0)
            masks = MakeGraphicLinkPattern(1, 0);
        // The last argument is false, so a measure graphic in a part unlinks only x with y and the
        // hidden bit; its size and alternate position are not marked when they change.
        MarkChangedGraphicGroups(GraphicRecordWords(masks), seen, record, false);
        mgr->SaveUnlinkMasks(key, kMeasureGraphicRecordIncidents, reinterpret_cast<const DETAILBLOCK*>(&masks),
                             mgr->GetUndoList());
    } else if (part == 0 && linkFlag != 0) {
        // partFlag picks the groups: 1 takes the hidden bit alone, 2 the position and size alone,
        // and 0 both. The masked save has to come before the plain one, which then stores the
        // record's real values over the pattern's.
        const GraphicRecord values = MakeGraphicLinkPattern(0, partFlag);
        const GraphicRecord masks = MakeGraphicKeepPattern(partFlag);
        mgr->SaveMaskedMultiple(key, kMeasureGraphicRecordIncidents, reinterpret_cast<const DETAILBLOCK*>(&values),
                                reinterpret_cast<const DETAILBLOCK*>(&masks), mgr->GetUndoList());
    }
    mgr->SaveMultiple(key, kMeasureGraphicRecordIncidents, blocks, mgr->GetUndoList());
    return n;
}

bool DeleteMeasureGraphicRecord(int16_t staff, int16_t measure, int16_t n)
{
    if (n < 0)
        return false;
    return DeleteDetailRecords(uint16_t(kMeasureGraphicType), uint16_t(staff), uint16_t(measure),
                               int16_t(n * kMeasureGraphicRecordIncidents), kMeasureGraphicRecordIncidents);
}

bool MoveMeasureGraphics(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure)
{
    return MoveDetailCmperPair(uint16_t(kMeasureGraphicType), uint16_t(fromStaff), uint16_t(fromMeasure),
                               uint16_t(toStaff), uint16_t(toMeasure));
}

bool MoveMeasureGraphicsReplacing(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure)
{
    return MoveDetailCmperPairReplacing(uint16_t(kMeasureGraphicType), uint16_t(fromStaff), uint16_t(fromMeasure),
                                        uint16_t(toStaff), uint16_t(toMeasure));
}

bool CopyMeasureGraphics(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure)
{
    return CopyDetailCmperPair(uint16_t(kMeasureGraphicType), uint16_t(fromStaff), uint16_t(fromMeasure),
                               uint16_t(toStaff), uint16_t(toMeasure));
}

bool ReplaceMeasureGraphics(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure)
{
    return ReplaceDetailCmperPair(uint16_t(kMeasureGraphicType), uint16_t(fromStaff), uint16_t(fromMeasure),
                                  uint16_t(toStaff), uint16_t(toMeasure));
}

namespace {

// Works as TransferPageGraphic does, with four incidents: a move takes incident 4n each time, a
// copy 4n to 4n + 3, and a first arrival at incident 8 gives number 2.
int16_t TransferMeasureGraphic(int16_t staff, int16_t measure, int16_t n, int16_t toStaff, int16_t toMeasure,
                               bool move)
{
    if (n < 0 || !MeasureGraphicExists(nullptr, staff, measure, n))
        return -1;
    int16_t first = -1;
    for (int16_t i = 0; i < kMeasureGraphicRecordIncidents; ++i) {
        const int16_t from = int16_t(n * kMeasureGraphicRecordIncidents + (move ? 0 : i));
        const int16_t to =
            move ? MoveDetailIncident(uint16_t(kMeasureGraphicType), uint16_t(staff), uint16_t(measure), from,
                                      uint16_t(toStaff), uint16_t(toMeasure))
                 : CopyDetailIncident(uint16_t(kMeasureGraphicType), uint16_t(staff), uint16_t(measure), from,
                                      uint16_t(toStaff), uint16_t(toMeasure));
        if (to < 0)
            return -1;
        if (i == 0)
            first = to;
    }
    return int16_t(first / kMeasureGraphicRecordIncidents);
}

}  // namespace

int16_t MoveMeasureGraphic(int16_t staff, int16_t measure, int16_t n, int16_t toStaff, int16_t toMeasure)
{
    return TransferMeasureGraphic(staff, measure, n, toStaff, toMeasure, true);
}

int16_t CopyMeasureGraphic(int16_t staff, int16_t measure, int16_t n, int16_t toStaff, int16_t toMeasure)
{
    return TransferMeasureGraphic(staff, measure, n, toStaff, toMeasure, false);
}

bool FindNextMeasureGraphic(int16_t* staff, int16_t* measure, int16_t* n)
{
    if (!staff || !measure || !n)
        return false;
    if (MeasureGraphicExists(nullptr, *staff, *measure, int16_t(*n + 1))) {
        *n = int16_t(*n + 1);
        return true;
    }
    DetailCmperMapPartialSharedMgr* mgr = MeasureGraphicManager();
    if (!mgr)
        return false;
    // The search starts behind the present measure's graphics: 0x7FFE is above 32763, the last
    // incident a graphic can take.
    DetailRecKey key(uint16_t(kMeasureGraphicType), uint16_t(*staff), uint16_t(*measure), GetCurrentRecordPartID(),
                     int16_t(0x7FFE));
    while (mgr->NextFor(0, 0, GetCurrentRecordPartID(), key)) {
        // Guards against being handed the starting staff and measure again, which would make the
        // walk repeat itself.
        if (key.cmp1 == uint16_t(*staff) && key.cmp2 == uint16_t(*measure))
            continue;
        if (MeasureGraphicExists(nullptr, int16_t(key.cmp1), int16_t(key.cmp2), 0)) {
            *staff = int16_t(key.cmp1);
            *measure = int16_t(key.cmp2);
            *n = 0;
            return true;
        }
        // This pair has no complete graphic 0, so the key jumps past its remaining incidents and
        // the search resumes behind them.
        key.incident = int16_t(0x7FFE);
    }
    return false;
}

int32_t CompareMeasureGraphicWithParts(int16_t staff, int16_t measure, int16_t n)
{
    DetailCmperMapPartialSharedMgr* mgr = MeasureGraphicManager();
    if (!mgr || n < 0)
        return -1;
    const GraphicRecord pattern = MakeGraphicLinkPattern(1, 0);
    const GraphicRecord keep = MakeGraphicKeepPattern(0);
    return mgr->CompareWithPartsMultiple(uint16_t(staff), uint16_t(measure), GetCurrentRecordPartID(),
                                         int16_t(n * kMeasureGraphicRecordIncidents), kMeasureGraphicRecordIncidents,
                                         reinterpret_cast<const DETAILBLOCK*>(&pattern),
                                         reinterpret_cast<const DETAILBLOCK*>(&keep));
}
