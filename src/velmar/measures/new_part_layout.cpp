/*
 * Gives linked parts a layout of their own and, at the end of their life, turns them back into
 * plain followers of the score. ApplyStaffStylesAndSpacing reads the definition's flags, runs
 * ApplyNewPartLayout and brings over the staff styles; PurgeRemovedParts hands the ids of vanished
 * parts to ResetPartToScore, which clears unlink masks and deletes records. The work goes through
 * the current part id, which is shared state, so a function that switches it has to put it back.
 * The layout stages run in a fixed order because each builds on what the one before has stored.
 */
#include "velmar/measures/new_part_layout.h"

#include <algorithm>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/detail_tag_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/other_tag_list.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/database_class_mgr.h"
#include "velmar/entry/beat_chart_access.h"
#include "velmar/entry/beat_chart_record.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/layout/staff_style_commands.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/freeze_measures.h"
#include "velmar/measures/staff_system_operations.h"
#include "velmar/parts/new_part_preferences.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/options/music_spacer.h"
#include "velmar/view/busy_progress.h"
#include "velmar/records/eregion.h"

namespace {

constexpr int kBreakCheck = 4;
constexpr int16_t kSpaceSystemsAmount = 60;
constexpr int16_t kMaxBeatChartPoints = 0x7FFF;

// Partially shared kinds whose part copies are kept as they are by a reset:
// their relinking has no body yet.
constexpr uint16_t kKeptOtherTags[] = {203, 204, 209, 210, 211, 212, 243};
constexpr uint16_t kKeptEntryDetailTags[] = {1013, 1010, 1011, 1012, 1017, 1018};
// The lyric kinds: their assignments follow the score again, their records
// keyed by an entry (cmp1 0) are kept like the other entry details.
constexpr uint16_t kLyricDetailTags[] = {1108, 1106, 1107};
// The records a part holds on its own and loses in a reset.
constexpr uint16_t kUnsharedDetailTags[] = {1030, 1057, 1040};
constexpr uint16_t kUnsharedOtherTags[] = {122, 147, 152, 159, 175, 187, 223, 233, 288, 289};

template <size_t N>
bool InTable(const uint16_t (&table)[N], uint16_t tag)
{
    return std::find(std::begin(table), std::end(table), tag) != std::end(table);
}

// An unlink mask of nothing but zero bytes keeps no field apart from the score, so this test tells
// which records still need relinking.
bool AllZero(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::all_of(bytes, bytes + size, [](uint8_t b) { return b == 0; });
}

// Writes an all-linked mask over every placement of the current part whose
// mask keeps anything for itself.
void RelinkOtherTag(uint16_t tag)
{
    // The cast gives null when the tag's manager is not a partially shared one; such a tag has no
    // masks and is left as it is.
    auto* mgr = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherClassicMgr(tag));
    if (!mgr)
        return;
    const int16_t part = GetCurrentRecordPartID();
    // Keys are gathered first and the masks written afterwards, so the walk with Next never runs
    // over records that are being changed under it.
    std::vector<OtherRecKey> relink;
    OtherRecKey key(tag, 0, part, -1);
    while (key.Next(tag) && key.tag == tag) {
        OTHERBLOCK mask{};
        if (mgr->LoadUnlinkMask(key.cmp1, part, key.incident, &mask, nullptr) && !AllZero(&mask, sizeof mask))
            relink.push_back(OtherRecKey(tag, key.cmp1, part, key.incident));
    }
    const OTHERBLOCK linked{};
    for (const OtherRecKey& k : relink)
        mgr->SaveUnlinkMask(k, &linked, mgr->GetUndoList());
}

