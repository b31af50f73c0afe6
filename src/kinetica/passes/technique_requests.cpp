/*
 * Turns the state around a note into technique request bits, tests technique rows against a staff
 * and a key, and gathers step alterations. SetTechniqueRequest drives the first: FirstRequest
 * proposes bits, the bowing, playing position or custom text in force may replace them, a mute may
 * join a plain request, and ChooseTechnique then picks from the staff's table. The order is one of
 * priority, so moving a rule changes which technique wins. ClassFitsStaff and IsSoloTuttiRow both
 * start from the bits ClassAttributes gives a row's class. StepAlterationsAt walks backwards
 * through a layer, then its partner staff, with one StepWriter collecting the results.
 */
#include "kinetica/passes/technique_requests.h"

#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"

namespace kinetica {

namespace {

constexpr int16_t kStateSulPonticello = 300;
constexpr int16_t kStateFlautando = 301;
constexpr int16_t kStateSulTasto = 302;
constexpr int16_t kStatePizzicato = 106;
constexpr int16_t kStateColLegno = 107;
constexpr int16_t kStateArco = 61;
constexpr int16_t kStateCustomText = 1000;
constexpr int32_t kSpiccatoLimit = 10;   // hundredths of a second
constexpr int32_t kDetacheLimit = 28;
// Marks a step that no note has written yet, apart from 0, which means unaltered.
// StepAlterationsAt turns the remaining ones into 0 before it returns.
constexpr int16_t kUnsetStep = -3;

// Indexes without a check, so the index has to pass ValidNote first.
const ModelNote& NoteOf(int32_t i)
{
    return Model().notes.items[size_t(i)];
}

bool ValidNote(int32_t i)
{
    return i > 0 && i < Model().notes.count;
}

// The ordered rules that give a note its first request; 0 when none
// applies.
uint32_t FirstRequest(int32_t n, const StaffTechniqueTable& t, int32_t tempoCount)
{
    // The first rule that holds returns at once. Except for the technique tremolo, a rule whose
    // slot the table lacks is passed over, so the note can still earn a later request.
    const ModelNote& note = NoteOf(n);
    const StaffPlaybackAttributes& staff = t.staff;
    const uint32_t art = note.articulationFlags;
    const uint32_t flags = note.noteFlags;
    const bool ornament = (flags & kNoteOrnamentPart) && !(flags & 0x80);

    if (staff.IsTrumpet() && (art & kArticulationRiseEnd) && t.Has(kSlotDoits))
        return kRequestDoit;
    if (staff.IsTrumpet() && (art & kArticulationFall) && t.Has(kSlotFalls))
        return kRequestFall;
    if (staff.IsDrums() && HasCode3843(n) && t.Has(kSlotTremolo))
        return kRequestTremolo;
    if (staff.IsHarp() && HasCode76Or111(n) && t.Has(kSlotHarmonics))
        return kRequestHarmonic;
    if (staff.IsString() && HasCode3841(n) && t.Has(kSlotHarmonics))
        return kRequestHarmonic;
    const bool muted = MuteStateAt(n, false) != kCodeStandard;
    if (HasArticulation(n, kRequestSampledHalfToneTrill)) {
        // A muted trill needs its own slot; without one the note takes the open trill, and without
        // that it goes on to the later rules.
        if (muted && t.Has(kSlotHalfToneTrillMute))
            return kRequestHalfToneTrill | kRequestMuted;
        if (t.Has(kSlotHalfToneTrill))
            return kRequestHalfToneTrill;
    }
    if (HasArticulation(n, kRequestSampledWholeToneTrill)) {
        if (muted && t.Has(kSlotWholeToneTrillMute))
            return kRequestWholeToneTrill | kRequestMuted;
        if (t.Has(kSlotWholeToneTrill))
            return kRequestWholeToneTrill;
    }
    if ((art & kArticulationDownBow) && t.Has(kSlotDownBow))
        return kRequestDownBow;
    if ((art & kArticulationUpBow) && t.Has(kSlotUpBow))
        return kRequestUpBow;
    if ((flags & kNoteStopped) && t.Has(kSlotStopped))
        return kRequestStopped;
    if (t.Has(kSlotBartok) && HasCode3842(n))
        return kRequestBartok;
    if ((flags & kNoteTremoloByTechnique) && !(flags & kNoteOrnamentPart)) {
        // A tremolo played by a technique ends the list whether or not the
        // staff has a slot for it.
        uint32_t r = 0;
        if (staff.IsString()) {
            if (t.Has(kSlotTremolo)) {
                r = kRequestTremolo;
                // Sul ponticello takes its own tremolo slot first and the muted tremolo as a
                // substitute. In other positions the muted tremolo needs a mute in force.
                // Otherwise the plain tremolo stays.
                const int16_t position = PlayingPositionStateAt(n);
                if (position == kStateSulPonticello && t.Has(kSlotPonticelloTremolo))
                    r = kRequestTremolo | kRequestSulPonticello;
                else if (position == kStateSulPonticello && t.Has(kSlotTremoloMute))
                    r = kRequestTremolo | kRequestMuted;
                else if (position != kStateSulPonticello && muted && t.Has(kSlotTremoloMute))
                    r = kRequestTremolo | kRequestMuted;
            }
        } else if ((staff.IsWind() || staff.IsMallets() || staff.IsHarp()) && t.Has(kSlotTremolo)) {
            r = kRequestTremolo;
        }
        return r;
    }
    if ((flags & 0x10000) && (staff.IsMallets() || staff.IsHarp()) && t.Has(kSlotTremolo))
        return kRequestTremolo;
    // Ornament notes count as slurred. A note played short inside a range is kept out of legato so
    // that it can become spiccato or staccato below, but the last note of the range stays legato
    // even when short.
    const bool inRange = ornament || (flags & (kNoteRangeStart | kNoteRangeInside | kNoteRangeEnd)) != 0;
    const bool shortNotLast = (art & kArticulationPlayedShort) && !(flags & kNoteRangeEnd);
    if (inRange && !shortNotLast && t.Has(kSlotLegato))
        return (flags & kNoteRangeStart) ? kRequestLegato | kRequestLegatoStart : kRequestLegato;
    if (ornament)
        return 0;

    uint32_t r = 0;
    // Short notes split at 10 hundredths: 8 asks for spiccato, 20 for staccato, and 8 also for
    // staccato when there is no spiccato slot. Other notes ask for detache up to 28, so 29 leaves
    // no request here.
    const int32_t s = SoundingTime(n, tempoCount);
    if (art & kArticulationPlayedShort) {
        if (s <= kSpiccatoLimit && t.Has(kSlotSpiccato))
            r = kRequestSpiccato;
        else if (t.Has(kSlotStaccato))
            r = kRequestStaccato;
    } else if (s <= kDetacheLimit && t.Has(kSlotDetache)) {
        r = kRequestDetache;
    }
    // An accent only sharpens a short or detache request already made. The work value must exceed
    // 30, or lie below -25 when negative: 31 and -26 pass, 30 and -25 do not. Without the martele
    // or wind accent slot the earlier request stays.
    if (r != 0 && (art & kArticulationAccented)) {
        const int32_t v = note.workValue;
        if (v > 30 || (v < 0 && -v > 25)) {
            if (staff.IsString() && t.Has(kSlotMartele))
                r = kRequestMartele;
            else if (staff.IsWind() && !staff.IsString() && t.Has(kSlotWindAccent))
                r = kRequestWindAccent;
        }
    }
    return r;
}

uint32_t PlayingPositionRequest(int32_t n, const StaffTechniqueTable& t, uint32_t r)
{
    // A position with a slot replaces the earlier request entirely rather than adding to it. A
    // position without one hands `r` back unchanged, so spiccato, for example, survives.
    const int16_t position = PlayingPositionStateAt(n);
    if (position == kStateSulPonticello && t.Has(kSlotSulPonticello))
        return kRequestSulPonticello | kRequestPlain;
    if (position == kStateFlautando && t.Has(kSlotFlautando))
        return kRequestFlautando | kRequestPlain;
    if (position == kStateSulTasto && t.Has(kSlotSulTasto))
        return kRequestSulTasto | kRequestPlain;
    if (position >= kStateCustomText)
        return kRequestCustomText;
    return r;
}

// Writes the note's alteration into its step when it sounds and is altered.
struct StepWriter {
    int16_t* steps;
    int32_t count = 0;
    bool found = false;

