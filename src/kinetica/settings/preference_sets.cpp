/*
 * Turns preference sets and lists of them into packed bytes and back, and edits, compares and
 * upgrades them in memory. The visitor templates fix the order of the 16-bit fields once, so
 * packing, unpacking and comparing walk the same layout. Unpacking first recognizes the byte form
 * from the opening mark, then builds a fresh object and replaces the caller's only after the bytes
 * have passed its checks. The technique rows are a flat vector behind a root node; folder
 * membership comes from row order and is not written out. Upgrading older settings is a separate
 * call that unpacking does not make.
 */
#include "kinetica/settings/preference_sets.h"

#include <cstring>
#include <type_traits>

#include "kinetica/model/kn_string.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/technique_library.h"

namespace kinetica {

namespace {

constexpr int32_t kDefaultNameItem = 32;
constexpr int32_t kListString = 200;

// The three forms a set's bytes come in.
enum class ByteForm { Native, BigEndian, WordSwapped };

uint16_t Read16(const uint8_t* p, bool big)
{
    return big ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
}

// Reads little-endian whatever the form of the data; callers pass the result through Reverse32 or
// SwapHalves when the bytes came in another order.
uint32_t Read32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t Reverse32(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

// Turns 0xFF00EE11 into 0xEE11FF00 and back. Only the two halves trade places; the bytes inside
// each half keep their order.
uint32_t SwapHalves(uint32_t v)
{
    return (v >> 16) | (v << 16);
}

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, uint16_t(v & 0xFFFF));
    Put16(out, uint16_t(v >> 16));
}

// Text bytes, with the two bytes of every 16-bit unit swapped for the
// word-swapped form; always terminated in the last byte.
void CopyText(char* out, const uint8_t* in, size_t size, bool swapUnits)
{
    // The index i ^ 1 pairs 0 with 1, 2 with 3 and so on, so a swapped text needs an even size, or
    // the last step would read one byte past the field. The sizes used here are 64 and 256.
    for (size_t i = 0; i < size; ++i)
        out[i] = char(swapUnits ? in[i ^ 1] : in[i]);
    out[size - 1] = '\0';
}

void PutText(std::vector<uint8_t>& out, const char* text, size_t size)
{
    // Writes the full field width, including whatever stands behind the terminator, and puts 0 in
    // the last byte. The fixed width keeps the offsets that follow constant.
    for (size_t i = 0; i < size; ++i)
        out.push_back(uint8_t(i + 1 < size ? text[i] : 0));
}

// The 16-bit words of the settings block from offset 10 to 71, in order.
template <typename S, typename F>
void VisitSettingsWords(S& s, F&& f)
{
    // S is deduced const when packing and non-const when unpacking, so one list serves both
    // directions. These are 31 words, or 62 bytes; adding, dropping or moving a call shifts the
    // fields behind it and no longer fits the fixed offsets 72 and 74 that UnpackPrefSet reads
    // from.
    f(s.continuousDataMode);
    f(s.velocityMode);
    f(s.tempoMode);
    f(s.startStopMode);
    f(s.sustainDynamicApproach);
    f(s.reserved20);
    f(s.pitchBendRange);
    f(s.anticipationMs);
    f(s.attackBaseValue);
    f(s.optionBits);
    f(s.setState);
    f(s.hairpinType);
    f(s.hairpinCurve);
    f(s.glissandoType);
    f(s.glissandoCurve);
    f(s.autoExpressionEmphasis);
    f(s.hairpinPairEmphasis);
    f(s.reserved44);
    f(s.baseInstrumentVolume);
    f(s.trillMinSpeed);
    f(s.tremoloMinSpeed);
    f(s.fermataMinDuration);
    for (auto& word : s.reserved54)
        f(word);
    f(s.settingsVersion);
}

// The 15 numbers of a technique record (offsets 0 to 29).
template <typename T, typename F>
void VisitTechniqueWords(T& t, F&& f)
{
    // The 15 words fill 30 bytes, which is why ReadTechnique finds the name at 30 and the filter
    // text at 30 + 64 = 94; with its 256 bytes the record ends at 350.
    f(t.instrumentClass);
    f(t.technique);
    f(t.action1Kind);
    f(t.action1Value1);
    f(t.action1Value2);
    f(t.action2Kind);
    f(t.action2Value1);
    f(t.action2Value2);
    f(t.filterKind);
    f(t.useFlags);
    f(t.techniqueCode);
    f(t.action3Kind);
    f(t.action3Value);
    f(t.reserved26);
    f(t.reserved28);
}

// Needs six readable bytes and leaves the form unset when it returns false.
bool FormOf(const uint8_t* bytes, ByteForm* form)
{
    // The opening bytes are 11 EE 00 FF 00 FF in the native form, FF 00 EE 11 FF 00 in the
    // big-endian one and 00 FF 11 EE 00 FF in the word-swapped one. In the last, single 16-bit
    // numbers are still little-endian; only 32-bit values and text need rearranging.
    const uint32_t mark = Read32(bytes);
    const uint16_t order = Read16(bytes + 4, false);
    if (mark == kPrefMagic && order == kPrefByteOrderWord)
        *form = ByteForm::Native;
    else if (mark == Reverse32(kPrefMagic) && order == 0x00FF)
        *form = ByteForm::BigEndian;
    else if (mark == SwapHalves(kPrefMagic) && order == kPrefByteOrderWord)
        *form = ByteForm::WordSwapped;
    else
        return false;
    return true;
}

InstrumentTechnique ReadTechnique(const uint8_t* p, ByteForm form)
{
    InstrumentTechnique t;
    const bool big = form == ByteForm::BigEndian;
    int32_t offset = 0;
    VisitTechniqueWords(t, [&](auto& word) {
        // The fields are signed or unsigned 16-bit; the cast goes to the type of the field being
        // visited, so the stored word 0xFFFF becomes -1 in a signed one.
        word = static_cast<std::remove_reference_t<decltype(word)>>(Read16(p + offset, big));
        offset += 2;
    });
    const bool swapText = form == ByteForm::WordSwapped;
    CopyText(t.name, p + 30, sizeof t.name, swapText);
    CopyText(t.filterText, p + 94, sizeof t.filterText, swapText);
    return t;
}

void WriteTechnique(std::vector<uint8_t>& out, const InstrumentTechnique& t)
{
    VisitTechniqueWords(t, [&](const auto& word) { Put16(out, uint16_t(word)); });
    PutText(out, t.name, sizeof t.name);
    PutText(out, t.filterText, sizeof t.filterText);
}

int16_t RenumberFirstAction(int16_t kind)
{
    static const int16_t kOld[] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    static const int16_t kNew[] = {14, 15, 16, 4, 5, 6, 7, 8, 9, 10, 11};
    // The kind is looked up once and returned at once, because the old and new ranges overlap: 7
    // becomes 4, and must not go on to become 14 as an old 4 does. Kinds outside 4 to 14 stay as
    // they are.
    for (size_t i = 0; i < sizeof kOld / sizeof kOld[0]; ++i) {
        if (kind == kOld[i])
            return kNew[i];
    }
    return kind;
}

int16_t RenumberSecondAction(int16_t kind)
{
    switch (kind) {
    case 4: return 14;
    case 5: return 15;
    case 6: return 16;
    case 7: return 18;
    default: return kind;
    }
}

int16_t RenumberThirdAction(int16_t kind)
{
    switch (kind) {
    case 2: return 14;
    case 3: return 15;
    case 4: return 16;
    case 5: return 18;
    default: return kind;
    }
}

void ReplaceInText(char* text, size_t size, const char* pattern, const char* replacement)
{
    KnString s(text);
    s.ReplaceAll(pattern, replacement, kReplaceDoReplace);
    // strncpy fills the rest of the field with zeros, so no remnant of a longer old text is left
    // for PutText to write out. A result that is too long is cut to size - 1 characters.
    std::strncpy(text, s.CStr(), size - 1);
    text[size - 1] = '\0';
}

// Dynamic kinds by controller 1 or 11 alone take a value from 0 to 31.
void ClampDynamicValue(int16_t kind, int16_t& value)
{
    // A value out of range goes to 0, not to the nearer limit: 40 becomes 0, not 31.
    if ((kind == 14 || kind == 17) && (value < 0 || value > 31))
        value = 0;
}

bool SameSettings(const PrefSettings& a, const PrefSettings& b)
{
    if (a.magic != b.magic || a.byteOrderWord != b.byteOrderWord)
        return false;
    // Works on copies so the attached bit can be masked off without touching the caller's sets.
    // The host version is not among the visited words and so does not count, while the settings
    // version does.
    PrefSettings x = a;
    PrefSettings y = b;
    x.setState &= ~kSetAttached;
    y.setState &= ~kSetAttached;
    std::vector<uint16_t> wx;
    std::vector<uint16_t> wy;
    VisitSettingsWords(x, [&](const auto& w) { wx.push_back(uint16_t(w)); });
    VisitSettingsWords(y, [&](const auto& w) { wy.push_back(uint16_t(w)); });
    return wx == wy;
}

bool SameTechnique(const InstrumentTechnique& a, const InstrumentTechnique& b)
{
    // Compares the packed bytes, so both text fields count over their full width, not just up to
    // the terminator.
    std::vector<uint8_t> pa;
    std::vector<uint8_t> pb;
    WriteTechnique(pa, a);
    WriteTechnique(pb, b);
    return pa == pb;
}

}  // namespace

