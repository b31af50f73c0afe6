/*
 * Keeps one typed list per report class and runs the same few templates over all of them. Adding,
 * finding and removing start with FindSame, a linear search in which SameStored decides per class
 * what counts as the same item. Calls that get only a Report_Object reach the matching list
 * through WithListOf. CollectHits walks the lists named by the mask and passes each report to
 * CollectReportHit with one shared context.
 */
#include "velmar/reports/report_kind_lists.h"

#include "velmar/reports/report_hit.h"

namespace {

// Which stored report is the same item: the class's key comparison; audio
// clips alone by the drawing.
template <class T>
bool SameStored(const T& stored, const T& key)
{
    return stored.IsSameItem(key);
}

// Overload resolution prefers this plain function to the template above when both match equally
// well.
bool SameStored(const AudioClip_Object& stored, const AudioClip_Object& key)
{
    // A clip drawn again with another display object id or rectangle matches nothing stored, so
    // AddAudioClip appends it as a new one.
    return stored.Report_Object::operator==(key);
}

// The ordinal that removal renumbers; null for the lists that keep theirs.
template <class T>
constexpr int16_t T::*kRemovalOrdinal = nullptr;
// A class is renumbered on removal only if it has a specialisation here. Key signatures, time
// signatures and measure numbers have none, so removing one leaves the others in its list
// unchanged.
template <>
constexpr int16_t Clef_Object::*kRemovalOrdinal<Clef_Object> = &Clef_Object::entryIndex;
template <>
constexpr int16_t Repeat_Object::*kRemovalOrdinal<Repeat_Object> = &Repeat_Object::assignmentIndex;
template <>
constexpr int16_t Meas_Att_Text_Object::*kRemovalOrdinal<Meas_Att_Text_Object> = &Meas_Att_Text_Object::textIncident;
template <>
constexpr int16_t Meas_Att_Ossia_Object::*kRemovalOrdinal<Meas_Att_Ossia_Object> =
    &Meas_Att_Ossia_Object::ossiaNumber;
template <>
constexpr int16_t Expression_Object::*kRemovalOrdinal<Expression_Object> = &Expression_Object::assignmentInci;
template <>
constexpr int16_t AudioClip_Object::*kRemovalOrdinal<AudioClip_Object> = &AudioClip_Object::callerValue;
template <>
constexpr int16_t Chord_Object::*kRemovalOrdinal<Chord_Object> = &Chord_Object::assignmentInci;
template <>
constexpr int16_t Fretboard_Object::*kRemovalOrdinal<Fretboard_Object> = &Fretboard_Object::assignmentInci;

template <class T>
int32_t FindSame(const STVLIST<T>& list, const T& key)
{
    const T* items = list.GetItems();
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        if (SameStored(items[i], key))
            return i;
    }
    return -1;
}

template <class T>
bool AddOrUpdate(STVLIST<T>& list, const T& report)
{
    const int32_t found = FindSame(list, report);
    if (found < 0)
        return list.Add(report) >= 0;
    // The match is overwritten in place, so it keeps its position in the list and with it its turn
    // in hit collection.
    T& stored = list.GetItems()[found];
    // The caller may pass the stored report itself, for instance through the pointer FindStored
    // returned; there is then nothing to copy.
    if (&stored != &report)
        stored = report;
    return true;
}

template <class T>
bool RemoveSame(STVLIST<T>& list, const T& key)
{
    const int32_t found = FindSame(list, key);
    if (found < 0)
        return false;
    constexpr int16_t T::*ordinal = kRemovalOrdinal<T>;
    // For a class without an ordinal the member pointer is null and this whole branch is dropped
    // at compile time.
    if constexpr (ordinal != nullptr) {
        // Read before the walk: the key may be the stored report itself.
        const int16_t removed = key.*ordinal;
        T* items = list.GetItems();
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            // Ordinals are compared by value, so the list need not be sorted by them. With
            // entryIndex 0, 1, 2, 3 and 1 removed, 2 and 3 become 1 and 2, while 0 and the report
            // being removed stay as they are.
            if (items[i].*ordinal > removed)
                --(items[i].*ordinal);
        }
    }
    // The walk above changes ordinals but moves no report, so the index found before it still
    // names the right one.
    return list.RemoveAt(found);
}

template <class T>
void CollectList(const STVLIST<T>& list, const ReportHitContext& context)
{
    const T* items = list.GetItems();
    for (int32_t i = 0; i < list.GetCount(); ++i)
        CollectReportHit(items[i], context);
}

// Calls fn(list, report as its class) for the list of the report's class;
// false for a class without a list here.
template <class Lists, class Fn>
bool WithListOf(Lists& lists, const Report_Object& report, Fn fn)
{
    // A cast also succeeds for a class derived from the one tested, so the first test that matches
    // picks the list and the later ones are not tried.
    if (auto* r = dynamic_cast<const Clef_Object*>(&report))
        return fn(lists.clefs, *r);
    if (auto* r = dynamic_cast<const Key_Sig_Object*>(&report))
        return fn(lists.keySigs, *r);
    if (auto* r = dynamic_cast<const Time_Sig_Object*>(&report))
        return fn(lists.timeSigs, *r);
    if (auto* r = dynamic_cast<const Repeat_Object*>(&report))
        return fn(lists.repeats, *r);
    if (auto* r = dynamic_cast<const Meas_Att_Text_Object*>(&report))
        return fn(lists.measTexts, *r);
    if (auto* r = dynamic_cast<const Meas_Att_Ossia_Object*>(&report))
        return fn(lists.measOssias, *r);
    if (auto* r = dynamic_cast<const Expression_Object*>(&report))
        return fn(lists.expressions, *r);
    if (auto* r = dynamic_cast<const Meas_Number_Object*>(&report))
        return fn(lists.measNumbers, *r);
    if (auto* r = dynamic_cast<const AudioClip_Object*>(&report))
        return fn(lists.audioClips, *r);
    if (auto* r = dynamic_cast<const Chord_Object*>(&report))
        return fn(lists.chords, *r);
    if (auto* r = dynamic_cast<const Fretboard_Object*>(&report))
        return fn(lists.fretboards, *r);
    // FindStored turns this into null and Remove into false, the same answers as for an item that
    // is not stored.
    return false;
}

}  // namespace

