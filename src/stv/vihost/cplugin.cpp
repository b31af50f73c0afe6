/*
 * Holds one VST 2 plug-in: loads its library, gets the effect from the entry point and passes the
 * host's calls to it. Load first empties the slot with Unload, then finds the effect, checks it
 * and allocates channel buffers; the calls below do nothing or answer 0 or false while no effect
 * is held. ProcessBlock renders through those buffers. LoadBank and SaveBank move the plug-in's
 * state through the slot's bank object, while a separate process-wide pending chunk can be set now
 * and delivered later. Freeing the buffers happens under processLock.
 */
#include "stv/vihost/cplugin.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "stv/dialogs/soft_synth_path.h"
#include "stv/vihost/audio_driver_engine.h"
#include "stv/vihost/vst_host.h"

namespace {

// Serial numbers of constructed slots; not locked, as the ids are not.
int32_t nextSerial = 1000;

// Gives a malloc copy that Unload releases with std::free, or null when memory runs out. The text
// need not end at length, so Load can cut a folder out of a longer path.
char* CopyText(const char* text, size_t length)
{
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy) {
        std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

// The entry names, in the order they are tried.
constexpr const char* kEntryNames[] = {"main", "VSTPluginMain"};

}  // namespace

LockedFlag::LockedFlag()
{
    InitializeCriticalSection(&section);
}

LockedFlag::~LockedFlag()
{
    DeleteCriticalSection(&section);
}

bool LockedFlag::Get()
{
    EnterCriticalSection(&section);
    const bool on = value != 0;
    LeaveCriticalSection(&section);
    return on;
}

void LockedFlag::Set(bool on)
{
    EnterCriticalSection(&section);
    value = on ? 1 : 0;
    LeaveCriticalSection(&section);
}

CPlugin::CPlugin() : serial(nextSerial++)
{
    InitializeCriticalSection(&processLock);
}

// Unload takes processLock itself, so the lock must outlive it and is deleted last.
CPlugin::~CPlugin()
{
    Unload();
    EnterCriticalSection(&processLock);
    FreeBuffers();
    LeaveCriticalSection(&processLock);
    DeleteCriticalSection(&processLock);
}

// Callers hold processLock. Output blocks belong to the slot and are freed one by one; for inputs
// just the pointer array does. A half-filled outputs array is fine, since calloc left the missing
// entries null. The counts drop to 0 with the arrays, so a second call does nothing.
void CPlugin::FreeBuffers()
{
    for (int32_t i = 0; outputs && i < outputCount; ++i)
        std::free(outputs[i]);
    std::free(outputs);
    std::free(inputs);
    outputs = nullptr;
    inputs = nullptr;
    outputCount = 0;
    inputCount = 0;
}

void CPlugin::ProcessBlock(int32_t frames)
{
    ProcessReplacing(inputs, outputs, frames);
}

bool CPlugin::CloseWindowRecord(VstWindow* window)
{
    // No window of this host is ever handed to a plug-in, so none it names
    // can be closed here.
    (void)window;
    return false;
}

// True when the slot ends up open. After a failure loadStage tells how far it got, and whatever
// was already acquired stays in the slot until the next Unload, which the next Load and the
// destructor both run.
bool CPlugin::Load(const char* libraryPath)
{
    Unload();
    loadStage = LoadStage::kNoLibrary;
    bank = new (std::nothrow) CFxBank();
    if (!bank || !libraryPath)
        return false;
    library = LoadLibraryA(libraryPath);
    if (!library) {
        (void)GetLastError();
        return false;
    }
    loadStage = LoadStage::kNoEntry;
    // The first name the library exports decides: if its entry returns null, the other name is not
    // tried.
    for (const char* name : kEntryNames) {
        VstPluginMainProc entry = reinterpret_cast<VstPluginMainProc>(reinterpret_cast<void*>(GetProcAddress(library, name)));
        if (!entry)
            continue;
        loadStage = LoadStage::kNoEffect;
        try {
            effect = entry(AudioMasterCallback);
        } catch (...) {
            // The plug-in's failure stops here; its library goes with it.
            effect = nullptr;
            FreeLibrary(library);
            library = nullptr;
            return false;
        }
        break;
    }
    // Without the magic number the pointer can't be taken for an effect, so it is dropped without
    // even calling its dispatcher for effClose.
    if (effect && effect->magic != kEffectMagic)
        effect = nullptr;
    // The channel counts size the host's buffers: a plug-in reporting counts
    // outside what any real one has is closed again and refused, before
    // anything is allocated for it.
    if (effect && (effect->numInputs < 0 || effect->numInputs > kMostPluginChannels || effect->numOutputs < 0 ||
                   effect->numOutputs > kMostPluginChannels)) {
        Dispatch(effClose);
        effect = nullptr;
    }
    if (effect) {
        const size_t length = std::strlen(libraryPath);
        path = CopyText(libraryPath, length);
        // Both separators end the folder: a Windows path or a POSIX one.
        const char* last = nullptr;
        // For "/usr/lib/vst/a.so" the last separator gives folder "/usr/lib/vst" and fileName
        // "a.so". A path with no separator leaves both null, and one ending in a separator leaves
        // fileName null.
        for (const char* p = libraryPath; *p; ++p)
            if (*p == '\\' || *p == '/')
                last = p;
        if (last) {
            folder = CopyText(libraryPath, size_t(last - libraryPath));
            if (last[1])
                fileName = CopyText(last + 1, std::strlen(last + 1));
        }
        if (effect->numInputs > 0) {
            // Only the pointers are allocated, all null; no sample memory is set up for inputs
            // here.
            inputs = static_cast<float**>(std::calloc(size_t(effect->numInputs), sizeof(float*)));
            if (!inputs)
                return false;
            inputCount = effect->numInputs;
        }
        if (effect->numOutputs > 0) {
            outputs = static_cast<float**>(std::calloc(size_t(effect->numOutputs), sizeof(float*)));
            if (!outputs)
                return false;
            // Set before the blocks are allocated, so that FreeBuffers also releases those
            // obtained before a failure partway.
            outputCount = effect->numOutputs;
            for (int32_t i = 0; i < outputCount; ++i) {
                outputs[i] = static_cast<float*>(std::calloc(kPluginBufferFrames, sizeof(float)));
                if (!outputs[i])
                    return false;
            }
        }
    }
    latency = 0;
    if (effect)
        loadStage = LoadStage::kOpen;
    open.Set(effect != nullptr);
    return open.Get();
}

// Harmless on an empty slot. The order matters: the effect's code lives in the library, so
// switching off and effClose must come before FreeLibrary.
bool CPlugin::Unload()
{
    pluginId = -1;
    editorOpen = 0;
    open.Set(false);
    // Switched off before it closes, as it was switched on after it opened.
    SetActive(false);
    if (effect)
        Dispatch(effClose);
    effect = nullptr;
    if (library)
        FreeLibrary(library);
    library = nullptr;
    std::free(path);
    std::free(folder);
    std::free(fileName);
    path = folder = fileName = nullptr;
    delete bank;
    bank = nullptr;
    ClearMidiQueues();
    ReleaseEventBlock();
    EnterCriticalSection(&processLock);
    FreeBuffers();
    LeaveCriticalSection(&processLock);
    wantsMidi = 0;
    needsIdle = 0;
    latency = 0;
    return true;
}

intptr_t CPlugin::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    return effect ? effect->dispatcher(effect, opcode, index, value, ptr, opt) : 0;
}