PrefSet::PrefSet()
{
    ClearTechniques(*this);
}

PrefSet* PrefSetList::SetAt(int32_t index)
{
    // The pointer goes into the vector and is good only until sets are added or removed.
    return index >= 0 && index < Count() ? &sets[size_t(index)] : nullptr;
}

PrefSet* PrefSetList::Current()
{
    return SetAt(currentIndex);
}

void PrefSetList::NameOf(int32_t index, char out[kPrefNameSize]) const
{
    out[0] = '\0';
    if (index >= 0 && index < Count())
        std::memcpy(out, sets[size_t(index)].name, kPrefNameSize);
}

bool PrefSetList::Rename(int32_t index, const char* name)
{
    PrefSet* set = SetAt(index);
    if (!set)
        return false;
    SetPrefSetName(*set, name);
    return true;
}

void PrefSetList::DeleteCurrent()
{
    if (!Current())
        return;
    // Deleting set 2 of 0 to 3 makes set 1 current. Deleting set 0 leaves the index at 0, which
    // then means the set that followed, or no set when the list is now empty.
    sets.erase(sets.begin() + currentIndex);
    if (currentIndex > 0)
        --currentIndex;
}

bool PrefSetList::Duplicate(int32_t index)
{
    PrefSet* set = SetAt(index);
    if (!set)
        return false;
    // The copy goes to the end of the list under the same name, and the current index does not
    // move.
    const PrefSet copy = *set;
    sets.push_back(copy);
    return true;
}

