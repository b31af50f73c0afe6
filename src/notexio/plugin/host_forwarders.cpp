/*
 * Passes calls on to functions the running host program exports, found by name at run time instead
 * of being linked. The first call of a forwarder gets the module from GetHostModule and looks up
 * the export; the result, found or not, stays in a static Binding for later calls. When host or
 * export is missing, the forwarder gives a fixed answer such as 0, null or -1 and calls nothing.
 * Wrappers with a version parameter pass the caller's on; the others, save SX_GetEntryMetrics,
 * append kInterfaceVersion themselves.
 */
#include "notexio/plugin/host_forwarders.h"

#include <array>

#include "win32/winbase.h"

namespace notexio {

namespace {

// The programs of the host family, in the order they are looked for.
constexpr std::array<const char*, 1> kHostProgramNames = {"StavioVistel.exe"};
// An export every host has: a running program that has it is a host.
constexpr const char* kHostMarkerExport = "SX_GetStavioPath";

// Counts the export lookups made by Bind, so it stops growing once the forwarders in use are
// bound.
int32_t g_lookups = 0;

// One forwarder's memory of its export. It lives as a static inside the forwarder, so the lookup
// is done per function and not shared.
template <typename Fn>
struct Binding {
    Fn function = nullptr;
    // Kept apart from the pointer because null is also a final result: an export that is missing
    // is not searched for again on each call.
    bool resolved = false;
};

// Returns the cached pointer, or null when there is nothing to call. The cast accepts any Fn, so
// the compiler cannot check a signature against the host's: a wrong parameter list in a forwarder
// shows up only when it runs.
template <typename Fn>
Fn Bind(Binding<Fn>& binding, const char* name)
{
    if (!binding.resolved) {
        // Set before the module is asked for, so a call made while no host can be found settles
        // this binding on null for the life of the process.
        binding.resolved = true;
        if (HMODULE host = GetHostModule()) {
            ++g_lookups;
            // Goes through void* because GetProcAddress returns a general function pointer type
            // that differs from Fn.
            binding.function = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(host, name)));
        }
    }
    return binding.function;
}

// One forwarder body: bind once, then call, or give the missing-function
// answer.
#define NX_FORWARD(name, missing, Signature, ...)            \
    static Binding<Signature> binding;                       \
    const Signature function = Bind(binding, #name);         \
    if (!function)                                           \
        return missing;                                      \
    return function(__VA_ARGS__)

}  // namespace

// Tries the known program names first and then the program of the process itself, so a host under
// another file name is still found. GetModuleHandleA adds no reference, so the handle must not be
// freed.
HMODULE LocateHostModule()
{
    for (const char* name : kHostProgramNames) {
        if (HMODULE module = GetModuleHandleA(name))
            return module;
    }
    // A null name asks for the executable that started the process. Its marker export is checked
    // because that may be any program.
    HMODULE program = GetModuleHandleA(nullptr);
    if (program && GetProcAddress(program, kHostMarkerExport))
        return program;
    return nullptr;
}

// Caches the result of LocateHostModule, null included. The search runs once, so the host has to
// be loaded before the first forwarder is called.
HMODULE GetHostModule()
{
    static bool resolved = false;
    static HMODULE module = nullptr;
    if (!resolved) {
        resolved = true;
        module = LocateHostModule();
    }
    return module;
}

// Failed lookups count as well; the marker check in LocateHostModule does not, and neither do
// calls made without a host module.
int32_t HostLookupCount()
{
    return g_lookups;
}

// Here size is a pointer, unlike in save and create, so the host can report through it.
// LoadRawTextNative relies on this: it passes a null buffer first to learn the size, then loads
// into a buffer of that size.
int16_t SX_LoadEData(uint32_t tag, void* key, void* buffer, uint32_t* size, uint32_t version)
{
    using Fn = int16_t (*)(uint32_t, void*, void*, uint32_t*, uint32_t);
    NX_FORWARD(SX_LoadEData, int16_t(0), Fn, tag, key, buffer, size, version);
}

