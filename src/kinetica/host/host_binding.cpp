/*
 * Calls into the host go through typed thunks that look up their export once, keep the result in a
 * static binding and give a fixed fallback when the export is absent. The raw record calls are
 * private to the code here, so loads, saves, creates and walks pass through wrappers that first
 * match the version to the buffer size; loading also has substitutes for some failures. The thunks
 * that write or restructure a frame first repair its notes in place. The one other piece of shared
 * state is a counter of open edits, which keeps a surplus end from reaching the host.
 */
#include "kinetica/host/host_binding.h"

#include "kinetica/settings/record_maps.h"

#include <cstring>

#include "win32/winbase.h"

namespace kinetica {

namespace {

// GetModuleHandleA with a null name gives the handle of the program's own executable and adds no
// reference, so nothing has to release it.
HMODULE HostModule()
{
    // The running program is the host: its exports are found as a loaded
    // module's are.
    static HMODULE module = GetModuleHandleA(nullptr);
    return module;
}

template <typename Fn>
struct Binding {
    // Null has two meanings, told apart by the flag below: not looked up yet, or looked up and
    // absent.
    Fn function = nullptr;
    bool resolved = false;
};

// Nothing checks that Fn matches the real export. The cast accepts any signature, so a wrong
// parameter type or order in a thunk's alias shows up only when the call runs.
template <typename Fn>
Fn Bind(Binding<Fn>& binding, const char* name)
{
    if (!binding.resolved) {
        // Set before the lookup, so a failed search also counts as done: a missing export is
        // searched for once and answers null from then on.
        binding.resolved = true;
        binding.function = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(HostModule(), name)));
    }
    return binding.function;
}

// One thunk per host function: the binding, then the call or the fallback.
#define KN_HOST_CALL(name, fallback, Signature, ...)                  \
    static Binding<Signature> binding;                                \
    const Signature function = Bind(binding, "SX_" #name);             \
    if (!function)                                                    \
        return fallback;                                              \
    return function(__VA_ARGS__)

// Shared by all edits of the library: BeginEdit raises it, EndEdit lowers it, and the guard in
// EndEdit keeps it from going below zero.
int32_t g_openEdits = 0;

}  // namespace

stvabi::TGF* LoadTGF(int16_t iuList, int16_t slot, int16_t measure, int16_t layer, int16_t includeNotOwn,
                     uint32_t version)
{
    using Fn = stvabi::TGF* (*)(int16_t, int16_t, int16_t, int16_t, int16_t, uint32_t);
    // The macro declares locals and ends in a return, so it has to be the last statement of a
    // thunk and can appear once per function. Its first argument is turned into text, so LoadTGF
    // here becomes the lookup name SX_LoadTGF; renaming that argument changes which export is
    // found.
    KN_HOST_CALL(LoadTGF, nullptr, Fn, iuList, slot, measure, layer, includeNotOwn, version);
}

int16_t SaveTGF(stvabi::TGF* tgf, uint32_t version)
{
    // Works on the caller's own frame, so note ids, flags and unused slots may differ after the
    // call, even when the export is absent and the answer is 0.
    NormalizeFrameNotes(tgf);
    using Fn = int16_t (*)(stvabi::TGF*, uint32_t);
    KN_HOST_CALL(SaveTGF, int16_t(0), Fn, tgf, version);
}

void FreeTGF(stvabi::TGF* tgf, uint32_t version)
{
    using Fn = void (*)(stvabi::TGF*, uint32_t);
    // The fallback void() is a void expression, which lets the macro's return statement compile in
    // a function without a result.
    KN_HOST_CALL(FreeTGF, void(), Fn, tgf, version);
}

int16_t InsertEXENTRY(stvabi::TGF* tgf, int16_t position, int16_t count, uint32_t version)
{
    // Repairs the frame before the entry array changes; entries the host adds during the call have
    // not been through this pass.
    NormalizeFrameNotes(tgf);
    using Fn = int16_t (*)(stvabi::TGF*, int16_t, int16_t, uint32_t);
    KN_HOST_CALL(InsertEXENTRY, int16_t(0), Fn, tgf, position, count, version);
}

int16_t DeleteEXENTRY(stvabi::TGF* tgf, int16_t first, int16_t count, uint32_t version)
{
    // Covers the whole frame, including the entries about to be deleted.
    NormalizeFrameNotes(tgf);
    using Fn = int16_t (*)(stvabi::TGF*, int16_t, int16_t, uint32_t);
    KN_HOST_CALL(DeleteEXENTRY, int16_t(0), Fn, tgf, first, count, version);
}