void PrefSetList::Append(const PrefSet& set)
{
    sets.push_back(set);
}

void PrefSetList::CopyIntoCurrent(const PrefSet& set)
{
    if (PrefSet* current = Current())
        *current = set;
}

void PrefSetList::ClearAttachedBits()
{
    for (PrefSet& set : sets)
        set.settings.setState &= ~kSetAttached;
}

void PrefSetList::StampHostVersion(uint32_t version)
{
    hostVersion = version;
    for (PrefSet& set : sets)
        set.settings.hostVersion = version;
}

void PrefSetList::ClampCurrent()
{
    // The empty list is dealt with first; otherwise Count() - 1 would give an index of -1.
    if (currentIndex < 0 || sets.empty())
        currentIndex = 0;
    else if (currentIndex >= Count())
        currentIndex = int16_t(Count() - 1);
}

PrefSetList& PrefSets()
{
    static PrefSetList list;
    return list;
}

PrefSet& RunSet()
{
    // A set of its own, not a reference into the list. It starts with default settings and only
    // the root row, without the built-in techniques.
    static PrefSet set;
    return set;
}

void ResetPrefSetToDefaults(PrefSet& set)
{
    set = PrefSet{};
    AppendBuiltInTechniques(set);
}

void ResetPrefSetList(PrefSetList& list, int32_t count)
{
    list = PrefSetList{};
    // A negative count gives an empty list.
    list.sets.resize(size_t(count > 0 ? count : 0));
    for (PrefSet& set : list.sets)
        ResetPrefSetToDefaults(set);
}

