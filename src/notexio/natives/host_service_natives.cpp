#include "notexio/natives/host_service_natives.h"

#include <cstring>
#include <memory>

#include "notexio/jvm/java_strings.h"
#include "notexio/plugin/host_forwarders.h"
#include "notexio/plugin/plugin_state.h"
#include "notexio/plugin/record_counting.h"
#include "stv/plugins/plugin_interface.h"
#include "win32/low_heap.h"
#include "win32/winuser.h"

namespace notexio {

namespace {

constexpr int32_t kFontNameSize = 256;
constexpr int16_t kRehearsalTextSize = 1024;
constexpr int16_t kIniPathKind = 2;
constexpr size_t kMassEditRegionSize = 20;
constexpr size_t kNoteRecordSize = sizeof(stvabi::EXNOTE);

jboolean Answer(bool value)
{
    return value ? JNI_TRUE : JNI_FALSE;
}

// A long edit's handle: the host's session behind a marker, in a low block
// so that its address travels as a Java int.
struct MassEditToken {
    uint64_t marker = 0;
    void* session = nullptr;
};
constexpr uint64_t kMassEditMarker = 0x4D41535345444954ull;

MassEditToken* Token(jint handle)
{
    void* block = LowHeapPointer(uint32_t(handle));
    if (LowHeapBlockSize(block) != sizeof(MassEditToken))
        return nullptr;
    auto* token = static_cast<MassEditToken*>(block);
    return token->marker == kMassEditMarker ? token : nullptr;
}

jstring StringOfPath(JNIEnv* env, const HostPath& path, bool found)
{
    return found ? NewJavaStringFromPath(env, path) : nullptr;
}

// The version word of a path query, by the running host's year.
uint32_t PathVersion(bool newest2010)
{
    if (HostFromYear(2010))
        return kInterfaceVersion;
    if (newest2010 && HostFromYear(2009))
        return 0x0E000000;
    if (!newest2010 && HostFromYear(2009))
        return kInterfaceVersion;
    return 0x0D000000;
}

}  // namespace

void* ResolveMassEditHandle(jint handle)
{
    MassEditToken* token = Token(handle);
    return token ? token->session : nullptr;
}

jshort JNICALL AlertMessageNative(JNIEnv* env, jclass, jint window, jshort style, jint stringId, jstring text)
{
    try {
        std::unique_ptr<char[]> bytes = text ? GetJavaStringBytes(text, env) : nullptr;
        return SX_AlertMessage(reinterpret_cast<HWND>(uintptr_t(uint32_t(window))), style, int16_t(stringId),
                               bytes.get());
    } catch (...) {
        return 1;
    }
}

jstring JNICALL AutoRehearsalInsertNative(JNIEnv* env, jclass, jshort expression, jshort measure, jshort number)
{
    try {
        auto text = std::make_unique<char[]>(kRehearsalTextSize);
        if (SX_AutoRehearsalInsert(expression, measure, number, text.get(), kRehearsalTextSize) == 0)
            return NewJavaString(env, "");
        text[kRehearsalTextSize - 1] = '\0';
        return NewJavaString(env, text.get());
    } catch (...) {
        return nullptr;
    }
}

jint JNICALL StartStavioEditNative(JNIEnv* env, jclass, jstring undoText)
{
    try {
        std::unique_ptr<char[]> bytes = undoText ? GetJavaStringBytes(undoText, env) : nullptr;
        return SX_StartStavioEdit(bytes.get());
    } catch (...) {
        return 0;
    }
}

jboolean JNICALL EndStavioEditNative(JNIEnv*, jclass)
{
    return Answer(SX_EndStavioEdit() != 0);
}

void JNICALL CancelStavioEditNative(JNIEnv*, jclass)
{
    SX_CancelStavioEdit();
}

// The region travels as the address of a 20-byte record: only a live low
// block with room for it is read; any other number starts nothing.
jint JNICALL StartMassEditNative(JNIEnv*, jclass, jint region, jint option)
{
    try {
        const void* record = LowHeapPointer(uint32_t(region));
        if (record && LowHeapRoomAt(record) < kMassEditRegionSize)
            return 0;
        void* session = SX_StartMassEdit(record, int16_t(option));
        if (!session)
            return 0;
        auto* token = static_cast<MassEditToken*>(LowHeapAlloc(sizeof(MassEditToken)));
        if (!token) {
            SX_EndMassEdit(session, 0);
            return 0;
        }
        token->marker = kMassEditMarker;
        token->session = session;
        return jint(LowHeapAddress(token));
    } catch (...) {
        return 0;
    }
}

void JNICALL EndMassEditNative(JNIEnv*, jclass, jint handle, jboolean flag)
{
    MassEditToken* token = Token(handle);
    if (!token)
        return;
    void* session = token->session;
    token->marker = 0;
    LowHeapFree(token);
    SX_EndMassEdit(session, flag ? 1 : 0);
}

jboolean JNICALL MassEditProgressNative(JNIEnv*, jclass, jint handle, jshort current, jshort total, jshort step,
                                        jshort option)
{
    if (handle != 0 && !Token(handle))
        return JNI_FALSE;
    return Answer(SX_MassEditProgress(ResolveMassEditHandle(handle), current, total, step, option) != 0);
}

jboolean JNICALL ExecuteMenuItemNative(JNIEnv*, jclass, jint command)
{
    return Answer(SX_ExecuteMenuItem(command) != 0);
}

jboolean JNICALL RunMenuNative(JNIEnv*, jclass, jint window, jint command, jint extra)
{
    if (HostFromYear(2004))
        return Answer(SX_ExecuteMenuItem(command) != 0);
    SendMessageA(reinterpret_cast<HWND>(uintptr_t(uint32_t(window))), WM_COMMAND, WPARAM(uint32_t(command)),
                 LPARAM(extra));
    return JNI_TRUE;
}

// A name longer than the host's 256-byte buffer is cut to 255 bytes and
// its zero, so that the host never reads past it.
jshort JNICALL FontNameToNumNative(JNIEnv* env, jclass, jstring name)
{
    try {
        if (!name)
            return -1;
        std::unique_ptr<char[]> bytes = GetJavaStringBytes(name, env);
        if (!bytes)
            return -1;
        char buffer[kFontNameSize] = {};
        std::strncpy(buffer, bytes.get(), kFontNameSize - 1);
        return SX_FontNameToNum(buffer);
    } catch (...) {
        return -1;
    }
}

jstring JNICALL FontNumToNameNative(JNIEnv* env, jclass, jshort font)
{
    try {
        char name[kFontNameSize] = {};
        if (SX_FontNumToName(font, name) == 0)
            return NewJavaString(env, "");
        name[kFontNameSize - 1] = '\0';
        return NewJavaString(env, name);
    } catch (...) {
        return nullptr;
    }
}

jstring FontNumToNameWithEncoding(jshort font, JNIEnv* env, jstring encoding)
{
    try {
        char name[kFontNameSize] = {};
        if (SX_FontNumToName(font, name) == 0)
            name[0] = '\0';
        name[kFontNameSize - 1] = '\0';
        return NewJavaStringWithEncoding(env, name, encoding);
    } catch (...) {
        return nullptr;
    }
}

jshort JNICALL GetCurrentVelmarDocumentNative(JNIEnv*, jclass)
{
    return HostFromYear(2003) ? SX_GetCurrentVelmarDocument() : 0;
}

jstring JNICALL GetDocumentPathNative(JNIEnv* env, jclass, jshort document)
{
    try {
        if (!HostFromYear(2003))
            return nullptr;
        HostPath path{};
        const bool found = SX_GetDocumentPath(document, path.data(), PathVersion(false)) != 0;
        path.back() = '\0';
        return StringOfPath(env, path, found);
    } catch (...) {
        return nullptr;
    }
}

jstring JNICALL GetStavioPathNative(JNIEnv* env, jclass, jshort kind)
{
    try {
        if (!HostFromYear(2003))
            return nullptr;
        HostPath path{};
        const bool found = SX_GetStavioPath(kind, path.data(), PathVersion(true)) != 0;
        path.back() = '\0';
        return StringOfPath(env, path, found);
    } catch (...) {
        return nullptr;
    }
}

jshort JNICALL GetPdkMaxLayersNative(JNIEnv*, jclass)
{
    return HostFromYear(2004) ? jshort(SX_GetMaxLayers()) : jshort(4);
}

jint JNICALL GetMeasureDurationNative(JNIEnv*, jclass, jshort measure, jshort staff)
{
    return SX_GetMeasureDuration(staff, measure);
}

jshort JNICALL InstToSlotNative(JNIEnv*, jclass, jshort staff, jshort staffList)
{
    return SX_InstToSlot(staff, staffList);
}

jshort JNICALL SlotToInstNative(JNIEnv*, jclass, jshort slot, jshort staffList)
{
    return SX_SlotToInst(slot, staffList);
}

// The note travels as the address of a 10-byte note record inside a frame's
// entries; only one inside a live low block with room for it is handed on.
jshort JNICALL NoteToMidiNative(JNIEnv*, jclass, jint note, jshort keyCode)
{
    if (note == 0)
        return 0;
    const void* record = LowHeapPointer(uint32_t(note));
    if (LowHeapRoomAt(record) < kNoteRecordSize)
        return 0;
    return SX_NoteToMidi(record, keyCode);
}

void JNICALL ScrollToNative(JNIEnv*, jclass, jshort measure, jshort staff)
{
    SX_ScrollTo(measure, staff);
}

void JNICALL UpdateLayoutNative(JNIEnv*, jclass, jshort page, jboolean flag)
{
    SX_UpdateLayout(page, flag ? 1 : 0);
}

jshort JNICALL NewVelmarDocumentNative(JNIEnv*, jclass)
{
    return HostFromYear(2004) ? SX_NewVelmarDocument() : jshort(0);
}

jboolean JNICALL CloseVelmarDocumentNative(JNIEnv*, jclass, jshort document)
{
    return HostFromYear(2004) ? Answer(SX_CloseVelmarDocument(document) != 0) : JNI_FALSE;
}

jboolean JNICALL IsVelmarDocumentDirtyNative(JNIEnv*, jclass, jshort document)
{
    return HostFromYear(2004) ? Answer(SX_IsVelmarDocumentDirty(document) != 0) : JNI_FALSE;
}

void JNICALL SetVelmarDocumentDirtyNative(JNIEnv*, jclass, jshort document, jboolean dirty)
{
    if (HostFromYear(2004))
        SX_SetVelmarDocumentDirty(document, dirty ? 1 : 0);
}

jboolean JNICALL InsertMeasuresNative(JNIEnv*, jclass, jshort position, jshort count, jboolean flag)
{
    return HostFromYear(2006) ? Answer(SX_InsertMeasures(position, count, flag ? 1 : 0) != 0) : JNI_FALSE;
}

jboolean JNICALL DeleteMeasuresNative(JNIEnv*, jclass, jshort first, jshort count, jboolean flag)
{
    return HostFromYear(2006) ? Answer(SX_DeleteMeasures(first, count, flag ? 1 : 0) != 0) : JNI_FALSE;
}

jshort JNICALL GetCurrentPartIdNative(JNIEnv*, jclass)
{
    return HostFromYear(2008) ? jshort(SX_GetCurrentPartID()) : jshort(-1);
}

void JNICALL SetCurrentPartIdNative(JNIEnv*, jclass, jshort part)
{
    if (HostFromYear(2008))
        SX_SetCurrentPartID(part);
}

jshort JNICALL GetNextPartIdNative(JNIEnv*, jclass, jshort part)
{
    return HostFromYear(2008) ? jshort(SX_GetNextPartID(part)) : jshort(-1);
}

jint JNICALL CountPartsNative(JNIEnv*, jclass)
{
    return HostFromYear(2008) ? SX_CountParts() : -1;
}

jboolean JNICALL SetDefaultMusicFontNative(JNIEnv*, jclass, jshort font, jshort size, jshort effects)
{
    if (!HostFromYear(2008))
        return JNI_FALSE;
    const uint32_t version = HostFromYear(2010) ? kInterfaceVersion : 0x0D000000;
    return Answer(SX_SetDefaultMusicFont(font, size, effects, version) != 0);
}

jint JNICALL GetTextEncodingNative(JNIEnv*, jclass)
{
    return HostFromYear(2009) ? SX_GetTextEncoding() : -1;
}

jshort JNICALL CountInstrumentsNative(JNIEnv*, jclass, jshort staffList, jboolean countAll)
{
    try {
        return CountStaffListStaves(staffList, countAll != JNI_FALSE);
    } catch (...) {
        return -1;
    }
}

jshort JNICALL CountItemsNative(JNIEnv*, jclass, jshort kind)
{
    try {
        return CountRecordsOfKind(kind);
    } catch (...) {
        return 0;
    }
}

jstring JNICALL GetIniFileNameNative(JNIEnv* env, jclass)
{
    try {
        HostPath path{};
        bool found = false;
        if (HostFromYear(2003))
            found = SX_GetStavioPath(kIniPathKind, path.data(), kInterfaceVersion) != 0;
        else
            found = GetHostIniFileName(path.data()) == 0;
        path.back() = '\0';
        return StringOfPath(env, path, found);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace notexio
