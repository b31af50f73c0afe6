#include "notexio/natives/frame_natives.h"

#include <cstring>
#include <iterator>
#include <memory>

#include "notexio/jvm/class_cache.h"
#include "notexio/jvm/java_strings.h"
#include "notexio/plugin/plugin_state.h"
#include "notexio/plugin/host_forwarders.h"
#include "stv/plugins/plugin_frames.h"
#include "win32/low_heap.h"

namespace notexio {

namespace {

constexpr int32_t kShortHeaderSize = 20;
constexpr int32_t kEntrySize = int32_t(sizeof(EXENTRY));
constexpr int32_t kNoteSize = int32_t(sizeof(EXNOTE));
constexpr int32_t kNoteSlots = kPlugInNoteSlots;
constexpr uint32_t kOldFrameWord = 0x0A000000;
constexpr uint32_t kOldSaveWord = 0x09000000;

jfieldID TgfField(const char* name)
{
    return CachedField("Tgf", name);
}

jfieldID EntryField(const char* name)
{
    return CachedField("Entry", name);
}

jfieldID NoteField(const char* name)
{
    return CachedField("Note", name);
}

jboolean Answer(bool value)
{
    return value ? JNI_TRUE : JNI_FALSE;
}

// The 32-bit address as a pointer when `bytes` from it lie in a live low
// block; null otherwise.
void* Resolve(uint32_t address, int32_t bytes)
{
    void* pointer = LowHeapPointer(address);
    return address != 0 && LowHeapRoomAt(pointer) >= SIZE_T(bytes) ? pointer : nullptr;
}

// A Tgf object's frame: its layout and the header behind `ptr`.
struct Frame {
    bool current = false;
    void* handle = nullptr;
    TGF header;  // a copy; the 20-byte form leaves the tuplet fields 0

    int32_t HeaderSize() const { return current ? int32_t(sizeof(TGF)) : kShortHeaderSize; }
    uint32_t Word() const { return current ? kCurrentLayoutWord : kOldFrameWord; }
    static constexpr uint32_t kCurrentLayoutWord = 0x10000000;

