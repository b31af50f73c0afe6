// Preference sets: named bundles of every setting of the preferences
// dialog plus a library of instrument techniques. The user's sets live in
// one list (kept in the plug-in's own file), one of them current; a
// document may carry one set of its own. Sets are packed and unpacked field
// by field: little-endian out, and in from the little-endian, big-endian and
// word-swapped forms older files were written in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kinetica {

constexpr uint32_t kPrefMagic = 0xFF00EE11;
constexpr uint16_t kPrefByteOrderWord = 0xFF00;
constexpr int16_t kPrefSettingsVersion = 8;
constexpr int32_t kPrefSettingsSize = 72;
constexpr int32_t kTechniqueRecordSize = 350;
constexpr int32_t kPackedSetHeaderSize = 138;
constexpr int32_t kPrefListHeaderSize = 14;
constexpr int32_t kPrefNameSize = 64;
constexpr int16_t kFolderClass = 100;
// List option bits.
constexpr uint16_t kListAllowTemporaryAdjustments = 0x10;
constexpr uint16_t kListNeverShowMessages = 0x20;
// setState bits.
constexpr int16_t kSetAttached = 0x1;
constexpr int16_t kSetLocked = 0x2;
// Node flags.
constexpr int32_t kNodeFolder = 0x1;
constexpr int32_t kNodeExpanded = 0x2;

struct PrefSettings {
    uint32_t magic = kPrefMagic;
    uint16_t byteOrderWord = kPrefByteOrderWord;
    uint32_t hostVersion = 0;
    int16_t continuousDataMode = 1;
    int16_t velocityMode = 1;
    int16_t tempoMode = 2;
    int16_t startStopMode = 1;
    int16_t sustainDynamicApproach = 1;
    int16_t reserved20 = -1;
    int16_t pitchBendRange = 12;
    uint16_t anticipationMs = 15;
    uint16_t attackBaseValue = 80;
    int16_t optionBits = 0x7BFC;
    int16_t setState = 0;
    int16_t hairpinType = 1;
    int16_t hairpinCurve = 1;
    int16_t glissandoType = 1;
    int16_t glissandoCurve = 1;
    int16_t autoExpressionEmphasis = 40;
    int16_t hairpinPairEmphasis = 50;
    int16_t reserved44 = 0;
    int16_t baseInstrumentVolume = 75;
    int16_t trillMinSpeed = 1300;
    int16_t tremoloMinSpeed = 1200;
    int16_t fermataMinDuration = 160;
    int16_t reserved54[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int16_t settingsVersion = 5;
};

struct InstrumentTechnique {
    int16_t instrumentClass = 0;
    int16_t technique = 0;
    int16_t action1Kind = 0;
    int16_t action1Value1 = 0;
    int16_t action1Value2 = 0;
    int16_t action2Kind = 0;
    int16_t action2Value1 = 0;
    int16_t action2Value2 = 0;
    int16_t filterKind = 0;
    int16_t useFlags = 0;
    int16_t techniqueCode = 0;
    int16_t action3Kind = 0;
    int16_t action3Value = 0;
    int16_t reserved26 = 0;
    int16_t reserved28 = 0;
    char name[64] = {};
    char filterText[256] = {};
};

struct TechniqueNode {
    int32_t nodeId = 0;
    int32_t parentId = 0;
    uintptr_t treeItem = 0;
    int32_t nodeFlags = 0;
    InstrumentTechnique technique;

    bool IsFolder() const { return (nodeFlags & kNodeFolder) != 0; }
};

struct PrefSet {
    PrefSettings settings;
    int16_t techniqueCount = 0;  // as packed; the list below is what counts
    char name[kPrefNameSize] = {};
    // Node 0 is the root (a folder, never stored); then folders and
    // techniques in display order.
    std::vector<TechniqueNode> techniques;
    int32_t nodeCounter = 0;
    std::vector<int32_t> selection;

    PrefSet();
    // Technique rows, the root not counted.
    int32_t TechniqueRows() const { return int32_t(techniques.size()) - 1; }
};

struct PrefSetList {
    uint32_t magic = kPrefMagic;
    uint32_t hostVersion = 0;
    int16_t currentIndex = 0;
    uint16_t listOptions = kListAllowTemporaryAdjustments;
    std::vector<PrefSet> sets;

    PrefSet* SetAt(int32_t index);
    PrefSet* Current();
    int32_t Count() const { return int32_t(sets.size()); }
    // Copies out set i's name; empty when out of range.
    void NameOf(int32_t index, char out[kPrefNameSize]) const;
    bool Rename(int32_t index, const char* name);
    // The current index moves to the set before, never below 0.
    void DeleteCurrent();
    bool Duplicate(int32_t index);
    void Append(const PrefSet& set);
    void CopyIntoCurrent(const PrefSet& set);
    void ClearAttachedBits();
    void StampHostVersion(uint32_t version);
    // Brings the current index into 0..N-1 (0 for an empty list).
    void ClampCurrent();
};

// The sets of the loaded library and the run's copy.
PrefSetList& PrefSets();
PrefSet& RunSet();

// The default settings and the built-in technique library.
void ResetPrefSetToDefaults(PrefSet& set);
// Header reset to defaults and `count` default sets.
void ResetPrefSetList(PrefSetList& list, int32_t count);
// The list of one set "Default Prefs", stamped with `hostVersion`.
void BuildDefaultPrefSetList(PrefSetList& list, uint32_t hostVersion);
// Empties the list to its root and appends one row (a folder when its class
// is 1 or 100), with a new node id.
void ClearTechniques(PrefSet& set);
void AppendTechnique(PrefSet& set, const InstrumentTechnique& technique);
void LinkTechniqueParents(PrefSet& set);
bool UpgradePrefSet(PrefSet& set);
// Copies at most 63 characters into the set's name, terminated.
void SetPrefSetName(PrefSet& set, const char* text);
// Settings and technique records alike (names, host stamps and the
// attached bit aside): what makes an imported set a copy of one held.
bool SameTechniqueLists(const PrefSet& a, const PrefSet& b);

std::vector<uint8_t> PackPrefSet(const PrefSet& set);
// The bytes consumed; 0 when the bytes hold no whole set in a known form.
size_t UnpackPrefSet(PrefSet& set, const uint8_t* bytes, size_t length);
std::vector<uint8_t> PackPrefSetList(const PrefSetList& list);
// False, with the list untouched, for a header of an unknown form or any set
// that is not whole or not of a known form.
bool UnpackPrefSetList(PrefSetList& list, const uint8_t* bytes, size_t length);

}  // namespace kinetica
