// Technique rows of a preference set name a playing technique by an
// instrument class and the technique's place in that class's list; the
// passes work with one class-independent code instead (101 standard, 106
// pizzicato, 1000 custom text ...). Here: that code, which codes take
// precedence over which, the dynamic approach a row's actions ask for,
// and the per-staff table of technique indices with the choice it makes
// from a note's request bits.
#pragma once

#include <cstdint>

#include "kinetica/passes/dynamics.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/staff_playback_attributes.h"

namespace kinetica {

// Technique codes.
constexpr int16_t kCodeStandard = 101;
constexpr int16_t kCodeMute = 102;
constexpr int16_t kCodeCupMute = 103;
constexpr int16_t kCodeHarmonMute = 104;
constexpr int16_t kCodeBucketMute = 105;
constexpr int16_t kCodePizzicato = 106;
constexpr int16_t kCodeColLegno = 107;
constexpr int16_t kCodeLegato = 108;
constexpr int16_t kCodeStaccato = 109;
constexpr int16_t kCodeMartele = 110;
constexpr int16_t kCodeWindAccent = 111;
constexpr int16_t kCodeDynamicController = 112;
constexpr int16_t kCodeTremolo = 113;
constexpr int16_t kCodeTremoloMute = 114;
constexpr int16_t kCodeTriggeredTremolo = 115;
constexpr int16_t kCodeTriggeredTremoloMute = 116;
constexpr int16_t kCodeFlutter = 117;
constexpr int16_t kCodeBartok = 118;
constexpr int16_t kCodeSpiccato = 119;
constexpr int16_t kCodeUpBow = 120;
constexpr int16_t kCodeDownBow = 121;
constexpr int16_t kCodeDetache = 122;
constexpr int16_t kCodeHalfToneTrill = 123;
constexpr int16_t kCodeWholeToneTrill = 124;
constexpr int16_t kCodeHalfToneTrillMute = 125;
constexpr int16_t kCodeWholeToneTrillMute = 126;
constexpr int16_t kCodeHarmonics = 127;
constexpr int16_t kCodePonticelloTremolo = 128;
constexpr int16_t kCodeSulPonticello = 300;
constexpr int16_t kCodeFlautando = 301;
constexpr int16_t kCodeSulTasto = 302;
constexpr int16_t kCodeStopped = 600;
constexpr int16_t kCodeFalls = 601;
constexpr int16_t kCodeDoits = 602;
constexpr int16_t kCodeHarpHarmonics = 700;
constexpr int16_t kCodeHarpDamped = 701;
constexpr int16_t kCodeHarpDampedHarmonics = 702;
constexpr int16_t kCodeRoll = 800;
constexpr int16_t kCodeSolo = 50;
constexpr int16_t kCodeTutti = 51;
constexpr int16_t kCodeCustomText = 1000;

// Action kinds of a technique row.
constexpr int16_t kActionNone = 0;
constexpr int16_t kActionSkip = 1;
constexpr int16_t kActionKeySwitch = 2;
constexpr int16_t kActionController = 3;
constexpr int16_t kActionChannel = 4;
constexpr int16_t kActionStaffChannel = 5;
constexpr int16_t kActionStaffChannelRelative = 6;
constexpr int16_t kActionStaffPatch = 7;
constexpr int16_t kActionProgram = 8;
constexpr int16_t kActionBank0Program = 9;
constexpr int16_t kActionBank32Program = 10;
constexpr int16_t kActionTwoPrograms = 11;
constexpr int16_t kActionAddPitch = 12;
constexpr int16_t kActionTheseNotesOnly = 13;
constexpr int16_t kActionDynamicModulation = 14;
constexpr int16_t kActionDynamicVolume = 15;
constexpr int16_t kActionDynamicExpression = 16;
constexpr int16_t kActionDynamicExpressionOnly = 17;
constexpr int16_t kActionDynamicVelocity = 18;
constexpr int16_t kActionAbsolutePitch = 19;
constexpr int16_t kActionBaseVolume = 20;

// Request bits of a note.
constexpr uint32_t kRequestPlain = 0x1;
constexpr uint32_t kRequestLegato = 0x2;
constexpr uint32_t kRequestStaccato = 0x4;
constexpr uint32_t kRequestSpiccato = 0x8;
constexpr uint32_t kRequestMartele = 0x10;
constexpr uint32_t kRequestDetache = 0x20;
constexpr uint32_t kRequestUpBow = 0x40;
constexpr uint32_t kRequestDownBow = 0x80;
constexpr uint32_t kRequestTremolo = 0x100;
constexpr uint32_t kRequestHalfToneTrill = 0x400;
constexpr uint32_t kRequestWholeToneTrill = 0x800;
constexpr uint32_t kRequestHarmonic = 0x1000;
constexpr uint32_t kRequestStopped = 0x2000;
constexpr uint32_t kRequestFall = 0x8000;
constexpr uint32_t kRequestDoit = 0x10000;
constexpr uint32_t kRequestPizzicato = 0x20000;
constexpr uint32_t kRequestBartok = 0x40000;
constexpr uint32_t kRequestColLegno = 0x80000;
constexpr uint32_t kRequestMuted = 0x100000;
constexpr uint32_t kRequestSulPonticello = 0x200000;
constexpr uint32_t kRequestFlautando = 0x400000;
constexpr uint32_t kRequestSulTasto = 0x800000;
constexpr uint32_t kRequestCupMute = 0x1000000;
constexpr uint32_t kRequestBucketMute = 0x2000000;
constexpr uint32_t kRequestHarmonMute = 0x4000000;
constexpr uint32_t kRequestWindAccent = 0x8000000;
constexpr uint32_t kRequestLegatoStart = 0x10000000;
constexpr uint32_t kRequestCustomText = 0x80000000;
constexpr uint32_t kRequestMuteBits = kRequestMuted | kRequestCupMute | kRequestBucketMute | kRequestHarmonMute;

// The slots of a staff's technique table, in order.
enum TechniqueSlot : int32_t {
    kSlotStandard,
    kSlotMute,
    kSlotLegato,
    kSlotStaccato,
    kSlotHalfToneTrill,
    kSlotWholeToneTrill,
    kSlotHalfToneTrillMute,
    kSlotWholeToneTrillMute,
    kSlotDetache,
    kSlotSpiccato,
    kSlotMartele,
    kSlotWindAccent,
    kSlotUpBow,
    kSlotDownBow,
    kSlotTremolo,
    kSlotTremoloMute,
    kSlotSampledTremolo,
    kSlotSampledTremoloMute,
    kSlotPonticelloTremolo,
    kSlotBartok,
    kSlotPizzicato,
    kSlotFlautando,
    kSlotSulTasto,
    kSlotSulPonticello,
    kSlotColLegno,
    kSlotHarmonics,
    kSlotDampedHarmonics,
    kSlotStopped,
    kSlotCupMute,
    kSlotHarmonMute,
    kSlotBucketMute,
    kSlotFalls,
    kSlotDoits,
    kTechniqueSlotCount
};

struct StaffTechniqueTable {
    StaffPlaybackAttributes staff;
    int16_t current = -1;
    int16_t slots[kTechniqueSlotCount] = {};
    uint32_t requestBits = 0;