// The size goes by value and tells the host how many bytes to take from buffer.
int16_t SX_SaveEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version)
{
    using Fn = int16_t (*)(uint32_t, void*, void*, uint32_t, uint32_t);
    NX_FORWARD(SX_SaveEData, int16_t(0), Fn, tag, key, buffer, size, version);
}

// The key is passed as a writable pointer, and CreateRawTextNative reads the number back from it
// after the call.
int16_t SX_CreateEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version)
{
    using Fn = int16_t (*)(uint32_t, void*, void*, uint32_t, uint32_t);
    NX_FORWARD(SX_CreateEData, int16_t(0), Fn, tag, key, buffer, size, version);
}

// Takes no buffer: tag and key alone name the record.
int16_t SX_DeleteEData(uint32_t tag, void* key, uint32_t version)
{
    using Fn = int16_t (*)(uint32_t, void*, uint32_t);
    NX_FORWARD(SX_DeleteEData, int16_t(0), Fn, tag, key, version);
}

// The key is both start and result of the step. LoadRawTextNative passes no buffer and a size of
// 0, then loads with the key as the call left it.
int16_t SX_PreviousEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version)
{
    using Fn = int16_t (*)(uint32_t, void*, void*, uint32_t, uint32_t);
    NX_FORWARD(SX_PreviousEData, int16_t(0), Fn, tag, key, buffer, size, version);
}

// Counterpart of SX_PreviousEData with the same arguments in the same order, so callers can treat
// the two alike.
int16_t SX_NextEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version)
{
    using Fn = int16_t (*)(uint32_t, void*, void*, uint32_t, uint32_t);
    NX_FORWARD(SX_NextEData, int16_t(0), Fn, tag, key, buffer, size, version);
}

// Without a host no message appears and the answer is 0, so a caller cannot tell that apart from a
// host that answers 0.
int16_t SX_AlertMessage(HWND owner, int16_t style, int16_t stringId, const char* text)
{
    using Fn = int16_t (*)(HWND, int16_t, int16_t, const char*, uint32_t);
    NX_FORWARD(SX_AlertMessage, int16_t(0), Fn, owner, style, stringId, text, kInterfaceVersion);
}

int16_t SX_ExecuteMenuItem(int32_t command)
{
    using Fn = int16_t (*)(int32_t, uint32_t);
    NX_FORWARD(SX_ExecuteMenuItem, int16_t(0), Fn, command, kInterfaceVersion);
}

// Answers 0 without a host.
int16_t SX_GetCurrentVelmarDocument()
{
    using Fn = int16_t (*)(uint32_t);
    NX_FORWARD(SX_GetCurrentVelmarDocument, int16_t(0), Fn, kInterfaceVersion);
}

// The missing answer void() is an expression of type void, which a void function may return; it
// lets the one macro serve functions without a result.
void SX_RedrawMusic()
{
    using Fn = void (*)(uint32_t, uint32_t);
    // The host function takes a further argument before the version, fixed at 0 here.
    NX_FORWARD(SX_RedrawMusic, void(), Fn, 0, kInterfaceVersion);
}

// The one count with a usable fallback: without a host the answer is 4, so loops over layers still
// run.
int32_t SX_GetMaxLayers()
{
    using Fn = int32_t (*)(uint32_t);
    NX_FORWARD(SX_GetMaxLayers, 4, Fn, kInterfaceVersion);
}

void SX_SetCurERegion(const stvabi::STVREGION* region)
{
    using Fn = void (*)(const stvabi::STVREGION*, uint32_t);
    NX_FORWARD(SX_SetCurERegion, void(), Fn, region, kInterfaceVersion);
}

// The answer is 0 when no host is there, and the end and cancel calls below are then without
// effect as well.
int16_t SX_StartStavioEdit(const char* undoText)
{
    using Fn = int16_t (*)(const char*, uint32_t);
    NX_FORWARD(SX_StartStavioEdit, int16_t(0), Fn, undoText, kInterfaceVersion);
}

int16_t SX_EndStavioEdit()
{
    using Fn = int16_t (*)(uint32_t);
    NX_FORWARD(SX_EndStavioEdit, int16_t(0), Fn, kInterfaceVersion);
}

