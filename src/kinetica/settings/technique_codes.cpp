/*
 * Translates technique numbers, which are relative to an instrument class, into codes comparable
 * across classes, and picks the technique a staff should play. Rows get their code from the class
 * lists through DeriveTechniqueCode, and Overrides and ClassPriority rank rows by code and class.
 * Separately, a StaffTechniqueTable holds one entry per technique slot, with -1 for none: it is
 * reset, filled, completed by FillFallbackSlots and then read by ChooseTechnique according to its
 * request bits. The remaining functions copy, compare or inspect rows.
 */
#include "kinetica/settings/technique_codes.h"

#include <cstring>
#include <initializer_list>

namespace kinetica {

namespace {

constexpr int32_t kEditorInstrumentControl = 1237;

struct CodeList {
    const int16_t* codes;
    int32_t count;
};

// Codes by technique number (from 1) of each group of classes.
const int16_t kSustainingCodes[] = {101, 108, 109, 123, 124, 112, 1000, 50, 51};
// Position is meaning: technique n takes entry n - 1, so technique 17 of class 4 gives 300.
// Inserting or removing an entry would change the code of every technique after it.
const int16_t kStringCodes[] = {101, 108, 109, 119, 110, 120, 121, 122, 102, 106, 113, 114, 123, 124, 125,
                                126, 300, 128, 302, 301, 118, 107, 127, 112, 1000, 115, 50,  51,  116};
// The 0 holds the place of technique 16, so that 50 and 51 stay at 17 and 18. kWindCodes does the
// same at technique 9.
const int16_t kBrassCodes[] = {101, 108, 109, 117, 123, 124, 102, 103, 104, 105, 600, 601, 602, 112, 1000, 0, 50, 51};
const int16_t kHarpCodes[] = {101, 700, 701, 702, 1000, 115};
const int16_t kPercussionCodes[] = {101, 800, 102, 1000};
const int16_t kMalletCodes[] = {101, 115, 102, 1000};
const int16_t kOrganCodes[] = {101, 112, 1000};
const int16_t kHarpsichordCodes[] = {1000};
const int16_t kWindCodes[] = {101, 108, 109, 117, 123, 124, 112, 1000, 0, 50, 51};

template <size_t N>
CodeList List(const int16_t (&codes)[N])
{
    return CodeList{codes, int32_t(N)};
}

// Classes 3 to 31 each have a list; outside that range the list is empty, which makes
// TechniqueCodeOf return 0 for any technique.
CodeList CodesOfClass(int16_t c)
{
    if (c == 3)
        return List(kSustainingCodes);
    if (c >= 4 && c <= 8)
        return List(kStringCodes);
    if ((c >= 13 && c <= 16) || c == 21)
        return List(kBrassCodes);
    if (c == 17)
        return List(kHarpCodes);
    if (c == 18 || c == 22)
        return List(kPercussionCodes);
    if (c == 25)
        return List(kMalletCodes);
    if (c == 29 || c == 31)
        return List(kOrganCodes);
    if (c == 30)
        return List(kHarpsichordCodes);
    if ((c >= 9 && c <= 12) || c == 19 || c == 20 || c == 23 || c == 24 || (c >= 26 && c <= 28))
        return List(kWindCodes);
    return CodeList{nullptr, 0};
}

bool IsOneOf(int32_t value, std::initializer_list<int32_t> values)
{
    for (int32_t v : values) {
        if (v == value)
            return true;
    }
    return false;
}

// Tests a range of values, so the dynamic kinds have to stay consecutive in their declaration.
bool IsDynamicOrSkip(int16_t kind)
{
    return kind == kActionSkip || (kind >= kActionDynamicModulation && kind <= kActionDynamicExpressionOnly);
}

// The limit must be smaller than the size, because the terminator comes from the zeros written
// first. Text must not point into the output, which is cleared before it is read. Null text leaves
// an empty string.
void CopyBounded(char* out, size_t size, size_t limit, const char* text)
{
    std::memset(out, 0, size);
    if (!text)
        return;
    const size_t n = strnlen(text, limit);
    std::memcpy(out, text, n);
}

}  // namespace

StaffTechniqueTable::StaffTechniqueTable()
{
    for (int16_t& slot : slots)
        slot = -1;
}

// Returns 0 both for a technique outside the list and for a place held by 0, so callers cannot
// tell the two apart.
int16_t TechniqueCodeOf(int16_t instrumentClass, int16_t technique)
{
    const CodeList list = CodesOfClass(instrumentClass);
    if (technique < 1 || technique > list.count)
        return 0;
    return list.codes[technique - 1];
}

// Without force, a code already present is kept. After a change of class or technique the row
// needs force, or it would go on carrying the old code.
void DeriveTechniqueCode(InstrumentTechnique& row, bool force)
{
    if (!force && row.techniqueCode != 0)
        return;
    row.techniqueCode = TechniqueCodeOf(row.instrumentClass, row.technique);
}

// Ranks narrower classes higher. Classes 4, 19 and 13 are the ones EditorClassGroup uses for whole
// groups, and each ranks below other members of its group: 4 gives 20, while 5 to 8 give 30.
int32_t ClassPriority(const InstrumentTechnique& row)
{
    const int16_t c = row.instrumentClass;
    if (c <= 2 || c >= 32)
        return 0;
    if (c == 3)
        return 10;
    if (c == 4 || c == 19)
        return 20;
    if (IsOneOf(c, {9, 13, 22, 25}))
        return 25;
    return 30;
}

// Class 2 has no code list, so its single case, technique 1, is tested directly.
bool IsCustomTextTechnique(int16_t instrumentClass, int16_t technique)
{
    if (instrumentClass == 2)
        return technique == 1;
    return instrumentClass >= 3 && instrumentClass <= 31 &&
           TechniqueCodeOf(instrumentClass, technique) == kCodeCustomText;
}

// Tells whether a takes precedence over b, and may fill in the missing codes of both rows on the
// way. The tests before the last line are exceptions that all return false, so their order does
// not affect the result. The relation is not a full ordering: for 101 and 102 it is false both
// ways.
bool Overrides(InstrumentTechnique& a, InstrumentTechnique& b)
{
    DeriveTechniqueCode(a, false);
    DeriveTechniqueCode(b, false);
    const int32_t x = a.techniqueCode;
    const int32_t y = b.techniqueCode;
    if (IsOneOf(y, {108, 50, 51}))
        return false;
    if (IsOneOf(x, {300, 301, 302}) && IsOneOf(y, {101, 113, 115, 127, 128}))
        return false;
    if (y == 101 && IsOneOf(x, {700, 701, 702}))
        return false;
    if (y == 118)
        return false;
    if (IsOneOf(x, {127, 118, 600, 700}))
        return false;
    if (x == 800 && (y == 101 || y == 102))
        return false;
    if (x >= 1000 && IsOneOf(y, {106, 107, 113, 114, 117, 128, 300, 301, 302}))
        return false;
    // Compares the hundreds only. Code 300 beats 110 because 3 > 1, and 102 does not beat 101.
    // Code 0, 50 or 51 as x can never win here.
    return x / 100 > y / 100;
}

// Accepts the pair in either order; the third action is not considered.
bool IsControllerWithDynamics(const InstrumentTechnique& row)
{
    return (row.action1Kind == kActionController && IsDynamicOrSkip(row.action2Kind)) ||
           (IsDynamicOrSkip(row.action1Kind) && row.action2Kind == kActionController);
}

// The first dynamic action of the three decides, and later ones are ignored. A value is reported
// for modulation and expression-only; the other approaches, and a row without dynamics, store 0.
// The value pointer may be null.
int16_t DynamicApproach(const InstrumentTechnique& row, int16_t* value)
{
    const int16_t kinds[3] = {row.action1Kind, row.action2Kind, row.action3Kind};
    const int16_t values[3] = {row.action1Value1, row.action2Value1, row.action3Value};
    int16_t approach = 0;
    int16_t found = 0;
    for (int32_t i = 0; i < 3; ++i) {
        switch (kinds[i]) {
        case kActionDynamicModulation: approach = kApproachModulation; found = values[i]; break;
        case kActionDynamicVolume: approach = kApproachVolume; break;
        case kActionDynamicExpression: approach = kApproachExpression; break;
        case kActionDynamicExpressionOnly: approach = kApproachExpressionOnly; found = values[i]; break;
        case kActionDynamicVelocity: approach = kApproachVelocityOnly; break;
        // This continue belongs to the for loop and moves on to the next action, while a matched
        // case falls to the break below the switch and ends the search.
        default: continue;
        }
        break;
    }
    if (value)
        *value = found;
    return approach;
}

void SetTechniqueName(InstrumentTechnique& row, const char* text)
{
    CopyBounded(row.name, sizeof row.name, 63, text);
}

void SetFilterText(InstrumentTechnique& row, const char* text)
{
    CopyBounded(row.filterText, sizeof row.filterText, 127, text);
}

// The name is left out, so rows that differ only in name are equal. The technique code counts, so
// a row whose code is still 0 differs from the same row after DeriveTechniqueCode. Both arrays
// must list the fields in the same order.
bool TechniqueRowsEqual(const InstrumentTechnique& a, const InstrumentTechnique& b)
{
    const int16_t wa[] = {a.instrumentClass, a.technique,   a.action1Kind,   a.action1Value1, a.action1Value2,
                          a.action2Kind,     a.action2Value1, a.action2Value2, a.filterKind,    a.useFlags,
                          a.techniqueCode,   a.action3Kind,   a.action3Value};
    const int16_t wb[] = {b.instrumentClass, b.technique,   b.action1Kind,   b.action1Value1, b.action1Value2,
                          b.action2Kind,     b.action2Value1, b.action2Value2, b.filterKind,    b.useFlags,
                          b.techniqueCode,   b.action3Kind,   b.action3Value};
    return std::memcmp(wa, wb, sizeof wa) == 0 &&
           strncmp(a.filterText, b.filterText, sizeof a.filterText) == 0;
}

// For the one control, classes that share the string, wind or brass list are shown as 4, 19 or 13,
// so class 16 gives 13. The ranges repeat those of CodesOfClass and must change with them.
int16_t EditorClassGroup(int16_t instrumentClass, int32_t controlId)
{
    if (controlId != kEditorInstrumentControl)
        return instrumentClass;
    const int16_t c = instrumentClass;
    if (c >= 4 && c <= 8)
        return 4;
    if ((c >= 9 && c <= 12) || c == 19 || c == 20 || c == 23 || c == 24 || (c >= 26 && c <= 28))
        return 19;
    if ((c >= 13 && c <= 16) || c == 21)
        return 13;
    return c;
}

void ResetStaffTechniqueTable(StaffTechniqueTable& table)
{
    table.current = -1;
    for (int16_t& slot : table.slots)
        slot = -1;
    table.requestBits = 0;
}

// Call after the slots are filled and before ChooseTechnique, which does no substitution of its
// own. An empty source leaves the target at -1. No source is also a target, so the order of the
// steps is free.
void FillFallbackSlots(StaffTechniqueTable& table)
{
    int16_t* s = table.slots;
    if (s[kSlotSpiccato] == -1)
        s[kSlotSpiccato] = s[kSlotStaccato];
    if (s[kSlotMartele] == -1)
        s[kSlotMartele] = s[kSlotDetache];
    if (s[kSlotBartok] == -1)
        s[kSlotBartok] = s[kSlotPizzicato];
    if (s[kSlotTremolo] == -1 && s[kSlotSampledTremolo] != -1)
        s[kSlotTremolo] = s[kSlotSampledTremolo];
    if (s[kSlotTremoloMute] == -1 && s[kSlotSampledTremoloMute] != -1)
        s[kSlotTremoloMute] = s[kSlotSampledTremoloMute];
}

void CopyStaffTechniqueTable(StaffTechniqueTable& to, const StaffTechniqueTable& from)
{
    to = from;
}

// The first request bit found in this order wins: legato with staccato gives legato. Ponticello
// and mute only choose a variant where one is tested, so a muted staccato is plain staccato, and a
// tremolo with both takes the ponticello slot.
void ChooseTechnique(StaffTechniqueTable& table)
{
    const uint32_t r = table.requestBits;
    const bool muted = (r & kRequestMuted) != 0;
    const bool ponticello = (r & kRequestSulPonticello) != 0;
    TechniqueSlot slot = kTechniqueSlotCount;
    if (r & kRequestLegato)
        slot = ponticello ? kSlotSulPonticello : kSlotLegato;
    else if (r & kRequestStaccato)
        slot = kSlotStaccato;
    else if (r & kRequestHalfToneTrill)
        slot = muted ? kSlotHalfToneTrillMute : kSlotHalfToneTrill;
    else if (r & kRequestWholeToneTrill)
        slot = muted ? kSlotWholeToneTrillMute : kSlotWholeToneTrill;
    else if (r & kRequestDetache)
        slot = kSlotDetache;
    else if (r & kRequestSpiccato)
        slot = kSlotSpiccato;
    else if (r & kRequestMartele)
        slot = kSlotMartele;
    else if (r & kRequestWindAccent)
        slot = kSlotWindAccent;
    else if (r & kRequestUpBow)
        slot = kSlotUpBow;
    else if (r & kRequestDownBow)
        slot = kSlotDownBow;
    else if (r & kRequestTremolo)
        slot = ponticello ? kSlotPonticelloTremolo : (muted ? kSlotTremoloMute : kSlotTremolo);
    else if (r & kRequestHarmonic)
        slot = kSlotHarmonics;
    else if (r & kRequestPizzicato)
        slot = kSlotPizzicato;
    else if (r & kRequestBartok)
        slot = kSlotBartok;
    else if (r & kRequestColLegno)
        slot = kSlotColLegno;
    else if (r & kRequestStopped)
        slot = kSlotStopped;
    else if (r & kRequestFall)
        slot = kSlotFalls;
    else if (r & kRequestDoit)
        slot = kSlotDoits;
    else if (r & kRequestPlain) {
        // Colour and mute requests count by themselves only together with kRequestPlain, and again
        // the first match wins, so sul tasto with mute gives sul tasto.
        if (ponticello)
            slot = kSlotSulPonticello;
        else if (r & kRequestSulTasto)
            slot = kSlotSulTasto;
        else if (r & kRequestFlautando)
            slot = kSlotFlautando;
        else if (muted)
            slot = kSlotMute;
        else if (r & kRequestCupMute)
            slot = kSlotCupMute;
        else if (r & kRequestHarmonMute)
            slot = kSlotHarmonMute;
        else if (r & kRequestBucketMute)
            slot = kSlotBucketMute;
        else
            slot = kSlotStandard;
    }
    // The slot count serves as "nothing requested" and must be caught before indexing. A chosen
    // slot that is empty also gives -1; no less specific technique is tried.
    table.current = slot == kTechniqueSlotCount ? int16_t(-1) : table.slots[slot];
}

}  // namespace kinetica