namespace {

// The four raw calls pass the version on as given. They stay in an unnamed namespace so that other
// code has to use the wrappers, where the version is matched to the buffer.
int16_t RawLoadEData(uint32_t tag, void* key, void* buffer, uint32_t* size, uint32_t version)
{
    using Fn = int16_t (*)(uint32_t, void*, void*, uint32_t*, uint32_t);
    KN_HOST_CALL(LoadEData, int16_t(0), Fn, tag, key, buffer, size, version);
}

int16_t RawSaveEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version)
{
    using Fn = int16_t (*)(uint32_t, void*, void*, uint32_t, uint32_t);
    KN_HOST_CALL(SaveEData, int16_t(0), Fn, tag, key, buffer, size, version);
}

int16_t RawCreateEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version)
{
    using Fn = int16_t (*)(uint32_t, void*, void*, uint32_t, uint32_t);
    KN_HOST_CALL(CreateEData, int16_t(0), Fn, tag, key, buffer, size, version);
}

int16_t RawNextEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version)
{
    using Fn = int16_t (*)(uint32_t, void*, void*, uint32_t, uint32_t);
    KN_HOST_CALL(NextEData, int16_t(0), Fn, tag, key, buffer, size, version);
}

}  // namespace

// Needs no wrapper: without a buffer there is no size from which a layout version could be chosen.
int16_t DeleteEData(uint32_t tag, void* key, uint32_t version)
{
    using Fn = int16_t (*)(uint32_t, void*, uint32_t);
    KN_HOST_CALL(DeleteEData, int16_t(0), Fn, tag, key, version);
}

int16_t GetCurERegions(int32_t* word, stvabi::STVREGION* selection, stvabi::STVREGION* whole, uint32_t version)
{
    using Fn = int16_t (*)(int32_t*, stvabi::STVREGION*, stvabi::STVREGION*, uint32_t);
    // With the export absent, none of the three outputs is written, so a caller must check for 0
    // before reading the regions.
    KN_HOST_CALL(GetCurERegions, int16_t(0), Fn, word, selection, whole, version);
}

int16_t SlotToInst(int16_t slot, int16_t list, uint32_t version)
{
    using Fn = int16_t (*)(int16_t, int16_t, uint32_t);
    KN_HOST_CALL(SlotToInst, int16_t(0), Fn, slot, list, version);
}

int16_t InstToSlot(int16_t staff, int16_t list, uint32_t version)
{
    using Fn = int16_t (*)(int16_t, int16_t, uint32_t);
    KN_HOST_CALL(InstToSlot, int16_t(0), Fn, staff, list, version);
}

int16_t NoteToMidi(stvabi::EXNOTE* note, int16_t key, uint32_t version)
{
    using Fn = int16_t (*)(stvabi::EXNOTE*, int16_t, uint32_t);
    KN_HOST_CALL(NoteToMidi, int16_t(0), Fn, note, key, version);
}

int16_t GetKeySig(int16_t measure, int16_t staff, int16_t flag, int16_t* words, uint32_t version)
{
    using Fn = int16_t (*)(int16_t, int16_t, int16_t, int16_t*, uint32_t);
    KN_HOST_CALL(GetKeySig, int16_t(0), Fn, measure, staff, flag, words, version);
}

int32_t GetMeasureDuration(int16_t staff, int16_t measure, uint32_t version)
{
    using Fn = int32_t (*)(int16_t, int16_t, uint32_t);
    KN_HOST_CALL(GetMeasureDuration, 0, Fn, staff, measure, version);
}

void FontNumToName(int16_t font, char* name, uint32_t version)
{
    // Clears the text first, so a caller reads an empty string rather than leftovers when the
    // export is absent. A non-null name needs room for at least one character.
    if (name)
        name[0] = 0;
    using Fn = void (*)(int16_t, char*, uint32_t);
    KN_HOST_CALL(FontNumToName, void(), Fn, font, name, version);
}

int32_t Dialog(int16_t templateId, DialogProcedure procedure, HWND parent, int16_t mode, LONG_PTR userData,
               uint32_t version)
{
    using Fn = int32_t (*)(int16_t, DialogProcedure, HWND, int16_t, LONG_PTR, uint32_t);
    KN_HOST_CALL(Dialog, 0, Fn, templateId, procedure, parent, mode, userData, version);
}