void SX_CancelStavioEdit()
{
    using Fn = void (*)(uint32_t);
    NX_FORWARD(SX_CancelStavioEdit, void(), Fn, kInterfaceVersion);
}

int16_t SX_SlotToInst(int16_t slot, int16_t staffList)
{
    using Fn = int16_t (*)(int16_t, int16_t, uint32_t);
    NX_FORWARD(SX_SlotToInst, int16_t(0), Fn, slot, staffList, kInterfaceVersion);
}

int16_t SX_InstToSlot(int16_t staff, int16_t staffList)
{
    using Fn = int16_t (*)(int16_t, int16_t, uint32_t);
    NX_FORWARD(SX_InstToSlot, int16_t(0), Fn, staff, staffList, kInterfaceVersion);
}

void SX_ScrollTo(int16_t measure, int16_t staff)
{
    using Fn = void (*)(int16_t, int16_t, uint32_t);
    NX_FORWARD(SX_ScrollTo, void(), Fn, measure, staff, kInterfaceVersion);
}

void SX_UpdateLayout(int16_t page, int16_t flag)
{
    using Fn = void (*)(int16_t, int16_t, uint32_t);
    NX_FORWARD(SX_UpdateLayout, void(), Fn, page, flag, kInterfaceVersion);
}

// A duration of 0 can also mean that there was no host to ask, so check before dividing by it.
int32_t SX_GetMeasureDuration(int16_t staff, int16_t measure)
{
    using Fn = int32_t (*)(int16_t, int16_t, uint32_t);
    NX_FORWARD(SX_GetMeasureDuration, 0, Fn, staff, measure, kInterfaceVersion);
}

int16_t SX_InsertMeasures(int16_t position, int16_t count, int16_t flag)
{
    using Fn = int16_t (*)(int16_t, int16_t, int16_t, uint32_t);
    NX_FORWARD(SX_InsertMeasures, int16_t(0), Fn, position, count, flag, kInterfaceVersion);
}

int16_t SX_DeleteMeasures(int16_t first, int16_t count, int16_t flag)
{
    using Fn = int16_t (*)(int16_t, int16_t, int16_t, uint32_t);
    NX_FORWARD(SX_DeleteMeasures, int16_t(0), Fn, first, count, flag, kInterfaceVersion);
}

int16_t SX_NewVelmarDocument()
{
    using Fn = int16_t (*)(uint32_t);
    NX_FORWARD(SX_NewVelmarDocument, int16_t(0), Fn, kInterfaceVersion);
}

// The answer is 32 bits wide, while the document number passed in is 16.
int32_t SX_CloseVelmarDocument(int16_t document)
{
    using Fn = int32_t (*)(int16_t, uint32_t);
    NX_FORWARD(SX_CloseVelmarDocument, 0, Fn, document, kInterfaceVersion);
}

int32_t SX_IsVelmarDocumentDirty(int16_t document)
{
    using Fn = int32_t (*)(int16_t, uint32_t);
    NX_FORWARD(SX_IsVelmarDocumentDirty, 0, Fn, document, kInterfaceVersion);
}

void SX_SetVelmarDocumentDirty(int16_t document, int16_t dirty)
{
    using Fn = void (*)(int16_t, int16_t, uint32_t);
    NX_FORWARD(SX_SetVelmarDocumentDirty, void(), Fn, document, dirty, kInterfaceVersion);
}

// Missing is -1 here, as in the next-part and count calls, so it stays distinct from an answer of
// 0.
int32_t SX_GetCurrentPartID()
{
    using Fn = int32_t (*)(uint32_t);
    NX_FORWARD(SX_GetCurrentPartID, -1, Fn, kInterfaceVersion);
}

// Takes 16 bits although SX_GetCurrentPartID answers 32, so an id saved for restoring is narrowed
// on the way back. The fallback -1 survives that as -1.
void SX_SetCurrentPartID(int16_t part)
{
    using Fn = void (*)(int16_t, uint32_t);
    NX_FORWARD(SX_SetCurrentPartID, void(), Fn, part, kInterfaceVersion);
}