bool ReportKindLists::AddClef(const Clef_Object& report)
{
    return AddOrUpdate(clefs, report);
}

bool ReportKindLists::AddKeySig(const Key_Sig_Object& report)
{
    return AddOrUpdate(keySigs, report);
}

bool ReportKindLists::AddTimeSig(const Time_Sig_Object& report)
{
    return AddOrUpdate(timeSigs, report);
}

bool ReportKindLists::AddRepeat(const Repeat_Object& report)
{
    return AddOrUpdate(repeats, report);
}

bool ReportKindLists::AddMeasText(const Meas_Att_Text_Object& report)
{
    return AddOrUpdate(measTexts, report);
}

bool ReportKindLists::AddMeasOssia(const Meas_Att_Ossia_Object& report)
{
    return AddOrUpdate(measOssias, report);
}

bool ReportKindLists::AddExpression(const Expression_Object& report)
{
    return AddOrUpdate(expressions, report);
}

bool ReportKindLists::AddMeasNumber(const Meas_Number_Object& report)
{
    return AddOrUpdate(measNumbers, report);
}

bool ReportKindLists::AddAudioClip(const AudioClip_Object& report)
{
    return AddOrUpdate(audioClips, report);
}

bool ReportKindLists::AddChord(const Chord_Object& report)
{
    return AddOrUpdate(chords, report);
}

bool ReportKindLists::AddFretboard(const Fretboard_Object& report)
{
    return AddOrUpdate(fretboards, report);
}

// The result points into the list, not to a copy, so changes made through it change the stored
// report. Do not keep it across an Add or Remove on that list.
Report_Object* ReportKindLists::FindStored(const Report_Object& report)
{
    Report_Object* stored = nullptr;
    // The returned flag is not needed here: stored stays null both when nothing matches and when
    // the class has no list.
    WithListOf(*this, report, [&stored](auto& list, const auto& key) {
        const int32_t found = FindSame(list, key);
        if (found >= 0)
            stored = &list.GetItems()[found];
        return found >= 0;
    });
    return stored;
}

const Report_Object* ReportKindLists::FindStored(const Report_Object& report) const
{
    // The other overload only searches and changes nothing in the lists. Without the cast this
    // call would pick the const overload again and recurse without end.
    return const_cast<ReportKindLists*>(this)->FindStored(report);
}

bool ReportKindLists::Remove(const Report_Object& report)
{
    return WithListOf(*this, report, [](auto& list, const auto& key) { return RemoveSame(list, key); });
}

void ReportKindLists::Clear()
{
    clefs.SetCount(0);
    keySigs.SetCount(0);
    timeSigs.SetCount(0);
    repeats.SetCount(0);
    measTexts.SetCount(0);
    measOssias.SetCount(0);
    expressions.SetCount(0);
    measNumbers.SetCount(0);
    audioClips.SetCount(0);
    chords.SetCount(0);
    fretboards.SetCount(0);
}

bool ReportKindLists::CollectHits(const ERECT& query, uint32_t mask, int32_t trackerIndex, const Report_Object* cell,
                                  STVLIST<ITEMREF>& result, bool skip) const
{
    // The result list is not emptied first, so one list can gather the hits of several calls.
    const int32_t before = result.GetCount();
    // The overlap flag and entry report keep their defaults: a rectangle query takes only reports
    // wholly inside it, and the references get no entry report.
    ReportHitContext context;
    context.query = query;
    context.result = &result;
    context.index = trackerIndex;
    context.skip = skip ? 1 : 0;
    // The fixed order in which hits are appended.
    if (mask & kReportKindClef)
        CollectList(clefs, context);
    if (mask & kReportKindKeySig)
        CollectList(keySigs, context);
    if (mask & kReportKindTimeSig)
        CollectList(timeSigs, context);
    // This bit has the same value as kReportKindGroupRepeat, so a mask holding either name selects
    // these repeats.
    if (mask & kReportKindRepeat)
        CollectList(repeats, context);
    if (mask & kReportKindMeasText)
        CollectList(measTexts, context);
    if (mask & kReportKindMeasOssia)
        CollectList(measOssias, context);
    if (mask & kReportKindExpression)
        CollectList(expressions, context);
    if (mask & kReportKindMeasNumber)
        CollectList(measNumbers, context);
    if (mask & kReportKindAudioClip)
        CollectList(audioClips, context);
    if (mask & kReportKindChord)
        CollectList(chords, context);
    if (mask & kReportKindFretboard)
        CollectList(fretboards, context);
    // The cell itself is collected whatever the skip flag says.
    if ((mask & kReportKindCell) && cell && ReportRectHit(query, cell->GetScaledRect(true).FromVvpu64()))
        result.Add(ITEMREF(*cell));
    // Only growth during this call counts; hits already in the list do not make it true, but the
    // cell's reference alone does.
    return result.GetCount() != before;
}