void BuildDefaultPrefSetList(PrefSetList& list, uint32_t hostVersion)
{
    ResetPrefSetList(list, 1);
    PrefSet& set = list.sets[0];
    const KnString name = StringItem(kListString, kDefaultNameItem);
    SetPrefSetName(set, name.IsEmpty() ? "Default Prefs" : name.CStr());
    set.selection.clear();
    // Has to come after the set is in the list, since the version is written into each set present
    // as well as into the list header.
    list.StampHostVersion(hostVersion);
}

void ClearTechniques(PrefSet& set)
{
    set.techniques.clear();
    TechniqueNode root;
    root.nodeFlags = kNodeFolder;
    set.techniques.push_back(root);
    // The root keeps node id 0, so the first row appended gets id 1 and a parent id of 0 always
    // means the root.
    set.nodeCounter = 0;
}

void AppendTechnique(PrefSet& set, const InstrumentTechnique& technique)
{
    TechniqueNode node;
    // The technique is copied before the vector grows, so the argument may refer to a row of this
    // same set.
    node.technique = technique;
    // Both folder classes are stored as 100 from here on. Bit 0x2 of the use flags carries the
    // expanded state in the packed record and moves to the node flags; PackPrefSet puts it back.
    if (technique.instrumentClass == 1 || technique.instrumentClass == kFolderClass) {
        node.nodeFlags = kNodeFolder;
        node.technique.instrumentClass = kFolderClass;
        node.parentId = 0;
        if (technique.useFlags & 0x2)
            node.nodeFlags |= kNodeExpanded;
    }
    node.nodeId = ++set.nodeCounter;
    set.techniques.push_back(node);
}

void LinkTechniqueParents(PrefSet& set)
{
    // Each technique belongs to the nearest folder above it. For rows folder 1, technique 2,
    // folder 3, technique 4, the parents of 2 and 4 become 1 and 3; techniques ahead of the first
    // folder hang from the root. Folders are not nested: their parent id is left alone.
    int32_t folder = 0;
    for (size_t i = 1; i < set.techniques.size(); ++i) {
        TechniqueNode& node = set.techniques[i];
        if (node.IsFolder())
            folder = node.nodeId;
        else
            node.parentId = folder;
    }
}