int32_t SX_GetNextPartID(int16_t part)
{
    using Fn = int32_t (*)(int16_t, uint32_t);
    NX_FORWARD(SX_GetNextPartID, -1, Fn, part, kInterfaceVersion);
}

int32_t SX_CountParts()
{
    using Fn = int32_t (*)(uint32_t);
    NX_FORWARD(SX_CountParts, -1, Fn, kInterfaceVersion);
}

// The fallback is -2, which keeps a missing function apart from answers of 0 and -1.
int32_t SX_GetTextEncoding()
{
    using Fn = int32_t (*)(uint32_t);
    NX_FORWARD(SX_GetTextEncoding, -2, Fn, kInterfaceVersion);
}

// This is also the marker export that LocateHostModule tests for, so a host found by the marker
// has this function.
int16_t SX_GetStavioPath(int16_t kind, char* path, uint32_t version)
{
    using Fn = int16_t (*)(int16_t, char*, uint32_t);
    NX_FORWARD(SX_GetStavioPath, int16_t(0), Fn, kind, path, version);
}

int16_t SX_GetDocumentPath(int16_t document, char* path, uint32_t version)
{
    using Fn = int16_t (*)(int16_t, char*, uint32_t);
    NX_FORWARD(SX_GetDocumentPath, int16_t(0), Fn, document, path, version);
}

int16_t SX_NoteToMidi(const void* note, int16_t keyCode)
{
    using Fn = int16_t (*)(const void*, int16_t, uint32_t);
    NX_FORWARD(SX_NoteToMidi, int16_t(0), Fn, note, keyCode, kInterfaceVersion);
}

int16_t SX_FontNameToNum(const char* name)
{
    using Fn = int16_t (*)(const char*, uint32_t);
    NX_FORWARD(SX_FontNameToNum, int16_t(0), Fn, name, kInterfaceVersion);
}

// No capacity goes with name, so the caller must provide room for whatever the host writes.
int16_t SX_FontNumToName(int16_t font, char* name)
{
    using Fn = int16_t (*)(int16_t, char*, uint32_t);
    NX_FORWARD(SX_FontNumToName, int16_t(0), Fn, font, name, kInterfaceVersion);
}

// The wrapper has no capacity parameter, so text must point to at least 256 bytes. The host's list
// has that capacity between text and length, one argument more than here.
int16_t SX_SyllableInfo(uint32_t tag, int16_t lyric, int16_t syllable, char* text, int32_t* length, void* style,
                        int32_t* hyphen, int32_t* width, uint32_t version)
{
    // The text buffer is always 256 bytes here.
    using Fn = int16_t (*)(uint32_t, int16_t, int16_t, char*, int16_t, void*, void*, void*, int32_t*, uint32_t);
    NX_FORWARD(SX_SyllableInfo, int16_t(0), Fn, tag, lyric, syllable, text, int16_t(256), length, style, hyphen,
               width, version);
}

// The capacity passed on belongs to the wrapper's fixed constant, so name must have at least
// kPercMapNameCapacity bytes.
int16_t SX_GetPercMapRefData(uint16_t reference, char* path, char* name)
{
    using Fn = int16_t (*)(uint16_t, char*, char*, int16_t, uint32_t);
    NX_FORWARD(SX_GetPercMapRefData, int16_t(0), Fn, reference, path, name, kPercMapNameCapacity, kInterfaceVersion);
}

// Here the caller states the room in text itself, unlike in the two calls above.
int16_t SX_AutoRehearsalInsert(int16_t expression, int16_t measure, int16_t number, char* text, int16_t capacity)
{
    using Fn = int16_t (*)(int16_t, int16_t, int16_t, char*, int16_t, uint32_t);
    NX_FORWARD(SX_AutoRehearsalInsert, int16_t(0), Fn, expression, measure, number, text, capacity,
               kInterfaceVersion);
}

// The handle returned is what the progress and end calls below take; null means that nothing was
// started.
void* SX_StartMassEdit(const void* region, int16_t option)
{
    using Fn = void* (*)(const void*, int16_t, uint32_t);
    NX_FORWARD(SX_StartMassEdit, nullptr, Fn, region, option, kInterfaceVersion);
}

