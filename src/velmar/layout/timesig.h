// A time signature value: beats over a beat duration in VDU, where either
// word may instead be the id of a composite list (other records 238 and 237).
//
// So far what storing and copying measure specs needs (setting the value, the
// default, and the upkeep of its composite lists) and the length of a measure.
#pragma once

#include <cstdint>

struct MSPEC;

// Flags of a time signature.
enum : uint16_t {
    kTimeSigCompositeTop = 0x80,     // beats is the id of an upper list (238)
    kTimeSigCompositeBottom = 0x40,  // beat duration is the id of a lower list (237)
    kTimeSigSymbol = 0x02,           // shown as common or cut time
    kTimeSigDisplayValueMask = 0x300,
};

constexpr int16_t kDefaultTimeSigBeats = 4;
constexpr int16_t kDefaultTimeSigBeatDuration = 1024;

struct TIMESIG {
    int16_t beats = 0;
    int16_t beatDuration = 0;
    uint16_t flags = 0;

    TIMESIG() = default;
    // The time signature in effect for a staff in a measure whose spec is
    // given; staff 0 means the measure's own.
    TIMESIG(int16_t staff, int16_t measure, const MSPEC& spec);

    // 4 beats of 1024, no flags.
    static void SetDefault(TIMESIG* out);

    // Beats and duration; flags become exactly the two composite bits asked for.
    void Set(int16_t beats, int16_t beatDuration, bool compositeTop, bool compositeBottom);

    // The measure's own time signature.
    void SetFromMSPEC(const MSPEC& spec);
    // The time signature in effect for a staff in a measure: the staff's own
    // independent one when its staff allows them and it has one there, else
    // the measure's.
    void SetForStaffMeasure(int16_t staff, int16_t measure, const MSPEC& spec);

    // The length of a measure in this time signature, in VDU. The groups of a
    // composite value are not read yet: it is measured as if its lists were
    // missing, from its two words as beats and beat duration.
    int32_t GetMeasureDuration() const;

    // Shown as a symbol exactly when the document abbreviates common time
    // and this is 4 beats of 1024, or it abbreviates cut time and this is 2
    // beats of 2048.
    void ApplyAbbreviation();

    bool IsCompositeTop() const { return (flags & kTimeSigCompositeTop) != 0; }
    bool IsCompositeBottom() const { return (flags & kTimeSigCompositeBottom) != 0; }

    // Deletes the composite lists the value refers to and falls back to 4
    // beats (top) or a beat of 1024 (bottom) for the composite parts.
    void DeleteComposites();
    // Becomes a copy of source whose composite lists are duplicated under new
    // ids, so that the two values own separate lists.
    void CopyWithComposites(const TIMESIG& source);

    // The same value: the composite and symbol flags agree, and either both
    // composite lists hold the same elements or beats and beat duration
    // agree. The display value bits are not compared.
    bool IsEqual(const TIMESIG& other) const;
    bool NotEqual(const TIMESIG& other) const { return !IsEqual(other); }
};
static_assert(sizeof(TIMESIG) == 6);

// Both time signatures of `from` (a measure or a staff's own signatures) into
// `to`, their composite lists duplicated so that `to` owns its own.
template <typename SigHolder>
void CopyTimeSigsWithComposites(const SigHolder& from, SigHolder* to)
{
    TIMESIG source;
    TIMESIG copy;
    from.GetTimeSig(&source);
    copy.CopyWithComposites(source);
    to->SetTimeSig(copy);
    from.GetDisplayTimeSig(&source);
    copy.CopyWithComposites(source);
    to->SetDisplayTimeSig(copy);
}

// How far a measure's displayed-value flag bits sit above a time
// signature's.
constexpr int kDisplayValueShift = 4;