    StaffTechniqueTable();
    bool Has(TechniqueSlot slot) const { return slots[slot] != -1; }
};

// The code of a row's class and technique; 0 when the pair has none.
int16_t TechniqueCodeOf(int16_t instrumentClass, int16_t technique);
// Sets the row's code, unless `force` is off and it has one already.
void DeriveTechniqueCode(InstrumentTechnique& row, bool force);
int32_t ClassPriority(const InstrumentTechnique& row);
bool IsCustomTextTechnique(int16_t instrumentClass, int16_t technique);
// Whether the technique of row a, in force, keeps its place against row
// b; derives (and stores) both codes first.
bool Overrides(InstrumentTechnique& a, InstrumentTechnique& b);
bool IsControllerWithDynamics(const InstrumentTechnique& row);
// The first dynamic action decides (the approaches of the dynamics pass);
// approach 0 and value 0 without one.
int16_t DynamicApproach(const InstrumentTechnique& row, int16_t* value);
void SetTechniqueName(InstrumentTechnique& row, const char* text);
void SetFilterText(InstrumentTechnique& row, const char* text);
// Class through third action and the filter text; not the name.
bool TechniqueRowsEqual(const InstrumentTechnique& a, const InstrumentTechnique& b);
// The class the technique editor's instrument control groups a class
// under; other controls keep the class.
int16_t EditorClassGroup(int16_t instrumentClass, int32_t controlId);

void ResetStaffTechniqueTable(StaffTechniqueTable& table);
void FillFallbackSlots(StaffTechniqueTable& table);
void CopyStaffTechniqueTable(StaffTechniqueTable& to, const StaffTechniqueTable& from);
// Sets the current technique from the request bits: the first rule that
// applies decides; -1 when none does.
void ChooseTechnique(StaffTechniqueTable& table);

}  // namespace kinetica