int16_t SX_MassEditProgress(void* handle, int16_t current, int16_t total, int16_t step, int16_t option)
{
    using Fn = int16_t (*)(void*, int16_t, int16_t, int16_t, int16_t, uint32_t);
    NX_FORWARD(SX_MassEditProgress, int16_t(0), Fn, handle, current, total, step, option, kInterfaceVersion);
}

void SX_EndMassEdit(void* handle, int16_t flag)
{
    using Fn = void (*)(void*, int16_t, uint32_t);
    NX_FORWARD(SX_EndMassEdit, void(), Fn, handle, flag, kInterfaceVersion);
}

int16_t SX_SetDefaultMusicFont(int16_t font, int16_t size, int16_t effects, uint32_t version)
{
    using Fn = int16_t (*)(int16_t, int16_t, int16_t, uint32_t);
    NX_FORWARD(SX_SetDefaultMusicFont, int16_t(0), Fn, font, size, effects, version);
}

// Returns the frame that the save, free, duration and entry calls below take as their first
// argument. Null is the answer without a host, so test it before going on.
void* SX_LoadTGF(int16_t staffList, int16_t slot, int16_t measure, int16_t layer, int16_t loadMirrored,
                 uint32_t version)
{
    using Fn = void* (*)(int16_t, int16_t, int16_t, int16_t, int16_t, uint32_t);
    NX_FORWARD(SX_LoadTGF, nullptr, Fn, staffList, slot, measure, layer, loadMirrored, version);
}

int16_t SX_SaveTGF(void* frame, uint32_t version)
{
    using Fn = int16_t (*)(void*, uint32_t);
    NX_FORWARD(SX_SaveTGF, int16_t(0), Fn, frame, version);
}

// After this the frame pointer must not be used again, so a save has to come first.
int16_t SX_FreeTGF(void* frame, uint32_t version)
{
    using Fn = int16_t (*)(void*, uint32_t);
    NX_FORWARD(SX_FreeTGF, int16_t(0), Fn, frame, version);
}

int32_t SX_GetTGFDuration(void* frame, uint32_t version)
{
    using Fn = int32_t (*)(void*, uint32_t);
    NX_FORWARD(SX_GetTGFDuration, 0, Fn, frame, version);
}

// position and count are 16-bit values, handed on unchecked against the frame.
int16_t SX_InsertEXENTRY(void* frame, int16_t position, int16_t count, uint32_t version)
{
    using Fn = int16_t (*)(void*, int16_t, int16_t, uint32_t);
    NX_FORWARD(SX_InsertEXENTRY, int16_t(0), Fn, frame, position, count, version);
}

int16_t SX_DeleteEXENTRY(void* frame, int16_t first, int16_t count, uint32_t version)
{
    using Fn = int16_t (*)(void*, int16_t, int16_t, uint32_t);
    NX_FORWARD(SX_DeleteEXENTRY, int16_t(0), Fn, frame, first, count, version);
}

// Passes a fixed value where its 2009a sibling passes kInterfaceVersion, so a change of that
// constant does not reach this call.
int16_t SX_GetEntryMetrics(int16_t staff, int16_t measure, int32_t entry, void* record, void* measureRecord,
                           int16_t refresh)
{
    using Fn = int16_t (*)(int16_t, int16_t, int32_t, void*, void*, int16_t, uint32_t);
    NX_FORWARD(SX_GetEntryMetrics, int16_t(0), Fn, staff, measure, entry, record, measureRecord, refresh, 0x0E000000);
}

int16_t SX_GetEntryMetrics2009a(int16_t staff, int16_t measure, int32_t entry, void* record, void* measureRecord,
                                int16_t refresh)
{
    using Fn = int16_t (*)(int16_t, int16_t, int32_t, void*, void*, int16_t, uint32_t);
    NX_FORWARD(SX_GetEntryMetrics2009a, int16_t(0), Fn, staff, measure, entry, record, measureRecord, refresh,
               kInterfaceVersion);
}