// Works as RelinkOtherTag does, with two cmpers in the key. With skipEntryDetails a key of cmp1 0
// and cmp2 57 is passed over whatever its mask holds, while cmp1 3 and cmp2 2 is relinked if its
// mask has a bit set.
void RelinkDetailTag(uint16_t tag, bool skipEntryDetails)
{
    auto* mgr = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(tag));
    if (!mgr)
        return;
    const int16_t part = GetCurrentRecordPartID();
    std::vector<DetailRecKey> relink;
    DetailRecKey key(tag, 0, 0, part, -1);
    while (key.Next(tag) && key.tag == tag) {
        if (skipEntryDetails && key.cmp1 == 0)
            continue;
        DETAILBLOCK mask{};
        if (mgr->LoadUnlinkMask(key.cmp1, key.cmp2, part, key.incident, &mask, nullptr) &&
            !AllZero(&mask, sizeof mask))
            relink.push_back(DetailRecKey(tag, key.cmp1, key.cmp2, part, key.incident));
    }
    const DETAILBLOCK linked{};
    for (const DetailRecKey& k : relink)
        mgr->SaveUnlinkMask(k, &linked, mgr->GetUndoList());
}

// Has the signature PlanFittedSystems wants for restEnd. The 0 for a measure without a stored rest
// makes the planner step on by one measure.
int16_t StoredRestEnd(int16_t measure)
{
    MultiMeasRest rest;
    return rest.Load(measure) ? rest.endMeasure : int16_t(0);
}

void EveryMeasureRegion(EREGION& region)
{
    region.Clear();
    region.SelectAllInIUList(0, false);
}

// The score's beat charts, widths and modes copied into the current part.
void CopyScoreSpacing(int16_t measures)
{
    // One measure's spacing as read from the score. `exists` stays false when the score has no
    // record for the measure, and the write pass then leaves the part's measure alone.
    struct Spacing {
        bool exists = false;
        std::vector<OTHERBLOCK> chart;  // header, then the points
        int16_t width = 0;
        int16_t mode = 0;
    };
    const int16_t part = GetCurrentRecordPartID();
    // Indexed by measure number from 1, hence one element more than there are measures; element 0
    // is unused.
    std::vector<Spacing> score(size_t(measures) + 1);
    // All reading is done with the score current and all writing after the switch back, so the
    // part id changes twice in total and not twice for each measure.
    SetCurrentPartID(0, false);
    // Measures are counted in 32 bits here and below: a 16-bit count would
    // wrap past measure 32767 and never end.
    for (int32_t at = 1; at <= measures; ++at) {
        const int16_t m = int16_t(at);
        MSPEC spec;
        if (!spec.Load(m))
            continue;
        Spacing& s = score[size_t(m)];
        s.exists = true;
        s.width = spec.record.measpace;
        s.mode = spec.GetPositioningMode();
        for (int16_t i = 0; i <= kMaxBeatChartPoints; ++i) {
            OTHERBLOCK block{};
            if (!LoadOtherRecord(kBeatChartTag, uint16_t(m), i, &block, nullptr))
                break;
            s.chart.push_back(block);
        }
    }
    SetCurrentPartID(part, false);
    for (int32_t at = 1; at <= measures; ++at) {
        const int16_t m = int16_t(at);
        const Spacing& s = score[size_t(m)];
        MSPEC spec;
        if (!s.exists || !spec.Load(m))
            continue;
        // Each block returns to the incident it was read from: chart[0], the header, to incident
        // 0, the first point to incident 1 and so on.
        for (size_t i = 0; i < s.chart.size(); ++i)
            SaveOtherRecord(kBeatChartTag, uint16_t(m), int16_t(i), &s.chart[i]);
        spec.record.measpace = s.width;
        spec.SetPositioningMode(s.mode);
        spec.Save();
    }
}

// Keeps each measure's own width as far as the spacer's limits allow and drops its beat chart.
// Unlike CopyScoreSpacing it reads nothing from the score.
void ResetBeatChartsAndClampWidths(int16_t measures)
{
    for (int32_t at = 1; at <= measures; ++at) {
        const int16_t m = int16_t(at);
        ResetMeasureBeatChart(m);
        MSPEC spec;
        if (!spec.Load(m))
            continue;
        spec.SetPositioningMode(kDefaultPositioningMode);
        int32_t width = spec.record.measpace;
        // With a minimum of 100 and a maximum of 600, a width of 40 becomes 100, 900 becomes 600
        // and 300 stays. The maximum is applied last, and a maximum of 0 or less sets no upper
        // bound.
        if (width < GlobalMusicSpacer.minMeasureWidth)
            width = GlobalMusicSpacer.minMeasureWidth;
        if (GlobalMusicSpacer.maxMeasureWidth > 0 && width > GlobalMusicSpacer.maxMeasureWidth)
            width = GlobalMusicSpacer.maxMeasureWidth;
        spec.record.measpace = int16_t(width);
        spec.Save();
    }
}

}  // namespace