void EndDialog(HWND dialog, uint32_t version)
{
    using Fn = void (*)(HWND, uint32_t);
    KN_HOST_CALL(EndDialog, void(), Fn, dialog, version);
}

void SetDlgCntlVal(HWND dialog, int32_t item, const char* text, int32_t number, uint32_t version)
{
    using Fn = void (*)(HWND, int32_t, const char*, int32_t, uint32_t);
    KN_HOST_CALL(SetDlgCntlVal, void(), Fn, dialog, item, text, number, version);
}

int32_t GetDlgCntlVal(HWND dialog, int32_t item, char* text, int16_t capacity, uint32_t version)
{
    using Fn = int32_t (*)(HWND, int32_t, char*, int16_t, uint32_t);
    // The fallback leaves the text buffer untouched, and its 0 looks the same as a control whose
    // value is 0.
    KN_HOST_CALL(GetDlgCntlVal, 0, Fn, dialog, item, text, capacity, version);
}

int16_t AlertMessage(HWND owner, int16_t style, int16_t stringId, const char* text, uint32_t version)
{
    using Fn = int16_t (*)(HWND, int16_t, int16_t, const char*, uint32_t);
    KN_HOST_CALL(AlertMessage, int16_t(0), Fn, owner, style, stringId, text, version);
}

void StartStavioEdit(const char* undoText, uint32_t version)
{
    using Fn = void (*)(const char*, uint32_t);
    KN_HOST_CALL(StartStavioEdit, void(), Fn, undoText, version);
}

int16_t EndStavioEdit(uint32_t version)
{
    using Fn = int16_t (*)(uint32_t);
    KN_HOST_CALL(EndStavioEdit, int16_t(0), Fn, version);
}

int16_t GetMaxLayers(uint32_t version)
{
    using Fn = int16_t (*)(uint32_t);
    // The one numeric fallback that is not zero: loops over layers still cover four when the host
    // cannot be asked.
    KN_HOST_CALL(GetMaxLayers, int16_t(4), Fn, version);
}

void DeleteMidiExpressions(int16_t staff, int16_t measure, uint32_t version)
{
    // The program's export takes the measure first.
    using Fn = void (*)(int16_t, int16_t, uint32_t);
    // Both arguments are int16_t, so putting them back in this function's own order would compile
    // without complaint and exchange staff and measure.
    KN_HOST_CALL(DeleteMidiExpressions, void(), Fn, measure, staff, version);
}

void DeleteTempoRecords(int16_t measure, uint32_t version)
{
    using Fn = void (*)(int16_t, uint32_t);
    KN_HOST_CALL(DeleteTempoRecords, void(), Fn, measure, version);
}

HWND GetCurrentWindow(uint32_t version)
{
    using Fn = HWND (*)(uint32_t);
    KN_HOST_CALL(GetCurrentWindow, nullptr, Fn, version);
}

void GetStavioPath(int16_t kind, char* buffer, uint32_t version)
{
    using Fn = void (*)(int16_t, char*, uint32_t);
    // Unlike FontNumToName, this does not clear the buffer first. A caller that must cope with an
    // absent export has to set the buffer beforehand; the same goes for GetDocumentPath.
    KN_HOST_CALL(GetStavioPath, void(), Fn, kind, buffer, version);
}

void GetDocumentPath(int16_t document, char* buffer, uint32_t version)
{
    using Fn = void (*)(int16_t, char*, uint32_t);
    KN_HOST_CALL(GetDocumentPath, void(), Fn, document, buffer, version);
}

int16_t GetCurrentVelmarDocument(uint32_t version)
{
    using Fn = int16_t (*)(uint32_t);
    KN_HOST_CALL(GetCurrentVelmarDocument, int16_t(0), Fn, version);
}

void SetCurrentVelmarDocument(int16_t document, uint32_t version)
{
    using Fn = void (*)(int16_t, uint32_t);
    KN_HOST_CALL(SetCurrentVelmarDocument, void(), Fn, document, version);
}

void CloseVelmarDocument(int16_t document, uint32_t version)
{
    using Fn = void (*)(int16_t, uint32_t);
    KN_HOST_CALL(CloseVelmarDocument, void(), Fn, document, version);
}