// Works on a loaded frame instead of staff, measure and entry numbers, and leaves the version to
// the caller.
int16_t SX_GetTGFEntryMetrics(void* frame, void* records, void* measureRecord, int16_t refresh, uint32_t version)
{
    using Fn = int16_t (*)(void*, void*, void*, int16_t, uint32_t);
    NX_FORWARD(SX_GetTGFEntryMetrics, int16_t(0), Fn, frame, records, measureRecord, refresh, version);
}

int16_t SX_GetTGFEntryMetrics2009a(void* frame, void* records, void* measureRecord, int16_t refresh,
                                   uint32_t version)
{
    using Fn = int16_t (*)(void*, void*, void*, int16_t, uint32_t);
    NX_FORWARD(SX_GetTGFEntryMetrics2009a, int16_t(0), Fn, frame, records, measureRecord, refresh, version);
}

int16_t SX_GetMeasureMetrics(int16_t staff, int16_t measure, void* record, int16_t refresh)
{
    using Fn = int16_t (*)(int16_t, int16_t, void*, int16_t, uint32_t);
    NX_FORWARD(SX_GetMeasureMetrics, int16_t(0), Fn, staff, measure, record, refresh, kInterfaceVersion);
}

// Takes the record filled by an entry metrics call; the measure record has its own release
// function below.
void SX_FreeEntryMetrics(void* record)
{
    using Fn = void (*)(void*, uint32_t);
    NX_FORWARD(SX_FreeEntryMetrics, void(), Fn, record, kInterfaceVersion);
}

void SX_FreeMeasureMetrics(void* record)
{
    using Fn = void (*)(void*, uint32_t);
    NX_FORWARD(SX_FreeMeasureMetrics, void(), Fn, record, kInterfaceVersion);
}

namespace {

// A function of its own because NX_FORWARD ends in a return: SX_GetGraphicPath has work to do
// after the call. The macro still binds the export by that public name.
int16_t GraphicPathCall(char* path, int32_t* fileType, void* key, uint32_t tag, uint32_t version)
{
    using Fn = int16_t (*)(char*, int32_t*, void*, uint32_t, uint32_t);
    NX_FORWARD(SX_GetGraphicPath, int16_t(0), Fn, path, fileType, key, tag, version);
}

}  // namespace

int16_t SX_GetGraphicPath(char* path, int16_t* fileType, void* key, uint32_t tag, uint32_t version)
{
    // The host writes 32 bits, more than the caller's int16_t can hold, so the value lands here
    // first and its low half is passed on: 0x00010002 becomes 2. Starting at 0 gives the caller
    // type 0 when there is no host. fileType is written either way and must not be null.
    int32_t wide = 0;
    const int16_t answer = GraphicPathCall(path, &wide, key, tag, version);
    *fileType = int16_t(uint16_t(uint32_t(wide) & 0xFFFF));
    return answer;
}

int16_t SX_CreateGraphic(const char* path, uint32_t fileType, uint32_t tag, void* key, const void* record,
                         uint32_t version)
{
    // The host wants the record's size, but record is an untyped pointer, so it must point to at
    // least 36 readable bytes.
    constexpr int32_t kPlacementSize = 36;
    using Fn = int16_t (*)(const char*, int16_t, uint32_t, void*, const void*, int32_t, uint32_t);
    // Only the low 16 bits of the file type go to the host: 0x00010003 arrives as 3.
    NX_FORWARD(SX_CreateGraphic, int16_t(0), Fn, path, int16_t(uint16_t(fileType & 0xFFFF)), tag, key, record,
               kPlacementSize, version);
}

// Null is the answer without a host, so a caller that walks through text with the returned pointer
// must test it first.
const char* SX_ParseCaretCommand(const char* text, int16_t* literal, uint32_t tag, void* font, uint32_t version)
{
    using Fn = const char* (*)(const char*, int16_t*, uint32_t, void*, uint32_t);
    NX_FORWARD(SX_ParseCaretCommand, nullptr, Fn, text, literal, tag, font, version);
}

}  // namespace notexio