// `first` opens a system and `m` is the measure after it. With 10 measures, 4 per system and rests
// not counted as one, the result is (1,4), (5,8), (9,9), and measure 10 is left over. For 0 or 1
// measures the list is empty.
std::vector<std::pair<int16_t, int16_t>> PlanFittedSystems(int16_t measures, int16_t perSystem, bool countRestAsOne,
                                                           int16_t (*restEnd)(int16_t measure))
{
    std::vector<std::pair<int16_t, int16_t>> systems;
    // Held in 32 bits so that first + k cannot overflow near measure 32767. A perSystem of 0 or
    // less is taken as 1, since the walk needs a positive step.
    const int32_t n = measures;
    const int32_t k = std::max<int32_t>(perSystem, 1);
    int32_t first = 1;
    int32_t m = 1;
    while (first < n) {
        if (countRestAsOne) {
            // Each step crosses one plain measure or one whole rest. With 10 measures, 3 per
            // system and a rest at 2 whose end is 6, m goes 1, 2, 6, 7 and the system is (1,6);
            // the next is (7,9).
            for (int32_t step = 0; step < k; ++step) {
                const int32_t end = restEnd ? restEnd(int16_t(m)) : 0;
                // A damaged rest that ends at or before its start would hold
                // the walk in place.
                m = end > m ? end : m + 1;
                // A step past the end is pulled back to the last measure, so the system closes
                // just before it and the outer loop stops.
                if (m > n) {
                    m = n;
                    break;
                }
            }
            if (m <= first)
                m = first + 1;
        } else {
            m = std::min(first + k, n);
        }
        systems.emplace_back(int16_t(first), int16_t(m - 1));
        first = m;
    }
    return systems;
}

void ApplyNewPartLayout()
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // A screen device is borrowed only when the context has none. `acquired` remembers this, so
    // that a device belonging to someone else is not released at the end.
    const bool acquired = context && !context->HasDevice() && context->AcquireScreenDC(100.0f);
    int16_t n = GetMeasureCount();
    // Rests have to exist before the systems are planned, because StoredRestEnd looks them up
    // there.
    if (GetNewPartMultiMeasureRests() && n > 0)
        CreateMultiMeasRestsInRange(0, 1, n);
    DoUpdateLayoutCommand(false, false, false);
    EREGION region;
    // A method outside 0 to 3 leaves the spacing as it stands; the fitting and spreading below
    // still follow their own preferences.
    switch (GetNewPartSpacingMethod()) {
    case 0: CopyScoreSpacing(n); break;
    case 1:
        EveryMeasureRegion(region);
        GlobalMusicSpacer.SpaceRegion(region);
        break;
    case 2:
        EveryMeasureRegion(region);
        GlobalMusicSpacer.SpaceRegionByBeats(region);
        break;
    case 3: ResetBeatChartsAndClampWidths(n); break;
    default: break;
    }
    if (GetNewPartFitMeasures()) {
        // The spacing above may have changed widths, so the layout is brought up to date before
        // measures are grouped, and again below before the systems are spread.
        DoUpdateLayoutCommand(false, false, false);
        n = GetMeasureCount();
        for (const auto& [first, last] :
             PlanFittedSystems(n, GetNewPartMeasuresPerSystem(), GetNewPartCountRestAsOne(), StoredRestEnd))
            FreezeMeasureRange(first, last, 1, true, true);
    }
    if (GetNewPartSpaceSystems()) {
        DoUpdateLayoutCommand(false, false, false);
        SpaceSystemsOnPages(0, 0, kSpaceSystemsAmount, false, false, false, false);
    }
    if (acquired)
        context->ReleaseScreenDC();
    UpdateLayout(0, 1, false, -1, false, true, true);
}