int16_t OpenDocument(const char* path, int16_t option1, int16_t option2, int16_t option3, int16_t option4,
                     int16_t option, uint32_t version)
{
    using Fn = int16_t (*)(const char*, int16_t, int16_t, int16_t, int16_t, int16_t, uint32_t);
    KN_HOST_CALL(OpenDocument, int16_t(0), Fn, path, option1, option2, option3, option4, option, version);
}

void OpenHelpItem(const char* text, uint32_t version)
{
    using Fn = void (*)(const char*, uint32_t);
    KN_HOST_CALL(OpenHelpItem, void(), Fn, text, version);
}

int16_t QueryK2Slot(int16_t slot, int16_t channel, int16_t* value1, int16_t* value2, char* text, int16_t length,
                    uint32_t version)
{
    using Fn = int16_t (*)(int16_t, int16_t, int16_t*, int16_t*, char*, int16_t, uint32_t);
    KN_HOST_CALL(QueryK2Slot, int16_t(0), Fn, slot, channel, value1, value2, text, length, version);
}

int16_t QueryLyraSlot(int16_t slot, int16_t channel, int16_t* kind, int16_t* number0, int16_t* number1,
                      int16_t* number2, char* const names[4], const int16_t capacities[4], uint32_t version)
{
    using Fn = int16_t (*)(int16_t, int16_t, int16_t*, int16_t*, int16_t*, const void*, int16_t*, const void*,
                           const void*, const void*, const void*, char*, int16_t, char*, int16_t, char*, int16_t,
                           char*, int16_t, uint32_t);
    // The export takes five more pointers than this function offers; they go in as null, one
    // before number2 and four after it. Both arrays must hold four elements, since all are read as
    // soon as the export is found.
    KN_HOST_CALL(QueryLyraSlot, int16_t(0), Fn, slot, channel, kind, number0, number1, nullptr, number2, nullptr,
                 nullptr, nullptr, nullptr, names[0], capacities[0], names[1], capacities[1], names[2],
                 capacities[2], names[3], capacities[3], version);
}

#undef KN_HOST_CALL

// ---- Undoable edits --------------------------------------------------------

void BeginEdit(const char* undoText, uint32_t version)
{
    // Counts the call even when the host has no export for starting an edit, so the matching
    // EndEdit still balances.
    ++g_openEdits;
    StartStavioEdit(undoText, version);
}

int16_t EndEdit(uint32_t version)
{
    // An end without a begin answers 1 and never reaches the host, so it cannot close an edit that
    // was not opened through BeginEdit.
    if (g_openEdits <= 0)
        return 1;
    --g_openEdits;
    return EndStavioEdit(version);
}

int32_t OpenEditCount()
{
    return g_openEdits;
}

// ---- Record wrappers -------------------------------------------------------

namespace {

constexpr uint32_t kTagMeasureSpec = Tag4('S', 'O', 'M', 'S');
constexpr uint32_t kTagStaffStyle = Tag4('S', 'O', 'S', 'S');
// The second byte is the number 2, not the digit character. Likewise Tag4('O', 4, 'I', 'X') below
// is 0x4F044958; writing '4' instead would give 0x4F344958, a different tag.
constexpr uint32_t kTagStaffStyleOther = Tag4('O', 2, 'S', 'S');
constexpr uint32_t kTagStaffSpec = Tag4('S', 'O', 'I', 'S');
constexpr uint32_t kTagFrameHolder = Tag4('S', 'D', 'G', 'F');
constexpr uint32_t kTagTextBlock = Tag4('S', 'O', 'T', 'X');
constexpr uint32_t kTagShapeExpression = Tag4('o', 't', 'D', 'O');
constexpr uint32_t kTagArticulationDef = Tag4('O', 4, 'I', 'X');
constexpr uint32_t kTagFontInfo = Tag4('O', 9, 'f', 'I');
constexpr uint32_t kTagShapeDef = Tag4('S', 'O', 'S', 'D');
constexpr uint32_t kTagShapeOption = Tag4('o', 't', 'S', 'D');

// Raises a version that is too old and keeps a newer one: with low 0x0A000000, 0x09000000 becomes
// 0x0A000000 while 0x0D000000 stays.
uint32_t AtLeast(uint32_t version, uint32_t low)
{
    return version < low ? low : version;
}

uint32_t AtMost(uint32_t version, uint32_t high)
{
    return version > high ? high : version;
}

// Raises the version to `low`, telling the plug-in's developer first.
uint32_t RaiseWithWarning(uint32_t version, uint32_t low, const char* warning)
{
    // The default kApiVersion is above the limits used here, so only a caller that passes an older
    // version explicitly gets the message.
    if (version >= low)
        return version;
    // Shown at every such call, not just the first, so a loop over records would repeat it. The
    // version is raised whether or not the host can show the message.
    AlertMessage(nullptr, 0, 0, warning, kApiVersion);
    return low;
}

}  // namespace