    // `count` rises only when a step is filled for the first time, so Full() means seven different
    // steps and not seven notes. Rests and unaltered notes leave their step as it was.
    void Write(int32_t i)
    {
        const ModelNote& note = NoteOf(i);
        if (!(note.entryFlags & kEntrySounding) || note.alteration == 0)
            return;
        // The remainder of a negative number is negative in C++, so 7 is added before the second
        // one: displacement -1 gives -1, then 6, and 7 gives 0.
        const int32_t k = ((note.displacement % 7) + 7) % 7;
        if (steps[k] == kUnsetStep)
            ++count;
        steps[k] = note.alteration;
        found = true;
    }
    bool Full() const { return count >= 7; }
};

// The staff whose alterations count with the slot's: the one below for the
// first staff of a brace, else the one above; 0 outside the region.
int16_t PartnerSlot(int16_t slot)
{
    const InterpretationModel& model = Model();
    const int16_t partner = int16_t(model.SlotInstrument(slot).IsBraceFirst() ? slot + 1 : slot - 1);
    return partner >= model.FirstSlot() && partner <= model.LastSlot() && partner >= 1 ? partner : int16_t(0);
}

void WalkBack(StepWriter& writer, int32_t from, int32_t to, int32_t* shortNote)
{
    if (from <= 0 || to <= 0)
        return;
    // Going backwards, each short note replaces the one stored before, so `shortNote` ends as the
    // earliest one reached. A full set of steps ends the walk, and with it the search for short
    // notes.
    for (int32_t i = from; i >= to && !writer.Full(); --i) {
        if (!ValidNote(i))
            continue;
        const ModelNote& note = NoteOf(i);
        if (shortNote && (note.notatedDuration == 128 || note.notatedDuration == 64) &&
            !(note.noteFlags & kNoteOrnamentPart))
            *shortNote = i;
        writer.Write(i);
    }
}

void WalkPartner(StepWriter& writer, int16_t slot, int16_t measure, int16_t layer)
{
    const int16_t partner = PartnerSlot(slot);
    if (partner == 0 || writer.Full())
        return;
    // No short note is collected here, which keeps the caller's note from moving to the partner
    // staff.
    WalkBack(writer, LayerLastNote(partner, measure, layer), LayerFirstNote(partner, measure, layer), nullptr);
}

}  // namespace

void SetTechniqueRequest(int32_t note, StaffTechniqueTable& table, int32_t tempoCount)
{
    if (!ValidNote(note))
        return;
    const ModelNote& n = NoteOf(note);
    // A rest clears the choice but leaves the request bits of the previous note in the table, so
    // `current` is what tells that nothing was chosen.
    if (!(n.entryFlags & kEntrySounding) || !(n.noteFlags & kNoteWritten)) {
        table.current = -1;
        return;
    }
    const StaffPlaybackAttributes& staff = table.staff;
    uint32_t r = FirstRequest(note, table, tempoCount);

    if (staff.IsString()) {
        // Bowing and position may replace an empty request or one with a bit in the low byte. A
        // request made up of higher bits alone is kept against them, custom text included.
        if (r == 0 || (r & 0xFF) != 0) {
            switch (BowingStateAt(note)) {
            case kStatePizzicato:
                r = table.Has(kSlotPizzicato) ? kRequestPizzicato : PlayingPositionRequest(note, table, r);
                break;
            case kStateColLegno:
                r = table.Has(kSlotColLegno) ? kRequestColLegno : PlayingPositionRequest(note, table, r);
                break;
            case kStateCustomText: r = kRequestCustomText; break;
            // Bowed notes still take the playing position in force: without
            // it no arco note could be played sul ponticello, flautando or
            // sul tasto.
            case kStateArco: r = PlayingPositionRequest(note, table, r | kRequestPlain); break;
            default: r = PlayingPositionRequest(note, table, r); break;
            }
        }
    } else if (CustomTextStateAt(note) == kStateCustomText) {
        r = kRequestCustomText;
    }
    if (r == 0)
        r = kRequestPlain;

    // The comparison is with the plain bit alone: a request that also carries a position or an
    // articulation gets no mute here.
    if (r == kRequestPlain && (staff.IsString() || staff.IsBrass())) {
        TechniqueSlot slot = kTechniqueSlotCount;
        switch (MuteStateAt(note, false)) {
        case kCodeMute: r |= kRequestMuted; slot = kSlotMute; break;
        case kCodeCupMute: r |= kRequestCupMute; slot = kSlotCupMute; break;
        case kCodeHarmonMute: r |= kRequestHarmonMute; slot = kSlotHarmonMute; break;
        case kCodeBucketMute: r |= kRequestBucketMute; slot = kSlotBucketMute; break;
        default: break;
        }
        // Without a slot for this mute the bits are taken out again, so the table is asked for the
        // plain technique instead of one it does not have.
        if (slot != kTechniqueSlotCount && !table.Has(slot))
            r &= ~kRequestMuteBits;
    }
    table.requestBits = r;
    ChooseTechnique(table);
}

StaffPlaybackAttributes ClassAttributes(const InstrumentTechnique& row)
{
    // Indexed by the row's class number, 0 to 31, so entries may not be moved or inserted in
    // between. A class outside that range keeps the default attributes.
    static const uint32_t kBits[] = {
        0,       0,       0xFFF00, 0x100,   0x1100, 0x115A, 0x115B, 0x115C, 0x115D, 0x700, 0x702,
        0x705,   0x709,   0xB00,   0xB15,   0xB14,  0xB17,  0x2053, 0x41,   0x300,  0x707, 0xB18,
        0x3C,    0x703,   0x708,   0x10000, 0x701,  0x706,  0x704,  0x54,   0x52,   0x55,
    };
    StaffPlaybackAttributes a;
    const int16_t c = row.instrumentClass;
    if (c >= 0 && c < int16_t(sizeof kBits / sizeof kBits[0]))
        a.instrumentBits = kBits[c];
    return a;
}

bool ClassFitsStaff(const InstrumentTechnique& row, const StaffPlaybackAttributes& staff, int16_t key)
{
    const StaffPlaybackAttributes a = ClassAttributes(row);
    const int32_t number = a.InstrumentNumber();
    bool fits;
    // A class that names one instrument fits only staves with the same number. A class without a
    // number fits by family.
    if (number != 0) {
        fits = number == staff.InstrumentNumber();
    } else {
        fits = (a.IsPlainSustaining() && staff.IsSustaining()) || (a.IsString() && staff.IsString()) ||
               (a.IsWoodwind() && staff.IsWoodwind()) || (a.IsBrass() && staff.IsBrass()) ||
               (a.IsPlainWind() && staff.IsWind()) ||
               (a.IsUnpitchedPercussion() && staff.IsUnpitchedPercussion()) || (a.IsMallets() && staff.IsMallets());
    }
    if (!fits || key == 0)
        return fits;

    // The target is the pitch the row's actions lead to, with absolute pitches looked up before
    // added ones. For an added pitch, 12 stands for no shift: key 60 with value 12 gives 60, with
    // value 14 gives 62.
    int32_t target = 0;
    if (row.action1Kind == kActionAbsolutePitch)
        target = row.action1Value1;
    else if (row.action2Kind == kActionAbsolutePitch)
        target = row.action2Value1;
    else if (row.action1Kind == kActionAddPitch)
        target = key + row.action1Value1 - 12;
    else if (row.action2Kind == kActionAddPitch)
        target = key + row.action2Value1 - 12;
    // Reaching the target accepts the key before the note limits are looked at. A different target
    // rejects nothing by itself; only a limit that names neither of its two values does, so limits
    // 60 and 62 turn away 61.
    if (key == target)
        return true;
    if (row.action1Kind == kActionTheseNotesOnly && key != row.action1Value1 && key != row.action1Value2)
        return false;
    if (row.action2Kind == kActionTheseNotesOnly && key != row.action2Value1 && key != row.action2Value2)
        return false;
    return true;
}

bool IsSoloTuttiRow(const InstrumentTechnique& row)
{
    const StaffPlaybackAttributes a = ClassAttributes(row);
    const int16_t t = row.technique;
    // The technique numbers mean this only together with their class: 10 counts for class 9 but
    // not for class 4.
    switch (row.instrumentClass) {
    case 13: return (t == 17 || t == 18) && a.IsBrass();
    case 9: return (t == 10 || t == 11) && a.IsWoodwind();
    case 4: return (t == 27 || t == 28) && a.IsString();
    case 3: return (t == 8 || t == 9) && a.IsSustaining();
    default: return false;
    }
}

bool StepAlterationsAt(int32_t& note, int16_t alterations[7])
{
    for (int32_t k = 0; k < 7; ++k)
        alterations[k] = kUnsetStep;
    StepWriter writer{alterations};
    if (!ValidNote(note)) {
        for (int32_t k = 0; k < 7; ++k)
            alterations[k] = 0;
        return false;
    }
    const ModelNote n = NoteOf(note);
    int32_t shortNote = 0;
    // Inside a measure the walk starts at the entry's head. At position 0 nothing precedes the
    // note in its measure, so the previous measure is searched instead; in measure 1 only the
    // note's own alteration counts.
    if (n.position != 0) {
        WalkBack(writer, EntryHead(note), LayerFirstNote(n.staffSlot, n.measure, n.layer), &shortNote);
        WalkPartner(writer, n.staffSlot, n.measure, n.layer);
    } else if (n.measure > 1) {
        const auto previous = int16_t(n.measure - 1);
        WalkBack(writer, LayerLastNote(n.staffSlot, previous, n.layer), LayerFirstNote(n.staffSlot, previous, n.layer),
                 &shortNote);
        WalkPartner(writer, n.staffSlot, previous, n.layer);
    }
    for (int32_t k = 0; k < 7; ++k) {
        if (alterations[k] == kUnsetStep)
            alterations[k] = 0;
    }
    // Written last so that the note's own alteration, 0 included, wins over anything the walks
    // found for its step.
    alterations[((n.displacement % 7) + 7) % 7] = n.alteration;
    const bool found = writer.found || n.alteration != 0;
    if (shortNote > 0)
        note = shortNote;
    return found;
}

}  // namespace kinetica