// Sends effMainsChanged on a real change only, so repeated calls with the same state don't reach
// the plug-in.
void CPlugin::SetActive(bool on)
{
    if (!effect || (active != 0) == on)
        return;
    Dispatch(effMainsChanged, 0, on ? 1 : 0);
    active = on ? 1 : 0;
}

// For opcodes the plug-in should receive while switched off. An active plug-in is switched off,
// given the opcode and switched on again; an inactive one just gets the opcode and stays off.
void CPlugin::DispatchWhileInactive(int32_t opcode, intptr_t value, float opt)
{
    const bool wasActive = IsActive();
    SetActive(false);
    Dispatch(opcode, 0, value, nullptr, opt);
    SetActive(wasActive);
}

void CPlugin::Process(float** in, float** out, int32_t frames)
{
    if (effect && effect->process)
        effect->process(effect, in, out, frames);
}

// Leaves the output untouched when the plug-in doesn't declare replacing support; there is no
// fallback to Process.
void CPlugin::ProcessReplacing(float** in, float** out, int32_t frames)
{
    if (effect && (effect->flags & effFlagsCanReplacing) && effect->processReplacing)
        effect->processReplacing(effect, in, out, frames);
}

void CPlugin::SetParameter(int32_t index, float value)
{
    if (effect && effect->setParameter)
        effect->setParameter(effect, index, value);
}