// Treats the buffer size as the truth about which layout the caller holds and bends the version to
// it. A tag or size not listed keeps the caller's version.
uint32_t ChooseRecordVersion(uint32_t tag, uint32_t size, uint32_t version)
{
    // No size means nothing to judge the layout by.
    if (size == 0)
        return version;
    if (tag == kTagMeasureSpec) {
        if (size == 26)
            return AtLeast(version, 0x0A000000);
        // An exact version rather than a limit: a 24-byte buffer gets 0x09000000 even when the
        // caller passes 0x0D000000.
        if (size == 24)
            return 0x09000000;
    } else if (tag == kTagStaffStyle || tag == kTagStaffStyleOther) {
        if (size == 28)
            return AtLeast(version, 0x0A000000);
        if (size == 24)
            return AtLeast(version, 0x06000000);
        if (size == 22)
            return 0x05000000;
    } else if (tag == kTagStaffSpec) {
        if (size == 66)
            return 0x05000000;
        if (size == 102)
            return 0x08000000;
    } else if (tag == kTagFrameHolder) {
        // The older layout is the larger one here, so size alone does not tell age. With the
        // default version, 12 bytes give 0x08000000, while 10 bytes keep 0x0D000000.
        if (size == 12)
            return AtMost(version, 0x08000000);
        if (size == 10)
            return RaiseWithWarning(version, 0x09000000,
                                    "Warning to plug-in developer: EDTGfhold2004 used with wrong version parameter");
    } else if (tag == kTagTextBlock) {
        if (size == 48)
            return AtMost(version, 0x08000000);
        if (size == 26)
            return RaiseWithWarning(
                version, 0x09000000,
                "Warning to plug-in developer: EDTTextBlock2004 used with wrong version parameter");
    } else if (tag == kTagShapeExpression) {
        if (size == 12)
            return AtMost(version, 0x08000000);
        if (size == 34)
            return RaiseWithWarning(
                version, 0x09000000,
                "Warning to plug-in developer: EDTShapeExpression2004 used with wrong version parameter");
    }
    return version;
}

int16_t LoadRecord(uint32_t tag, void* key, void* buffer, uint32_t* size, uint32_t version)
{
    // Records the host keeps as fields of its option records.
    FieldMap map;
    // Comes first because these tags are answered from option records; neither key nor version
    // plays a part in this branch.
    if (FindFieldMap(tag, &map))
        return AssembleOptionRecord(buffer, size, map) ? 1 : 0;
    // A null size counts as 0 and so leaves the version alone.
    version = ChooseRecordVersion(tag, size ? *size : 0, version);
    if (buffer && size && (tag == kTagArticulationDef || tag == kTagFontInfo)) {
        // A failed load may still have filled the record: then it counts.
        const uint32_t recordSize = tag == kTagArticulationDef ? 48 : 108;
        // Taken before the load, which receives size by pointer and could change it. A 40-byte
        // buffer for a 48-byte record is cleared and scanned over 40 bytes only.
        const uint32_t n = *size < recordSize ? *size : recordSize;
        // The scan below relies on this: after the clearing, a nonzero byte can only have come
        // from the load itself. Without it, old buffer contents would pass for a record.
        std::memset(buffer, 0, n);
        if (RawLoadEData(tag, key, buffer, size, version))
            return 1;
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        for (uint32_t i = 0; i < n; ++i) {
            if (bytes[i])
                return 1;
        }
        // A failed load that left only zeros counts as no record.
        return 0;
    }
    if (tag == kTagShapeDef) {
        if (RawLoadEData(tag, key, buffer, size, version))
            return 1;
        // Only the first three words are copied from the key, so it must have at least six
        // readable bytes; the fourth word stays 0.
        int16_t optionKey[4] = {};
        if (key)
            std::memcpy(optionKey, key, 3 * sizeof(int16_t));
        uint8_t option[12] = {};
        uint32_t optionSize = sizeof option;
        // Asks only whether the option record exists. Its bytes are dropped, and it is read with
        // kApiVersion whatever version the caller passed.
        if (!RawLoadEData(kTagShapeOption, optionKey, option, &optionSize, kApiVersion))
            return 0;
        constexpr uint32_t kShapeStandIn = 66;
        if (!buffer) {
            if (size)
                *size = kShapeStandIn;
        } else if (size) {
            std::memset(buffer, 0, *size < kShapeStandIn ? *size : kShapeStandIn);
        }
        return 1;
    }
    return RawLoadEData(tag, key, buffer, size, version);
}

