/*
 * Works out an instrument word and group position for every staff slot up to the end of a region.
 * BuildStaffPlaybackAttributes looks at one staff alone: it tries the name first, then notation
 * style and transposition, and may leave instrumentBits at 0. BuildStaffAttributeTable runs it for
 * all slots and then uses the neighbourhood: groups, the staff below, a sustaining default, and
 * last the unit numbers. The order matters, because a zero instrument word is the signal by which
 * each later step finds the staves still undecided.
 */
#include "kinetica/settings/staff_playback_attributes.h"

#include <cstring>

#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/text_utils.h"
#include "kinetica/settings/device_detection.h"
#include "kinetica/settings/instrument_names.h"

namespace kinetica {

namespace {

constexpr uint16_t kStaffSpecTablature = 0x200;
constexpr uint16_t kStaffSpecPercussion = 0x2000;
constexpr uint16_t kTranspositionInLowByte = 0x2000;
constexpr int16_t kStyleAltoClef = 1;
constexpr int16_t kStyleLowerKeyboard = 3;
constexpr int16_t kBraceKind = 3;

struct CodeWord {
    const char code[5];
    uint32_t word;
    bool keyboard;
};

// Several names may share a word, as Clar and Bsst do with 0x0705. Strg has a class but no
// instrument number, so code that tests the number sees 0 for it. The keyboard column decides
// whether ClassifyByNameCode also sets kStaffKeyboardLike.
const CodeWord kCodeWords[] = {
    {"Picc", 0x0701, false},    {"Flte", 0x0702, false},    {"Oboe", 0x0703, false},
    {"EngH", 0x0704, false},    {"Clar", 0x0705, false},    {"Bsst", 0x0705, false},
    {"BCla", 0x0706, false},    {"Bssn", 0x0707, false},    {"CBsn", 0x0708, false},
    {"Saxo", 0x0709, false},    {"Horn", 0x0B14, false},    {"Trpt", 0x0B15, false},
    {"Bugl", 0x0B16, false},    {"Trbn", 0x0B17, false},    {"Tuba", 0x0B18, false},
    {"Guit", 0x201E, false},    {"Harp", 0x2053, true},     {"Strg", 0x1100, false},
    {"Vlin", 0x115A, false},    {"Vla_", 0x115B, false},    {"Vclo", 0x115C, false},
    {"Cbas", 0x115D, false},    {"Timp", 0x0041, false},    {"Perc", 0x803C, false},
    {"Mrba", 0x10033, false},   {"Xylo", 0x10034, false},   {"Vibr", 0x10035, false},
    {"Glsp", 0x10036, false},   {"Chim", 0x10037, false},   {"Crot", 0x10038, false},
    {"Voce", 0x20146, false},   {"Sopr", 0x20147, false},   {"Alto", 0x20148, false},
    {"Tnor", 0x20149, false},   {"Bass", 0x2014A, false},   {"Pian", 0x4050, true},
    {"Clst", 0x4051, true},     {"Hrpd", 0x204052, true},   {"Orgn", 0x104054, true},
    {"Accd", 0x4055, true},
};

struct StaffSpecWords {
    int16_t notationStyle = 0;
    uint16_t flags = 0;
    int16_t transposition = 0;
};

// On failure the output is left as it was; the caller passes a fresh struct and so goes on with
// style, flags and transposition all 0.
bool LoadStaffSpecWords(int16_t staff, StaffSpecWords* out)
{
    StaffRecordWords record;
    if (!LoadStaffRecordWords(staff, &record))
        return false;
    out->notationStyle = record.notationStyle;
    out->flags = record.flags;
    const uint16_t word = record.transposition;
    // The transposition has two encodings. With the 0x2000 bit set it is the signed low byte, so
    // 0x20F9 gives -7. Otherwise it is a signed six-bit number in bits 6 to 11: 0x0E40 gives 57,
    // bit 0x20 is set, and 57 - 64 is again -7.
    if (word & kTranspositionInLowByte) {
        out->transposition = int16_t(int8_t(word & 0xFF));
    } else {
        int16_t steps = int16_t((word >> 6) & 0x3F);
        out->transposition = steps & 0x20 ? int16_t(steps - 64) : steps;
    }
    return true;
}

bool IsPercussionStyle(int16_t style, uint16_t flags)
{
    return style == 4 || style == 12 || (flags & kStaffSpecPercussion) != 0;
}

// The numbers accepted as members of a keyboard brace. Harp, 0x53, is among them, and so is 0x64,
// the number of the small-ensemble piano.
bool IsKeyboardNumber(int32_t number)
{
    return number == 0x50 || number == 0x52 || number == 0x53 || number == 0x54 || number == 0x64;
}

int16_t GroupOf(int16_t slot, int16_t* first, int16_t* last, const stvabi::STVREGION& region)
{
    return GroupForStaff(slot, first, last, nullptr, region, false);
}

}  // namespace

// Takes the first table entry whose code matches. A keyboard entry replaces attributeFlags instead
// of adding to them, so this has to run before flags such as kStaffSolo are set.
void ClassifyByNameCode(StaffPlaybackAttributes& record, uint32_t code)
{
    record.instrumentBits = 0;
    for (const CodeWord& entry : kCodeWords) {
        if (NameCode(entry.code) != code)
            continue;
        record.instrumentBits = entry.word;
        if (entry.keyboard)
            record.attributeFlags = kStaffKeyboardLike;
        return;
    }
}

void BuildStaffPlaybackAttributes(StaffPlaybackAttributes& record, int16_t slot, const stvabi::STVREGION& region)
{
    record = StaffPlaybackAttributes{};
    record.slot = record.braceFirst = record.braceLast = slot;
    record.staffNumber = SlotToInst(slot, 0);

    KnString name = StaffNameText(slot, true);
    // A staff without a name of its own takes the name of its group, so both staves of a named
    // brace can be classified by it.
    if (name.IsEmpty())
        name = GroupNameForStaff(slot, region);

    StaffSpecWords spec;
    // The result is not needed, since a failed load leaves the defaults of spec in place.
    LoadStaffSpecWords(record.staffNumber, &spec);
    record.notationStyle = spec.notationStyle;
    record.transposition = spec.transposition;
    record.frameHolderWord = FrameHolderWord(region.start.measure, record.staffNumber);
    const bool tablature = (spec.flags & kStaffSpecTablature) != 0;
    const bool percussion = IsPercussionStyle(spec.notationStyle, spec.flags);

    KnString canonical;
    KnString plain;
    if (!name.IsEmpty()) {
        plain = name;
        NormaliseName(plain);
        canonical = name;
        NormaliseInstrumentName(canonical);
        uint32_t code = InstrumentCodeOfName(canonical);
        if (code != 0) {
            // Some names are ambiguous and need the notation to settle them. A percussion staff
            // overrides any recognised name. Soprano or alto with a transposition means a
            // saxophone; an untransposed alto in style 1 becomes Vla_. Bass becomes Guit on a
            // tablature staff, and Cbas in style 3 with transposition 7; otherwise it remains the
            // voice.
            if (percussion) {
                code = NameCode("Perc");
            } else if (code == NameCode("Sopr")) {
                code = record.transposition != 0 ? NameCode("Saxo") : code;
            } else if (code == NameCode("Alto")) {
                if (record.transposition != 0)
                    code = NameCode("Saxo");
                else if (record.notationStyle == kStyleAltoClef)
                    code = NameCode("Vla_");
            } else if (code == NameCode("Bass")) {
                if (tablature)
                    code = NameCode("Guit");
                else if (record.notationStyle == kStyleLowerKeyboard && record.transposition == 7)
                    code = NameCode("Cbas");
            }
            ClassifyByNameCode(record, code);
        }
    }

    // Reached when there was no name, no code for it, or no table entry for the code. The tests go
    // from specific to general, so style 1 wins even on a percussion staff.
    if (record.instrumentBits == 0) {
        const int16_t t = record.transposition;
        const int16_t style = record.notationStyle;
        if (style == kStyleAltoClef)
            record.instrumentBits = 0x115B;
        else if (percussion)
            record.instrumentBits = 0x803C;
        else if ((t == -7 || t == -14) && (style == 0 || style == kStyleLowerKeyboard))
            record.instrumentBits = kInstrumentPitchedPercussion;
        else if (t == 0 || t == 7 || t == -7) {
            // Transpositions 0, 7 and -7 say too little by themselves, so such a staff may stay at
            // 0 for BuildStaffAttributeTable to settle. Tablature, or 7 outside styles 3 and 6,
            // gives the guitar word.
            if (tablature || (t == 7 && style != kStyleLowerKeyboard && style != 6))
                record.instrumentBits = 0x201E;
        } else {
            // Any other transposition, such as 2, yields sustaining, woodwind and brass bits
            // together with no instrument number.
            record.instrumentBits = 0x0D00;
        }
    }

    if (record.instrumentBits != 0 && NameHoldsSoloWord(canonical))
        record.AddAttributeFlags(kStaffSolo);

    record.staffName = canonical;
    record.plainName = plain;
    DeviceNameForStaff(slot, &record.deviceName);
    LibraryAndPatchForStaff(slot, &record.libraryName, &record.patchName);
    bool noEntryInUse = false;
    const int16_t channel = StaffChannel(slot, &record.channelWord2, &record.channelWord3, &noEntryInUse);
    record.channel = channel;
    // A staff without a playback record is not taken as silenced.
    if (channel >= 0 && noEntryInUse)
        record.AddAttributeFlags(kStaffNoPlaybackEntry);

    // A slot difference below 7 means at most seven staves: slots 1 to 7 differ by 6 and get the
    // small-ensemble word, slots 1 to 8 keep their own. IsPiano accepts both numbers.
    if (record.IsPiano() && region.end.slot - region.start.slot < 7)
        record.instrumentBits = kWordSmallEnsemblePiano;
}

void BuildStaffAttributeTable(StaffAttributeTable& table, const stvabi::STVREGION& region)
{
    // Slots run from 1 whatever the region's start is. An end below 1 gives only the unused
    // element 0 and no units.
    const int16_t n = region.end.slot >= 1 ? region.end.slot : 0;
    table.records.assign(size_t(n) + 1, StaffPlaybackAttributes{});
    table.unitCount = 0;
    // Staves are counted in 32 bits here and below: a 16-bit count would
    // wrap past staff 32767 and never end.
    for (int32_t s = 1; s <= n; ++s)
        BuildStaffPlaybackAttributes(table.At(int16_t(s)), int16_t(s), region);

    for (int32_t b = 1; b <= n;) {
        int16_t c = 0;
        int16_t j = 0;
        const int16_t kind = GroupOf(int16_t(b), &c, &j, region);
        if (kind == 0 || c < 1 || j < c) {
            ++b;
            continue;
        }
        // A group may reach past the region, but the table has no records beyond n.
        if (j > n)
            j = n;
        // An organ's pedal staff often sits below its two-staff brace,
        // outside any group.
        if (j - c == 1 && j < n && table.At(c).IsOrgan() && table.At(int16_t(j + 1)).notationStyle == 3 &&
            GroupOf(int16_t(j + 1), nullptr, nullptr, region) == 0) {
            // With an organ braced on slots 4 and 5, a style 3 staff on slot 6 that is in no group
            // joins as the third staff. Its word is set here so that the brace loop below accepts
            // it.
            ++j;
            table.At(j).instrumentBits = kWordOrgan;
        }
        for (int32_t at = c; at <= j; ++at) {
            const int16_t i = int16_t(at);
            StaffPlaybackAttributes& r = table.At(i);
            if (kind == kBraceKind) {
                const int32_t number = r.InstrumentNumber();
                if (IsKeyboardNumber(number)) {
                    r.AddAttributeFlags(kStaffKeyboardLike);
                } else if (number == 0) {
                    // Number 0 covers unclassified staves and those with only a class, such as
                    // 0x0D00; inside a brace both are taken as piano.
                    r.instrumentBits = kWordPiano;
                    r.attributeFlags = kStaffKeyboardLike;
                } else {
                    // A numbered instrument that is not a keyboard ends the marking. Staves above
                    // it keep what they were given, while it and those below get no brace or group
                    // fields from this group.
                    break;
                }
                r.braceFirst = c;
                r.braceLast = j;
                if (i == c)
                    r.AddAttributeFlags(kStaffBraceFirst);
                if (i == j)
                    r.AddAttributeFlags(kStaffBraceLast);
            } else {
                r.AddAttributeFlags(kStaffInBracket);
            }
            // The last staff normally goes without this flag. It gets it when the group begins
            // above b, the slot where this walk met the group.
            if (i < j || c < b)
                r.AddAttributeFlags(kStaffNotLastOfGroup);
            r.groupFirst = c;
            r.groupLast = j;
        }
        b = int32_t(j) + 1;
    }

    // An undecided staff takes the class of the staff directly below, without a number. Woodwind
    // is tested first, so a neighbour with 0x0D00 gives 0x0500. The walk goes downward and reads
    // staves it has not filled yet, so a class moves up one staff only.
    for (int16_t s = 1; s < n; ++s) {
        StaffPlaybackAttributes& r = table.At(s);
        if (r.instrumentBits != 0 || !(r.attributeFlags & kStaffNotLastOfGroup))
            continue;
        const StaffPlaybackAttributes& next = table.At(int16_t(s + 1));
        if (next.IsWoodwind())
            r.instrumentBits = 0x0500;
        else if (next.IsBrass())
            r.instrumentBits = 0x0900;
        else if (next.IsString())
            r.instrumentBits = 0x1100;
        else if (next.instrumentBits & kInstrumentVoice)
            r.instrumentBits = 0x20100;
    }
    // Must follow the neighbour rule, which recognises undecided staves by the 0 that this
    // replaces.
    for (int32_t s = 1; s <= n; ++s) {
        if (table.At(int16_t(s)).instrumentBits == 0)
            table.At(int16_t(s)).instrumentBits = kInstrumentSustaining;
    }

    int16_t unit = 0;
    int16_t braceEnd = 0;
    for (int32_t at = 1; at <= n; ++at) {
        const int16_t s = int16_t(at);
        StaffPlaybackAttributes& r = table.At(s);
        // A unit is one whole brace or a single staff, whose braceLast is its own slot. Five
        // staves with a brace on 3 and 4 are numbered 1, 2, 3, 3, 4.
        if (s > braceEnd) {
            ++unit;
            braceEnd = r.braceLast > s ? r.braceLast : s;
        }
        r.unitNumber = unit;
    }
    table.unitCount = unit;
}

}  // namespace kinetica