float CPlugin::GetParameter(int32_t index)
{
    return effect && effect->getParameter ? effect->getParameter(effect, index) : 0.0f;
}

// The match is exact and case-sensitive, and the first of several equal names wins. The buffer is
// zeroed for each program, so one that writes no name can't match the previous one's.
bool CPlugin::SelectProgramByName(const char* name)
{
    if (!effect || !name)
        return false;
    for (int32_t i = 0; i < effect->numPrograms; ++i) {
        char text[256] = {};
        Dispatch(effGetProgramNameIndexed, i, 0, text);
        text[sizeof(text) - 1] = '\0';
        if (std::strcmp(text, name) == 0) {
            Dispatch(effSetProgram, 0, i);
            return true;
        }
    }
    return false;
}

// The bank must parse, hold something and carry this plug-in's unique ID before anything is sent,
// so a refused bank leaves the plug-in's state as it was, though the slot's bank object has been
// cleared.
bool CPlugin::LoadBank(const void* bytes, int32_t size)
{
    if (!effect || !bank)
        return false;
    bank->Clear();
    if (!bank->LoadFromMemory(bytes, size) || bank->IsEmpty())
        return false;
    if (bank->GetFxID() != effect->uniqueID)
        return false;
    if (bank->IsChunk()) {
        if (!(effect->flags & effFlagsProgramChunks))
            return false;
        inSetChunk = 1;
        Dispatch(effSetChunk, 0, bank->GetChunkSize(), bank->GetChunk());
        inSetChunk = 0;
    } else {
        // Programs are written by selecting each in turn, so the current one is remembered and
        // selected again at the end.
        const intptr_t current = Dispatch(effGetProgram);
        fxProgram* first = bank->GetProgram(0);
        const int32_t n = first ? first->numParams : 0;
        for (int32_t i = 0; i < bank->GetNumPrograms(); ++i) {
            fxProgram* program = bank->GetProgram(i);
            if (!program)
                break;
            Dispatch(effSetProgram, 0, i);
            // One byte longer than the field, so a name filling it completely still ends in a
            // zero.
            char name[sizeof(program->prgName) + 1] = {};
            std::memcpy(name, program->prgName, sizeof(program->prgName));
            Dispatch(effSetProgramName, 0, 0, name);
            // The first program's count n applies to all. With n = 10, a program holding 8 values
            // gets 0 for parameters 8 and 9, and one holding 12 has its last two ignored.
            for (int32_t j = 0; j < n; ++j)
                SetParameter(j, j < program->numParams ? program->Params()[j] : 0.0f);
        }
        Dispatch(effSetProgram, 0, current);
    }
    latency = 0;
    return true;
}