    void Read()
    {
        header = TGF();
        std::memcpy(static_cast<void*>(&header), handle, size_t(HeaderSize()));
    }
    // The entry record `index` from 0, null when outside the entries or
    // their array.
    EXENTRY* Entry(int32_t index) const
    {
        if (index < 0 || index >= header.numEntries)
            return nullptr;
        return static_cast<EXENTRY*>(Resolve(header.pent + uint32_t(kEntrySize * index), kEntrySize));
    }
};

bool IsCurrentLayout(JNIEnv* env, jobject tgf)
{
    return uint32_t(env->GetIntField(tgf, TgfField("versionValue"))) >= kTupletFrameVersion;
}

// The frame of a Tgf whose `ptr` is a live handle; false otherwise.
bool OpenFrame(JNIEnv* env, jobject tgf, Frame& frame)
{
    if (!tgf)
        return false;
    frame.current = IsCurrentLayout(env, tgf);
    frame.handle = Resolve(uint32_t(env->GetIntField(tgf, TgfField("ptr"))), frame.HeaderSize());
    if (!frame.handle)
        return false;
    frame.Read();
    return true;
}

void RefreshHeader(JNIEnv* env, jobject tgf, const Frame& frame)
{
    const TGF& h = frame.header;
    env->SetShortField(tgf, TgfField("iuList"), h.iuList);
    env->SetShortField(tgf, TgfField("staffSlot"), h.staffSlot);
    env->SetShortField(tgf, TgfField("inst"), h.inst);
    env->SetShortField(tgf, TgfField("meas"), h.meas);
    env->SetShortField(tgf, TgfField("layer"), h.layer);
    env->SetBooleanField(tgf, TgfField("isMirror"), Answer(h.isMirror != 0));
    env->SetShortField(tgf, TgfField("frame"), h.frame);
    env->SetIntField(tgf, TgfField("pent"), jint(h.pent));
    env->SetShortField(tgf, TgfField("numEntries"), h.numEntries);
    env->SetIntField(tgf, TgfField("ptp"), frame.current ? jint(h.ptp) : 0);
    env->SetShortField(tgf, TgfField("numTuplets"), frame.current ? h.numTuplets : jshort(0));
}

// The note slot `index` of the entry record at `entry`; null when the
// entry is no live record or the index is not below its note count and 12.
EXNOTE* NoteSlot(jint entry, jshort index)
{
    auto* record = static_cast<EXENTRY*>(Resolve(uint32_t(entry), kEntrySize));
    if (!record)
        return nullptr;
    const auto slot = uint16_t(index);
    if (slot >= kNoteSlots || int32_t(slot) >= record->numNotes)
        return nullptr;
    return &record->notes[slot];
}

}  // namespace

jint JNICALL LoadTgfNative(JNIEnv* env, jclass, jobject tgf, jshort staffList, jshort slot, jshort measure,
                           jshort layer, jboolean loadMirrored)
{
    try {
        if (!tgf)
            return 0;
        Frame frame;
        frame.current = IsCurrentLayout(env, tgf);
        void* handle = SX_LoadTGF(staffList, slot, measure, layer, loadMirrored ? 1 : 0, frame.Word());
        frame.handle = Resolve(LowHeapAddress(handle), frame.HeaderSize());
        if (!frame.handle || frame.handle != handle)
            return 0;
        frame.Read();
        RefreshHeader(env, tgf, frame);
        return jint(LowHeapAddress(handle));
    } catch (...) {
        return 0;
    }
}

jboolean JNICALL SaveTgfNative(JNIEnv* env, jclass, jobject tgf)
{
    try {
        Frame frame;
        if (!OpenFrame(env, tgf, frame))
            return JNI_FALSE;
        return Answer(SX_SaveTGF(frame.handle, frame.current ? Frame::kCurrentLayoutWord : kOldSaveWord) != 0);
    } catch (...) {
        return JNI_FALSE;
    }
}

jint JNICALL FreeTgfNative(JNIEnv* env, jclass, jobject tgf)
{
    try {
        Frame frame;
        if (!OpenFrame(env, tgf, frame))
            return 0;
        return SX_FreeTGF(frame.handle, frame.current ? Frame::kCurrentLayoutWord : kOldSaveWord);
    } catch (...) {
        return 0;
    }
}

jint JNICALL GetTgfDurationNative(JNIEnv* env, jclass, jobject tgf)
{
    try {
        Frame frame;
        if (!OpenFrame(env, tgf, frame))
            return 0;
        return SX_GetTGFDuration(frame.handle, frame.Word());
    } catch (...) {
        return 0;
    }
}

jboolean JNICALL InsertExentryNative(JNIEnv* env, jclass, jobject tgf, jshort position, jshort count)
{
    try {
        Frame frame;
        if (!OpenFrame(env, tgf, frame))
            return JNI_FALSE;
        const bool done = SX_InsertEXENTRY(frame.handle, position, count, frame.Word()) != 0;
        frame.Read();
        RefreshHeader(env, tgf, frame);
        return Answer(done);
    } catch (...) {
        return JNI_FALSE;
    }
}

jboolean JNICALL DeleteExentryNative(JNIEnv* env, jclass, jobject tgf, jshort first, jshort count)
{
    try {
        Frame frame;
        if (!OpenFrame(env, tgf, frame))
            return JNI_FALSE;
        const bool done = SX_DeleteEXENTRY(frame.handle, first, count, frame.Word()) != 0;
        frame.Read();
        RefreshHeader(env, tgf, frame);
        return Answer(done);
    } catch (...) {
        return JNI_FALSE;
    }
}

jint JNICALL GetExentryNative(JNIEnv* env, jclass, jobject tgf, jshort index)
{
    try {
        Frame frame;
        if (!OpenFrame(env, tgf, frame))
            return 0;
        return jint(LowHeapAddress(frame.Entry(index)));
    } catch (...) {
        return 0;
    }
}

jboolean JNICALL GetEntryNative(JNIEnv* env, jclass, jobject entry, jobject tgf, jshort index)
{
    try {
        Frame frame;
        if (!entry || !OpenFrame(env, tgf, frame))
            return JNI_FALSE;
        const EXENTRY* record = frame.Entry(index);
        if (!record)
            return JNI_FALSE;
        env->SetIntField(entry, EntryField("exentry"), jint(LowHeapAddress(record)));
        env->SetIntField(entry, EntryField("entnum"), record->entnum);
        env->SetShortField(entry, EntryField("dura"), record->dura);
        env->SetShortField(entry, EntryField("orgposi"), record->orgposi);
        env->SetIntField(entry, EntryField("ef"), jint(record->ef));
        env->SetShortField(entry, EntryField("xef"), jshort(record->xef));
        env->SetShortField(entry, EntryField("numNotes"), record->numNotes);
        env->SetIntField(entry, EntryField("elldur"), record->elldur);
        env->SetIntField(entry, EntryField("actdur"), record->actdur);
        env->SetShortField(entry, EntryField("clef"), record->clef);
        return JNI_TRUE;
    } catch (...) {
        return JNI_FALSE;
    }
}

// A note count outside 0 to 12 is refused: the host would walk past the
// twelve note slots.
jboolean JNICALL SetEntryNative(JNIEnv* env, jclass, jobject entry)
{
    try {
        if (!entry)
            return JNI_FALSE;
        auto* record =
            static_cast<EXENTRY*>(Resolve(uint32_t(env->GetIntField(entry, EntryField("exentry"))), kEntrySize));
        if (!record)
            return JNI_FALSE;
        const jshort notes = env->GetShortField(entry, EntryField("numNotes"));
        if (notes < 0 || notes > kNoteSlots)
            return JNI_FALSE;
        record->entnum = env->GetIntField(entry, EntryField("entnum"));
        record->dura = env->GetShortField(entry, EntryField("dura"));
        record->orgposi = env->GetShortField(entry, EntryField("orgposi"));
        record->ef = uint32_t(env->GetIntField(entry, EntryField("ef")));
        record->xef = uint16_t(env->GetShortField(entry, EntryField("xef")));
        record->numNotes = notes;
        return JNI_TRUE;
    } catch (...) {
        return JNI_FALSE;
    }
}

jboolean JNICALL GetNoteNative(JNIEnv* env, jclass, jobject note, jint entry, jshort index)
{
    try {
        EXNOTE* slot = note ? NoteSlot(entry, index) : nullptr;
        if (!slot)
            return JNI_FALSE;
        env->SetIntField(note, NoteField("exnote"), jint(LowHeapAddress(slot)));
        env->SetShortField(note, NoteField("tcd"), slot->tcd);
        env->SetShortField(note, NoteField("alteration"), slot->alteration);
        env->SetShortField(note, NoteField("noteID"), slot->noteID);
        env->SetIntField(note, NoteField("flag"), jint(slot->flag));
        return JNI_TRUE;
    } catch (...) {
        return JNI_FALSE;
    }
}

jboolean JNICALL SetNoteNative(JNIEnv* env, jclass, jobject note, jint entry, jshort index)
{
    try {
        EXNOTE* slot = note ? NoteSlot(entry, index) : nullptr;
        if (!slot)
            return JNI_FALSE;
        slot->tcd = env->GetShortField(note, NoteField("tcd"));
        slot->alteration = env->GetShortField(note, NoteField("alteration"));
        slot->noteID = env->GetShortField(note, NoteField("noteID"));
        slot->flag = uint32_t(env->GetIntField(note, NoteField("flag")));
        return JNI_TRUE;
    } catch (...) {
        return JNI_FALSE;
    }
}

// The tuplets of a frame exist in the current layout only; a record is
// read only inside the frame's live tuplet array.
jboolean JNICALL GetTupletInfoNative(JNIEnv* env, jclass, jobject info, jobject tgf, jshort index)
{
    try {
        Frame frame;
        if (!info || !OpenFrame(env, tgf, frame) || !frame.current)
            return JNI_FALSE;
        if (index < 0 || index >= frame.header.numTuplets)
            return JNI_FALSE;
        const auto* record = static_cast<const TupletInfo*>(
            Resolve(frame.header.ptp + uint32_t(sizeof(TupletInfo)) * uint32_t(index), int32_t(sizeof(TupletInfo))));
        if (!record)
            return JNI_FALSE;
        env->SetShortField(info, CachedField("TupletInfo", "stoff"), record->stoff);
        env->SetShortField(info, CachedField("TupletInfo", "enoff"), record->enoff);
        env->SetShortField(info, CachedField("TupletInfo", "logInci"), record->logInci);
        env->SetIntField(info, CachedField("TupletInfo", "tupPeriod"), record->tupPeriod);
        jobject definition = env->GetObjectField(info, CachedField("TupletInfo", "tpDef"));
        if (!definition)
            return JNI_FALSE;
        static const char* const kDefinitionFields[] = {
            "tupNum",    "tupSymDur", "refNum",      "refDur",      "tuplFlag",     "tupOffX",      "tupOffY", "brackOffX",
            "brackOffY", "flag",      "leftHookLen", "leftHookExt", "rightHookLen", "rightHookExt", "slope"};
        for (size_t i = 0; i < std::size(kDefinitionFields); ++i) {
            int16_t word = 0;
            std::memcpy(&word, record->tpDef + 2 * i, sizeof word);
            env->SetShortField(definition, CachedField("Tuplet", kDefinitionFields[i]), word);
        }
        env->SetShortField(definition, CachedField("Tuplet", "endEnt"), 0);
        env->DeleteLocalRef(definition);
        return JNI_TRUE;
    } catch (...) {
        return JNI_FALSE;
    }
}

jshort JNICALL TgfNoteToMidiNative(JNIEnv* env, jclass, jobject tgf, jshort entry, jshort note, jshort keyCode)
{
    try {
        Frame frame;
        if (!OpenFrame(env, tgf, frame) || entry < 1)
            return -1;
        const EXENTRY* record = frame.Entry(entry - 1);
        if (!record || note > record->numNotes || uint16_t(note - 1) >= kNoteSlots)
            return -1;
        return SX_NoteToMidi(&record->notes[note - 1], keyCode);
    } catch (...) {
        return -1;
    }
}

void JNICALL SetCurERegionNative(JNIEnv* env, jclass, jobject region)
{
    try {
        if (!region)
            return;
        stvabi::STVREGION record;
        stvabi::MusicPoint* points[] = {&record.start, &record.end};
        const char* names[] = {"start", "end"};
        for (int i = 0; i < 2; ++i) {
            jobject point = env->GetObjectField(region, CachedField("ERegion", names[i]));
            if (!point)
                return;
            points[i]->iuList = uint16_t(env->GetShortField(point, CachedField("EMusicPoint", "iuList")));
            points[i]->slot = env->GetShortField(point, CachedField("EMusicPoint", "iuSlot"));
            points[i]->measure = env->GetShortField(point, CachedField("EMusicPoint", "meas"));
            points[i]->position = env->GetIntField(point, CachedField("EMusicPoint", "duraPos"));
            env->DeleteLocalRef(point);
        }
        SX_SetCurERegion(&record);
    } catch (...) {
    }
}

jstring JNICALL ParseCaretCommandNative(JNIEnv* env, jclass, jobject rawText, jstring text)
{
    try {
        if (!rawText || !text)
            return nullptr;
        const auto field = [](const char* name) { return CachedField("RawText", name); };
        const auto tag = uint32_t(env->GetIntField(rawText, field("tagValue")));
        auto encoding = static_cast<jstring>(env->GetObjectField(rawText, field("encoding")));
        std::unique_ptr<char[]> bytes = GetJavaStringBytesWithEncoding(text, encoding, env);
        if (!bytes) {
            if (encoding)
                env->DeleteLocalRef(encoding);
            return nullptr;
        }
        uint8_t font[22] = {};
        const auto put16 = [&font](size_t at, int16_t value) { std::memcpy(font + at, &value, 2); };
        const auto put32 = [&font](size_t at, int32_t value) { std::memcpy(font + at, &value, 4); };
        put16(0, env->GetShortField(rawText, field("font")));
        put16(2, env->GetShortField(rawText, field("size")));
        put16(4, env->GetShortField(rawText, field("efx")));
        font[6] = uint8_t(env->GetIntField(rawText, field("red")));
        font[7] = uint8_t(env->GetIntField(rawText, field("green")));
        font[8] = uint8_t(env->GetIntField(rawText, field("blue")));
        put32(10, env->GetIntField(rawText, field("tracking")));
        put32(14, env->GetIntField(rawText, field("baselineShift")));
        put32(18, env->GetIntField(rawText, field("superscript")));
        int16_t literal = 0;
        const size_t length = std::strlen(bytes.get());
        const char* after = SX_ParseCaretCommand(bytes.get(), &literal, tag, font,
                                                 HostFromYear(2009) ? 0x10000000 : 0x0D000000);
        int16_t word = 0;
        int32_t wide = 0;
        std::memcpy(&word, font, 2);
        env->SetShortField(rawText, field("font"), word);
        std::memcpy(&word, font + 2, 2);
        env->SetShortField(rawText, field("size"), word);
        std::memcpy(&word, font + 4, 2);
        env->SetShortField(rawText, field("efx"), word);
        env->SetIntField(rawText, field("red"), font[6]);
        env->SetIntField(rawText, field("green"), font[7]);
        env->SetIntField(rawText, field("blue"), font[8]);
        std::memcpy(&wide, font + 10, 4);
        env->SetIntField(rawText, field("tracking"), wide);
        std::memcpy(&wide, font + 14, 4);
        env->SetIntField(rawText, field("baselineShift"), wide);
        std::memcpy(&wide, font + 18, 4);
        env->SetIntField(rawText, field("superscript"), wide);
        env->SetBooleanField(rawText, field("singleCaret"), literal != 0 ? JNI_TRUE : JNI_FALSE);
        // Only a place inside the text handed over is read on.
        jstring rest = nullptr;
        if (after >= bytes.get() && after <= bytes.get() + length)
            rest = NewJavaStringWithEncoding(env, after, encoding);
        if (encoding)
            env->DeleteLocalRef(encoding);
        return rest;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace notexio