bool UpgradePrefSet(PrefSet& set)
{
    PrefSettings& s = set.settings;
    // Kept in a local because the field is overwritten near the end, and the volume rule still has
    // to see the version the set came with.
    const int16_t version = s.settingsVersion;
    bool changed = false;
    if (version == 1) {
        s.optionBits = int16_t(s.optionBits | 0x4808);
        for (size_t i = 1; i < set.techniques.size(); ++i) {
            InstrumentTechnique& t = set.techniques[i].technique;
            if (t.filterKind == 2) {
                t.filterKind = 9;
                ReplaceInText(t.filterText, sizeof t.filterText, ", kontakt player 2", "");
            }
            // This renumbering must run only once per set, since a second pass would move kinds
            // that are already new. Raising the settings version below is what prevents it.
            t.action1Kind = RenumberFirstAction(t.action1Kind);
            // Tests the new number: an old kind 9 has just become 6, and its first value goes up
            // by 2.
            if (t.action1Kind == 6)
                t.action1Value1 = int16_t(t.action1Value1 + 2);
            t.action2Kind = RenumberSecondAction(t.action2Kind);
            t.action3Kind = RenumberThirdAction(t.action3Kind);
        }
        changed = true;
    } else if (version >= 2 && version <= 6) {
        // These versions need no renumbering, only the new version number.
        changed = true;
    }
    // Runs for every version, and after the renumbering because the limits go by the new kinds: an
    // old first action 4 has become 14 by now and is checked as such. Corrections made here do not
    // by themselves make the result true.
    for (size_t i = 1; i < set.techniques.size(); ++i) {
        InstrumentTechnique& t = set.techniques[i].technique;
        ClampDynamicValue(t.action1Kind, t.action1Value1);
        ClampDynamicValue(t.action2Kind, t.action2Value1);
        ClampDynamicValue(t.action3Kind, t.action3Value);
        if (t.filterKind == 11)
            ReplaceInText(t.filterText, sizeof t.filterText, "basic orch perc", "Basic Orch");
    }
    if (version < 5 || s.baseInstrumentVolume > 99)
        s.baseInstrumentVolume = 75;
    if (changed)
        s.settingsVersion = kPrefSettingsVersion;
    return changed;
}

void SetPrefSetName(PrefSet& set, const char* text)
{
    // The name is cleared before the text is read, so text must not point into this set's own
    // name. Null gives an empty name.
    std::memset(set.name, 0, sizeof set.name);
    if (text)
        std::strncpy(set.name, text, sizeof set.name - 1);
}

bool SameTechniqueLists(const PrefSet& a, const PrefSet& b)
{
    if (a.techniques.size() != b.techniques.size() || !SameSettings(a.settings, b.settings))
        return false;
    // Starts behind the root. Node flags are compared, so the same folder expanded in one set and
    // collapsed in the other makes the lists differ; node ids and parents do not count.
    for (size_t i = 1; i < a.techniques.size(); ++i) {
        if (a.techniques[i].nodeFlags != b.techniques[i].nodeFlags ||
            !SameTechnique(a.techniques[i].technique, b.techniques[i].technique))
            return false;
    }
    return true;
}

std::vector<uint8_t> PackPrefSet(const PrefSet& set)
{
    std::vector<uint8_t> out;
    // The row count comes from the vector, not from techniqueCount, which edits do not keep up to
    // date.
    const int32_t rows = set.TechniqueRows();
    out.reserve(size_t(kPackedSetHeaderSize + kTechniqueRecordSize * rows));
    const PrefSettings& s = set.settings;
    Put32(out, s.magic);
    Put16(out, s.byteOrderWord);
    Put32(out, s.hostVersion);
    VisitSettingsWords(s, [&](const auto& word) { Put16(out, uint16_t(word)); });
    Put16(out, uint16_t(rows));
    PutText(out, set.name, sizeof set.name);
    for (int32_t i = 1; i <= rows; ++i) {
        const TechniqueNode& node = set.techniques[size_t(i)];
        InstrumentTechnique t = node.technique;
        if (node.IsFolder()) {
            t.instrumentClass = kFolderClass;
            t.useFlags = int16_t((t.useFlags & ~0x2) | ((node.nodeFlags & kNodeExpanded) ? 0x2 : 0));
        }
        WriteTechnique(out, t);
    }
    return out;
}