bool ApplyStaffStylesAndSpacing(SCPartDefinition& definition, BUSYPROGRESS* progress, bool applyLayout)
{
    // The flags are tested before either is cleared, so a part that is both new and modified gets
    // the layout once.
    if (applyLayout && (definition.flags & (kPartIsNew | kPartIsModified)))
        ApplyNewPartLayout();
    if (definition.flags & kPartIsNew) {
        // Asked before the undo edit opens, so a break leaves no edit open. The layout above has
        // already been applied by then; without a progress object there is no break at all.
        if (progress && !progress->Update(kBreakCheck, 1, 0, 0, -1))
            return false;
        StartUndoEdit(kUndoCopyStaffStylesToPart, 0, 0, nullptr, 0, nullptr);
        CopyScoreStaffStylesToPart();
        EndUndoEdit(1, 0);
        definition.flags = uint16_t(definition.flags & ~kPartIsNew);
        UpdateLayout(0, 0, false, -1, false, true, true);
    }
    definition.flags = uint16_t(definition.flags & ~kPartIsModified);
    return true;
}

bool PurgeRemovedParts(const std::vector<int16_t>& oldParts, BUSYPROGRESS* progress)
{
    for (int16_t part : oldParts) {
        if (PartDefinitionExists(part))
            continue;
        // On a break this part and the later ones stay untouched, while the parts handled before
        // it remain reset.
        if (progress && !progress->Update(kBreakCheck, 1, 0, 0, -1))
            return false;
        ResetPartToScore(part);
    }
    return true;
}

bool RelinkNoteAlterations()
{
    // False here takes in the records with cmp1 0 as well, which the lyric tags leave out.
    RelinkDetailTag(1058, false);
    return false;
}

void ResetPartToScore(int16_t part)
{
    // Id 0 is the score itself; resetting it would delete the records that the parts follow.
    if (part <= 0)
        return;
    // From the switch to the last line there is no early return, so the caller's current part
    // comes back on every path.
    const int16_t kept = GetCurrentRecordPartID();
    SetCurrentPartID(part, false);

    for (uint16_t tag = 1; tag <= kLastOtherTag; ++tag) {
        if (GetOtherTagMgrKind(tag) == kOtherMgrKindPartiallyShared && !InTable(kKeptOtherTags, tag))
            RelinkOtherTag(tag);
    }
    for (uint16_t tag = kFirstDetailTag; tag <= kLastDetailTag; ++tag) {
        if (GetDetailTagMgrKind(tag) != kClassMgrKindPartiallyShared || InTable(kKeptEntryDetailTags, tag))
            continue;
        // For the lyric tags InTable answers true, which leaves their entry-keyed records alone;
        // other tags are relinked in full.
        RelinkDetailTag(tag, InTable(kLyricDetailTags, tag));
    }

    // These kinds have no score record to follow, so they are deleted outright instead of being
    // given a linked mask.
    for (uint16_t tag : kUnsharedDetailTags)
        DeleteAllDetailRecordsOfTag(tag);
    for (uint16_t tag : kUnsharedOtherTags)
        DeleteAllOtherRecordsOfTag(tag);

    // The number of measures is not asked for: the walk ends at the first measure without a
    // record. The 32-bit counter lets it also end after 0x7FFF.
    for (int32_t at = 1; at <= 0x7FFF; ++at) {
        const int16_t m = int16_t(at);
        MSPEC spec;
        if (!spec.Load(m))
            break;
        spec.record.measpace = kDefaultMeasureWidth;
        spec.record.frontSpaceExtra = 0;
        spec.record.backSpaceExtra = 0;
        spec.SetPositioningMode(kDefaultPositioningMode);
        spec.record.newflag = uint16_t(spec.record.newflag & ~kNewflagNewPage);
        spec.Save();
    }
    SetCurrentPartID(kept, false);
}
