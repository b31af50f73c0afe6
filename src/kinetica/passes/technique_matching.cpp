/*
 * Finds the instrument technique that suits a staff, and tells which dynamic approach or key
 * switch is in force at a point. FindBestTechnique searches the shared RunSet() for rows whose
 * code and class fit and ranks them by class priority, then by FilterScore;
 * BuildStaffTechniqueTable gathers its answers into one table, which spares a search for each
 * note. NormalizeTechniqueFilters rewrites the filter texts in place and has to run before the
 * matching, because staff names are compared in normalised form. The lookups in the mark list
 * depend on its order by staff slot and then by place.
 */
#include "kinetica/passes/technique_matching.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/passes/dynamics.h"
#include "kinetica/passes/technique_requests.h"
#include "kinetica/settings/device_detection.h"

namespace kinetica {

namespace {

constexpr int16_t kAutomaticApproach = 1;

std::string Lower(const char* text)
{
    std::string s = text ? text : "";
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An empty needle is found in every text, so empty items must not get here from a filter;
// ForEachItem stops at them.
bool Has(const std::string& haystack, const std::string& needle)
{
    return haystack.find(needle) != std::string::npos;
}

// The comma-separated items of a filter text, leading blanks removed, up
// to the first empty one.
template <typename Visit>
void ForEachItem(const char* text, size_t size, Visit visit)
{
    // The length is bounded because a filter text may fill its array without a closing zero. For
    // "solo, tutti,,alto" the visitor gets "solo" and "tutti" and never "alto"; it can also end
    // the walk early by returning true.
    const std::string all(text, strnlen(text, size));
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(',', start);
        if (end == std::string::npos)
            end = all.size();
        std::string item = all.substr(start, end - start);
        const size_t first = item.find_first_not_of(' ');
        item = first == std::string::npos ? std::string() : item.substr(first);
        if (item.empty() || visit(item))
            return;
        start = end + 1;
    }
}

// Accepts a single channel or a range in either order: "3-5" is read as "3 5" and covers 3, 4 and
// 5, "5-3" covers the same, and "4" covers just 4. An item that does not begin with a number
// matches nothing.
bool ChannelInItem(std::string item, int32_t channel)
{
    for (char& c : item) {
        if (c == '-')
            c = ' ';
    }
    unsigned low = 0;
    unsigned high = 0;
    const int n = std::sscanf(item.c_str(), "%u %u", &low, &high);
    if (n < 1)
        return false;
    if (n == 1)
        high = low;
    if (low > high)
        std::swap(low, high);
    return channel >= 0 && unsigned(channel) >= low && unsigned(channel) <= high;
}

// The score of a multiple-filter item ("#lib#... #patch#..." or
// "#!patch#..."); -1 when it does not match.
int32_t MultipleItemScore(const std::string& item, const std::string& library, const std::string& patch)
{
    std::string libraryValue;
    std::string mustHave;
    std::string mustLack;
    // The '#' that ends a value also opens the next word. In "#lib#strings#!patch#solo" the first
    // round reads "lib" with "strings", the second "!patch" with "solo", whose value runs to the
    // end. This item scores 40 for a library containing "strings" with a patch that lacks "solo".
    size_t at = item.find('#');
    while (at != std::string::npos) {
        const size_t wordEnd = item.find('#', at + 1);
        if (wordEnd == std::string::npos)
            break;
        const std::string word = item.substr(at + 1, wordEnd - at - 1);
        const size_t valueEnd = item.find('#', wordEnd + 1);
        const std::string value =
            item.substr(wordEnd + 1, valueEnd == std::string::npos ? std::string::npos : valueEnd - wordEnd - 1);
        if (word.rfind("lib", 0) == 0)
            libraryValue = value;
        else if (word.rfind("!pat", 0) == 0)
            mustLack = value;
        else if (word.rfind("pat", 0) == 0)
            mustHave = value;
        at = valueEnd;
    }
    const std::string& patchValue = mustLack.empty() ? mustHave : mustLack;
    if (libraryValue.empty() && patchValue.empty())
        return -1;
    if (!libraryValue.empty() && !Has(library, libraryValue))
        return -1;
    // An item that tests both library and patch is more specific and scores 40, as much as a
    // channel filter; one test alone scores 30, as much as a patch filter.
    const int32_t score = !libraryValue.empty() && !patchValue.empty() ? 40 : 30;
    if (patchValue.empty())
        return score;
    const bool contains = Has(patch, patchValue);
    return (mustLack.empty() ? contains : !contains) ? score : -1;
}

bool IsSustainingFamily(const StaffPlaybackAttributes& staff)
{
    return staff.IsSustaining();
}

// Other staves, such as a harp that does not count as sustaining, are answered with velocity only
// by DynamicApproachAt, whatever marks they have.
bool HasDynamicApproachFamily(const StaffPlaybackAttributes& staff)
{
    return staff.IsSustaining() || staff.IsAnyPercussion() || staff.IsOrganFamily();
}

void Fill(StaffTechniqueTable& table, TechniqueSlot slot, int16_t code, int16_t staffSlot)
{
    table.slots[slot] = FindBestTechnique(code, staffSlot, 0);
}

// The first action goes before the second, and `key` is left untouched when neither sends a key
// switch.
bool SendsKeySwitch(const InstrumentTechnique& row, int16_t* key)
{
    if (row.action1Kind == kActionKeySwitch) {
        *key = row.action1Value1;
        return true;
    }
    if (row.action2Kind == kActionKeySwitch) {
        *key = row.action2Value1;
        return true;
    }
    return false;
}

bool ChangesChannel(const InstrumentTechnique& row)
{
    auto changes = [](int16_t kind) { return kind == kActionChannel || kind == kActionStaffChannelRelative; };
    return changes(row.action1Kind) || changes(row.action2Kind);
}

}  // namespace

// Turns "Solo Vn.; Alto" into "solovn,alto". With keepRanges blanks and hyphens survive, which a
// channel filter needs: "1-4" would otherwise become channel 14.
void NormalizeFilterText(KnString& text, bool keepRanges)
{
    text.ToLower();
    char* t = text.CStr();
    // The text is packed in place: `out` never gets ahead of `i`, so no character is overwritten
    // before it has been read.
    int32_t out = 0;
    for (int32_t i = 0; i < text.Length(); ++i) {
        char c = t[i];
        if (c == ';')
            c = ',';
        const bool drop = c == '.' || c == ':' || (!keepRanges && (c == ' ' || c == '-'));
        if (!drop)
            t[out++] = c;
    }
    // After a shorter result the old tail has to be cut off and the stored length renewed, or
    // callers would still see the dropped characters.
    if (out < text.Length()) {
        t[out] = 0;
        text.SyncLength();
    }
}

// FilterScore only lowers the case of a filter text, so its punctuation has to go here first.
// Running it again changes no text, as the result is already normalised.
void NormalizeTechniqueFilters(PrefSet& set)
{
    for (size_t i = 1; i < set.techniques.size(); ++i) {
        InstrumentTechnique& row = set.techniques[i].technique;
        DeriveTechniqueCode(row, true);
        KnString text(std::string(row.filterText, strnlen(row.filterText, sizeof row.filterText)).c_str());
        NormalizeFilterText(text, row.filterKind == kFilterChannel);
        SetFilterText(row, text.CStr());
    }
}

// The set's list holds no technique at its place 0, so row index 0 is techniques[1]. Rows found by
// a loop over the list are therefore returned as i - 1. An index out of range, -1 included, gives
// null, and callers use that as their test for no technique.
InstrumentTechnique* TechniqueAt(int32_t index)
{
    PrefSet& set = RunSet();
    if (index < 0 || index >= set.TechniqueRows())
        return nullptr;
    return &set.techniques[size_t(index) + 1].technique;
}

// No row gives code 0, and FindBestTechnique answers code 0 with -1, so a missing technique stays
// missing on the way through both.
int16_t TechniqueCodeAt(int32_t index)
{
    InstrumentTechnique* row = TechniqueAt(index);
    if (!row)
        return 0;
    DeriveTechniqueCode(*row, false);
    return row->techniqueCode;
}

// Rates how closely a row's filter fits the staff: -1 rules the row out, and a higher number means
// a narrower filter, from 5 for a broad device test to 40 for a channel. `channel` counts from 1,
// as FindBestTechnique passes it.
int32_t FilterScore(const InstrumentTechnique& row, const StaffPlaybackAttributes& staff, int32_t channel)
{
    // The staff's names come normalised already; its staff name is made so
    // only for the filter that reads it.
    const std::string device = Lower(staff.deviceName.CStr());
    const std::string library = Lower(staff.libraryName.CStr());
    const std::string patch = Lower(staff.patchName.CStr());
    auto staffName = [&staff]() {
        KnString normalised(staff.staffName);
        NormalizeFilterText(normalised, false);
        return Lower(normalised.CStr());
    };
    const char* text = row.filterText;
    const size_t size = sizeof row.filterText;
    auto anyItem = [&](const std::string& in) {
        bool found = false;
        // The assignment is also the return value, so the walk ends at the first item that is
        // found.
        ForEachItem(text, size, [&](const std::string& item) { return found = Has(in, Lower(item.c_str())); });
        return found;
    };
    switch (row.filterKind) {
    case kFilterDeviceContains: return anyItem(device) ? 20 : -1;
    case kFilterDeviceLacks: return anyItem(device) ? -1 : 0;
    case kFilterStaffName: return anyItem(staffName()) ? 35 : -1;
    case kFilterChannel: {
        bool found = false;
        ForEachItem(text, size, [&](const std::string& item) { return found = ChannelInItem(item, channel); });
        return found ? 40 : -1;
    }
    case kFilterSoftSynth: return Has(device, "softsynth") ? 10 : -1;
    case kFilterSoftSynthOrExternal: return Has(device, "softsynth") || Has(device, "external") ? 5 : -1;
    case kFilterDeviceOrLibrary: return anyItem(library) || anyItem(device) ? 15 : -1;
    case kFilterLibrary: return anyItem(library) ? 25 : -1;
    case kFilterPatch: return anyItem(patch) ? 30 : -1;
    case kFilterExternal: return Has(device, "external") ? 10 : -1;
    case kFilterMultiple: {
        // The first item that matches ends the walk and gives the score. If none does, the last
        // one has left -1.
        int32_t score = -1;
        ForEachItem(text, size, [&](const std::string& item) {
            score = MultipleItemScore(Lower(item.c_str()), library, patch);
            return score >= 0;
        });
        return score;
    }
    // A filter kind not listed above rules nothing out, but the row loses to one of equal priority
    // whose filter really matched.
    default: return 0;
    }
}

// Gives the row index for TechniqueAt, or -1. `key` matters only to the class test; callers that
// ask for a staff as a whole pass 0.
int16_t FindBestTechnique(int16_t code, int16_t slot, int16_t key)
{
    if (code == 0)
        return -1;
    // Custom text codes carry their row index in themselves, so the row is taken without testing
    // class or filter. Code kCodeCustomText + 7 is row 7.
    if (code >= kCodeCustomText)
        return int16_t(code - kCodeCustomText);
    PrefSet& set = RunSet();
    const StaffPlaybackAttributes& staff = Model().SlotInstrument(slot);
    const int32_t channel = staff.channel + 1;
    int16_t best = -1;
    int32_t bestPriority = 0;
    int32_t bestScore = 0;
    for (size_t i = 1; i < set.techniques.size(); ++i) {
        const TechniqueNode& node = set.techniques[i];
        InstrumentTechnique& row = set.techniques[i].technique;
        if (node.IsFolder() || row.instrumentClass == 100 || !(row.useFlags & 1))
            continue;
        DeriveTechniqueCode(row, false);
        if (row.techniqueCode != code || !ClassFitsStaff(row, staff, key))
            continue;
        const int32_t priority = ClassPriority(row);
        if (priority < bestPriority)
            continue;
        const int32_t score = FilterScore(row, staff, channel);
        if (score < 0)
            continue;
        // Priority decides before score: a row of priority 2 with score 0 beats one of priority 1
        // with score 40. At equal priority 25 beats 20, and at equal score the earlier row stays,
        // so the order of the set matters.
        if (priority > bestPriority || score > bestScore) {
            best = int16_t(i - 1);
            bestPriority = priority;
            bestScore = score;
        }
    }
    return best;
}

// Collects the staff's techniques by slot, with -1 where no row fits. `current` starts at -1, as
// no note has chosen a technique yet.
StaffTechniqueTable BuildStaffTechniqueTable(int16_t slot)
{
    StaffTechniqueTable table;
    table.staff = Model().SlotInstrument(slot);
    table.current = -1;
    const StaffPlaybackAttributes& staff = table.staff;
    Fill(table, kSlotStandard, kCodeStandard, slot);
    Fill(table, kSlotMute, kCodeMute, slot);
    // The families are tested in order and the first that fits is taken, so a harp that also
    // counts as sustaining gets the harp slots and no legato.
    if (staff.IsHarp()) {
        Fill(table, kSlotStaccato, kCodeHarpDamped, slot);
        Fill(table, kSlotHarmonics, kCodeHarpHarmonics, slot);
        Fill(table, kSlotDampedHarmonics, kCodeHarpDampedHarmonics, slot);
        Fill(table, kSlotSampledTremolo, kCodeTriggeredTremolo, slot);
    } else if (staff.IsAnyPercussion()) {
        Fill(table, kSlotTremolo, kCodeRoll, slot);
        Fill(table, kSlotSampledTremolo, kCodeTriggeredTremolo, slot);
        Fill(table, kSlotStaccato, kCodeMute, slot);
    } else if (IsSustainingFamily(staff)) {
        Fill(table, kSlotLegato, kCodeLegato, slot);
        // A sustaining staff without a standard technique plays its legato one instead, so legato
        // has to be looked up first.
        if (table.slots[kSlotStandard] == -1)
            table.slots[kSlotStandard] = table.slots[kSlotLegato];
        Fill(table, kSlotStaccato, kCodeStaccato, slot);
        Fill(table, kSlotHalfToneTrill, kCodeHalfToneTrill, slot);
        Fill(table, kSlotWholeToneTrill, kCodeWholeToneTrill, slot);
        if (staff.IsString()) {
            static const std::pair<TechniqueSlot, int16_t> kStringSlots[] = {
                {kSlotDetache, kCodeDetache},
                {kSlotSpiccato, kCodeSpiccato},
                {kSlotMartele, kCodeMartele},
                {kSlotUpBow, kCodeUpBow},
                {kSlotDownBow, kCodeDownBow},
                {kSlotPizzicato, kCodePizzicato},
                {kSlotColLegno, kCodeColLegno},
                {kSlotHarmonics, kCodeHarmonics},
                {kSlotTremolo, kCodeTremolo},
                {kSlotSampledTremolo, kCodeTriggeredTremolo},
                {kSlotTremoloMute, kCodeTremoloMute},
                {kSlotSampledTremoloMute, kCodeTriggeredTremoloMute},
                {kSlotHalfToneTrillMute, kCodeHalfToneTrillMute},
                {kSlotWholeToneTrillMute, kCodeWholeToneTrillMute},
                {kSlotPonticelloTremolo, kCodePonticelloTremolo},
                {kSlotSulTasto, kCodeSulTasto},
                {kSlotFlautando, kCodeFlautando},
                {kSlotSulPonticello, kCodeSulPonticello},
                {kSlotBartok, kCodeBartok},
            };
            for (const auto& [tableSlot, code] : kStringSlots)
                Fill(table, tableSlot, code, slot);
        }
        if (staff.IsWind()) {
            // For winds the tremolo slot holds flutter tongue, so the passes can treat both as one
            // request.
            Fill(table, kSlotTremolo, kCodeFlutter, slot);
            if (staff.IsBrass()) {
                Fill(table, kSlotStopped, kCodeStopped, slot);
                Fill(table, kSlotCupMute, kCodeCupMute, slot);
                Fill(table, kSlotHarmonMute, kCodeHarmonMute, slot);
                Fill(table, kSlotBucketMute, kCodeBucketMute, slot);
            }
            if (staff.IsTrumpet()) {
                Fill(table, kSlotFalls, kCodeFalls, slot);
                Fill(table, kSlotDoits, kCodeDoits, slot);
            }
        }
    }
    // Comes after the lookups, because a fallback can be chosen only once it is known which slots
    // are still empty.
    FillFallbackSlots(table);
    return table;
}

// The first row in the order of the set wins, without scores or a look at the staff. The result is
// a row index; with kCodeCustomText added, it becomes a code that FindBestTechnique turns back
// into this row.
int16_t FindCustomTextTechnique(const PrefSet& set, const KnString& text)
{
    KnString work(text);
    NormalizeFilterText(work, false);
    const std::string normalised = Lower(work.CStr());
    for (size_t i = 1; i < set.techniques.size(); ++i) {
        const InstrumentTechnique& row = set.techniques[i].technique;
        if (set.techniques[i].IsFolder() || !(row.useFlags & 1))
            continue;
        if (!IsCustomTextTechnique(row.instrumentClass, row.technique))
            continue;
        bool found = false;
        ForEachItem(row.filterText, sizeof row.filterText, [&](const std::string& item) {
            KnString piece(item.c_str());
            NormalizeFilterText(piece, false);
            // An item made only of dropped characters, such as "...", is empty after normalising
            // and would be found in every text, so its length is tested first.
            return found = piece.Length() > 0 && Has(normalised, Lower(piece.CStr()));
        });
        if (found)
            return int16_t(i - 1);
    }
    return -1;
}

// Used where no mark names an approach. For a sustaining staff the setting, the solo strings, the
// library and volume are asked in the same order as in StartingApproach, so changing one alone
// would make the two disagree.
int16_t DefaultDynamicApproach(int16_t slot)
{
    const StaffPlaybackAttributes& staff = Model().SlotInstrument(slot);
    if (!staff.IsSustaining())
        return kApproachVelocityOnly;
    const int16_t chosen = RunSet().settings.sustainDynamicApproach;
    if (chosen != kAutomaticApproach)
        return chosen;
    if (HasSoloStringsPatch(staff))
        return kApproachExpressionOnly;
    if (Model().SlotUsesSampleonLibrary(slot))
        return kApproachModulation;
    return kApproachVolume;
}

// Replays the staff's marks up to the point and keeps the last approach named. `value` may be
// null; otherwise it gets the controller number that goes with the approach, or 0.
int16_t DynamicApproachAt(int16_t slot, int16_t measure, int32_t position, int16_t* value)
{
    const InterpretationModel& model = Model();
    if (value)
        *value = 0;
    if (!HasDynamicApproachFamily(model.SlotInstrument(slot)))
        return kApproachVelocityOnly;
    int16_t approach = 0;
    int16_t controller = 0;
    for (int32_t i = 1; i < model.marks.count; ++i) {
        const MarkEvent& mark = model.marks.items[size_t(i)];
        // The list is ordered by staff and place, so the first mark beyond the point ends the
        // search.
        if (mark.staffSlot > slot || (mark.staffSlot == slot && !PointBefore(mark.measure, mark.position, measure, position)))
            break;
        if (mark.staffSlot != slot || !(mark.flags & kMarkFlagTechnique))
            continue;
        if (mark.kind == kMarkDynamicApproach) {
            if (mark.value1 != 0) {
                approach = mark.value1;
                controller = mark.value2;
            }
        } else if (mark.kind == kMarkTechniqueChange) {
            // A stored approach goes before the row's own, so once MarkDynamicApproachChanges has
            // run its answer holds here too. A technique without an approach leaves the earlier
            // one in force.
            if (mark.value1 != 0) {
                approach = mark.value1;
                controller = mark.value2;
            } else if (const InstrumentTechnique* row = TechniqueAt(mark.id)) {
                int16_t v = 0;
                const int16_t a = DynamicApproach(*row, &v);
                if (a != 0) {
                    approach = a;
                    controller = v;
                }
            }
        }
    }
    if (approach == 0)
        return DefaultDynamicApproach(slot);
    if (value)
        *value = controller;
    return approach;
}

int16_t DynamicApproachOfNote(int32_t note)
{
    const InterpretationModel& model = Model();
    // Index 0 stands for no note, so it is answered like an index past the end.
    if (note <= 0 || note >= model.notes.count)
        return kApproachVelocityOnly;
    const ModelNote& n = model.notes.items[size_t(note)];
    return DynamicApproachAt(n.staffSlot, n.measure, n.position, nullptr);
}

// Looks back from startMark, itself excluded, for the last mark on the staff that sends a key
// switch, and returns its index only if it is the same key. 0 means the key is not in force and is
// no mark's index.
int32_t FindKeySwitchMark(int16_t slot, int16_t key, int32_t technique, int32_t startMark)
{
    const InterpretationModel& model = Model();
    const InstrumentTechnique* own = TechniqueAt(technique);
    const bool soloTutti = own && IsSoloTuttiRow(*own);
    // A start beyond the list is pulled back to its end, so a caller can pass a large number to
    // search all marks.
    const int32_t from = startMark > model.marks.count ? model.marks.count : startMark;
    for (int32_t i = from - 1; i >= 1; --i) {
        const MarkEvent& mark = model.marks.items[size_t(i)];
        if (mark.staffSlot < slot)
            break;
        if (mark.staffSlot != slot || mark.kind != kMarkTechniqueChange ||
            !(mark.flags & (kMarkFlagTechnique | kMarkFlagActive)) ||
            (mark.flags & kMarkFlagNoKeySwitch))
            continue;
        const InstrumentTechnique* row = TechniqueAt(mark.id);
        // Rows that change the channel are passed over, and so are solo and tutti rows unless the
        // technique asked about is itself one of them.
        if (!row || (!soloTutti && IsSoloTuttiRow(*row)) || ChangesChannel(*row))
            continue;
        int16_t switched = 0;
        // The nearest key switch settles it, since it has replaced the ones before. With key 24 at
        // mark 5 and key 26 at mark 3, a search for 26 from mark 8 stops at mark 5 and gives 0.
        if (SendsKeySwitch(*row, &switched))
            return switched == key ? i : 0;
    }
    return 0;
}

// Reads the base volume from the staff's solo technique and returns the raw action value, without
// the 20 that EmitTechniqueEvents takes off. -1 means there is none, as 0 is a possible value.
int16_t BaseVolumeActionValue(int16_t slot)
{
    const InstrumentTechnique* row = TechniqueAt(FindBestTechnique(kCodeSolo, slot, 0));
    if (!row)
        return -1;
    if (row->action1Kind == kActionBaseVolume)
        return row->action1Value1;
    if (row->action2Kind == kActionBaseVolume)
        return row->action2Value1;
    return -1;
}

}  // namespace kinetica