size_t UnpackPrefSet(PrefSet& set, const uint8_t* bytes, size_t length)
{
    ByteForm form;
    if (!bytes || length < size_t(kPackedSetHeaderSize) || !FormOf(bytes, &form))
        return 0;
    const bool big = form == ByteForm::BigEndian;
    const auto count = int16_t(Read16(bytes + 72, big));
    // Two techniques need 138 + 2 * 350 = 838 bytes. Bytes beyond that are allowed, since in a
    // list the next set follows directly.
    if (count < 0 || size_t(kPackedSetHeaderSize) + size_t(kTechniqueRecordSize) * size_t(count) > length)
        return 0;

    PrefSet result;
    PrefSettings& s = result.settings;
    // The marks are set to the native values whatever form was read, so the set packs as
    // little-endian and compares equal to one that was never converted.
    s.magic = kPrefMagic;
    s.byteOrderWord = kPrefByteOrderWord;
    s.hostVersion = Read32(bytes + 6);
    if (form == ByteForm::BigEndian)
        s.hostVersion = Reverse32(s.hostVersion);
    else if (form == ByteForm::WordSwapped)
        s.hostVersion = SwapHalves(s.hostVersion);
    int32_t offset = 10;
    VisitSettingsWords(s, [&](auto& word) {
        word = static_cast<std::remove_reference_t<decltype(word)>>(Read16(bytes + offset, big));
        offset += 2;
    });
    result.techniqueCount = count;
    CopyText(result.name, bytes + 74, sizeof result.name, form == ByteForm::WordSwapped);
    // Appending gives the rows ids from 1 up in stored order. The parents can be linked only after
    // that, as they are derived from the rows' order and ids.
    for (int32_t i = 0; i < count; ++i)
        AppendTechnique(result, ReadTechnique(bytes + kPackedSetHeaderSize + kTechniqueRecordSize * i, form));
    LinkTechniqueParents(result);
    // The selection is not part of the packed bytes, so the one the caller's set already had is
    // carried over.
    result.selection = set.selection;
    set = std::move(result);
    return size_t(kPackedSetHeaderSize) + size_t(kTechniqueRecordSize) * size_t(count);
}

std::vector<uint8_t> PackPrefSetList(const PrefSetList& list)
{
    std::vector<uint8_t> out;
    Put32(out, list.magic);
    Put32(out, list.hostVersion);
    Put16(out, uint16_t(list.Count()));
    Put16(out, uint16_t(list.currentIndex));
    Put16(out, list.listOptions);
    for (const PrefSet& set : list.sets) {
        // Sets follow one another without a length or separator; a reader finds the next one only
        // through the size UnpackPrefSet returns.
        const std::vector<uint8_t> packed = PackPrefSet(set);
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

bool UnpackPrefSetList(PrefSetList& list, const uint8_t* bytes, size_t length)
{
    if (!bytes || length < size_t(kPrefListHeaderSize))
        return false;
    // The list header is accepted in two forms only, not word-swapped. Each set inside is
    // recognized by its own mark, independently of the header.
    const uint32_t mark = Read32(bytes);
    bool big = false;
    if (mark == Reverse32(kPrefMagic))
        big = true;
    else if (mark != kPrefMagic)
        return false;
    PrefSetList result;
    result.hostVersion = big ? Reverse32(Read32(bytes + 4)) : Read32(bytes + 4);
    const auto count = int16_t(Read16(bytes + 8, big));
    // Taken as stored, even if it lies outside the list; Current() then gives null until
    // ClampCurrent is called.
    result.currentIndex = int16_t(Read16(bytes + 10, big));
    result.listOptions = Read16(bytes + 12, big);
    // Every set takes at least its header: a count the bytes cannot hold is
    // refused before anything is sized by it.
    if (count < 0 || size_t(count) * size_t(kPackedSetHeaderSize) > length - size_t(kPrefListHeaderSize))
        return false;
    result.sets.resize(size_t(count));
    size_t position = size_t(kPrefListHeaderSize);
    for (PrefSet& set : result.sets) {
        const size_t used = UnpackPrefSet(set, bytes + position, length - position);
        // One set that cannot be read rejects the whole list, and the caller's list is still as it
        // was because only the local result has been filled.
        if (used == 0)
            return false;
        position += used;
    }
    list = std::move(result);
    return true;
}

}  // namespace kinetica