// Builds the bank from the plug-in's own chunk if it supports chunks, else from a walk over its
// programs. A failure in either way shows as a bank still empty, which answers false.
bool CPlugin::SaveBank(uint8_t** bytes, int32_t* size)
{
    if (!effect || !bank || !bytes || !size)
        return false;
    bank->Clear();
    if (effect->flags & effFlagsProgramChunks) {
        void* chunk = nullptr;
        const intptr_t chunkSize = Dispatch(effGetChunk, 0, 0, &chunk);
        // The chunk memory is the plug-in's, so it is copied. The size is checked against
        // INT32_MAX before it is narrowed to 32 bits.
        if (chunkSize > 0 && chunkSize <= INT32_MAX && chunk && bank->CreateChunkBank(int32_t(chunkSize)))
            std::memcpy(bank->GetChunk(), chunk, size_t(chunkSize));
    } else if (bank->CreateRegularBank(effect->numPrograms, effect->numParams)) {
        const intptr_t current = Dispatch(effGetProgram);
        for (int32_t i = 0; i < effect->numPrograms; ++i) {
            fxProgram* program = bank->GetProgram(i);
            if (!program)
                break;
            Dispatch(effSetProgram, 0, i);
            char name[256] = {};
            Dispatch(effGetProgramName, 0, 0, name);
            name[sizeof(name) - 1] = '\0';
            std::memset(program->prgName, 0, sizeof(program->prgName));
            // Copies at most one byte less than the field, so the zero from the memset stays as
            // terminator.
            std::memcpy(program->prgName, name, strnlen(name, sizeof(program->prgName) - 1));
            for (int32_t j = 0; j < effect->numParams; ++j)
                program->Params()[j] = std::clamp(GetParameter(j), 0.0f, 1.0f);
        }
        Dispatch(effSetProgram, 0, current);
    }
    if (bank->IsEmpty())
        return false;
    bank->SetFxID(effect->uniqueID);
    bank->SetFxVersion(effect->version);
    return bank->TakeFileImage(bytes, size);
}

bool CPlugin::ToggleEditor(bool show, HWND, const char*, bool)
{
    // Without a screen there is no native window for an editor to open in.
    return !show;
}

void CPlugin::CloseEditor()
{
    EnterCriticalSection(&processLock);
    if (!HasUniqueId(kNoEditCloseUniqueId)) {
        Dispatch(effEditClose);
        editorOpen = 0;
    }
    LeaveCriticalSection(&processLock);
    // Sent after the lock is released, so the listener doesn't run under it, and also for the
    // plug-in that is spared effEditClose.
    NotifyAudioEngineListener(kEngineEditorClosed, nullptr, pluginId);
}

void CPlugin::NotifySynthOffline(bool on)
{
    if (!HasUniqueId(kSoftSynthUniqueId))
        return;
    int32_t value = on ? 1 : 0;
    Dispatch(effVendorSpecific, VstFourCC('p', 'O', 'F', 'F'), 0, &value);
}

// Asks the synth whether it needs a bank and, if so, sends the path and sample rate. The result
// says whether it asked for one, not whether loading it worked.
bool CPlugin::SetupSynthSoundFont()
{
    if (!HasUniqueId(kSoftSynthUniqueId))
        return false;
    uint8_t needsBank = 0;
    if (Dispatch(effVendorSpecific, VstFourCC('S', 'S', 'n', 'd'), 0, &needsBank) == 0 && needsBank) {
        // Kept in a local string so that the pointer in the request stays valid during the call.
        const std::string bankPath = std::string(GetSoundFontPath().GetText());
        struct {
            const char* path;
            int32_t rate;
        } request = {bankPath.c_str(), 44100};
        Dispatch(effVendorSpecific, VstFourCC('S', 'S', 's', 'f'), 0, &request);
    }
    return needsBank != 0;
}

namespace {
CPlugin* pendingPlugin = nullptr;
const void* pendingBytes = nullptr;
int32_t pendingSize = 0;
}  // namespace

// There is one pending chunk for the process; a second call replaces the first. Neither plug-in
// nor bytes are copied, so both must last until ApplyPendingChunk.
void SetPendingChunk(CPlugin* plugin, const void* bytes, int32_t size)
{
    pendingPlugin = plugin;
    pendingBytes = bytes;
    pendingSize = size;
}

// Sends the bytes as a raw chunk, without LoadBank's header and ID checks, then forgets them, so a
// second call answers 0.
intptr_t ApplyPendingChunk()
{
    if (!pendingPlugin)
        return 0;
    const intptr_t answer =
        pendingPlugin->Dispatch(effSetChunk, 0, pendingSize, const_cast<void*>(pendingBytes));
    pendingPlugin = nullptr;
    pendingBytes = nullptr;
    pendingSize = 0;
    return answer;
}