// Has no field-map step, unlike LoadRecord: the tag goes to the host as it is. The same holds for
// creating and walking records.
int16_t SaveRecord(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version)
{
    return RawSaveEData(tag, key, buffer, size, ChooseRecordVersion(tag, size, version));
}

int16_t CreateRecord(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version)
{
    return RawCreateEData(tag, key, buffer, size, ChooseRecordVersion(tag, size, version));
}

int16_t NextRecord(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version)
{
    return RawNextEData(tag, key, buffer, size, ChooseRecordVersion(tag, size, version));
}

// ---- Entry normalisation ---------------------------------------------------

namespace {

constexpr uint32_t kNoteValid = 0x80000000;
constexpr uint32_t kEntryWithoutNotes = 0x01000000;
constexpr uint32_t kNoteIdFlagMask = 0x1F0000;

}  // namespace

// The result points at the frame's own entries, not at a copy, so writes through it change the
// frame.
stvabi::EXENTRY* FrameEntries(const stvabi::TGF* tgf)
{
    if (!tgf || !tgf->pent)
        return nullptr;
    return reinterpret_cast<stvabi::EXENTRY*>(uintptr_t(tgf->pent));
}

// The steps build on each other: ids are made distinct, then copied into the flags, then the slots
// past the count are cleared, and only then is an empty entry given its blank note.
void NormalizeFrameNotes(stvabi::TGF* tgf)
{
    stvabi::EXENTRY* entries = FrameEntries(tgf);
    if (!entries)
        return;
    for (int32_t e = 0; e < tgf->numEntries; ++e) {
        stvabi::EXENTRY& entry = entries[e];
        int32_t n = entry.numNotes;
        // Keeps n between 0 and kNoteSlots, so a bad count cannot lead the loops outside the notes
        // array.
        if (n < 0)
            n = 0;
        if (n > stvabi::kNoteSlots)
            n = stvabi::kNoteSlots;
        // New ids are counted up from the largest one in the entry, so they cannot meet an id
        // already there.
        int16_t largest = 0;
        for (int32_t k = 0; k < n; ++k) {
            if (entry.notes[k].noteID > largest)
                largest = entry.notes[k].noteID;
        }
        for (int32_t k = 0; k < n; ++k) {
            bool renumber = entry.notes[k].noteID == 0;
            // Compares with the ids as they stand now, earlier replacements included. Of two equal
            // ids the first changes and the last keeps its value: 3, 3, 0 becomes 4, 3, 5.
            for (int32_t l = 0; l < n && !renumber; ++l)
                renumber = l != k && entry.notes[l].noteID == entry.notes[k].noteID;
            if (renumber)
                entry.notes[k].noteID = ++largest;
        }
        for (int32_t k = 0; k < n; ++k) {
            stvabi::EXNOTE& note = entry.notes[k];
            // Only the low five bits fit: id 5 sets 0x50000, and id 33 sets 0x10000, the same as
            // id 1. Bits outside the mask are kept.
            note.flag = (note.flag & ~kNoteIdFlagMask) | ((uint32_t(note.noteID) & 0x1F) << 16);
        }
        for (int32_t k = n; k < stvabi::kNoteSlots; ++k)
            entry.notes[k] = stvabi::EXNOTE{};
        // Also reached by a negative count. The loop above has already blanked all slots, so the
        // first note carries nothing but the valid bit, and the entry flag marks that this single
        // note is not a real one.
        if (n == 0) {
            entry.ef |= kEntryWithoutNotes;
            entry.numNotes = 1;
            entry.notes[0].flag = kNoteValid;
        }
    }
}

}  // namespace kinetica
