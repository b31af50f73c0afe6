// Pdk's natives on entry frames: a frame of one staff, measure and layer
// loaded into a host-owned handle, its header read into a Java Tgf, single
// entries and notes copied between the frame and Java objects, entries
// inserted and deleted, and the frame saved and freed. Every address that
// comes back from Java (the handle, an entry's or a note's record) is used
// only when it lies in a live low block with room for its record.
#pragma once

#include <jni.h>

#include <cstdint>

namespace notexio {

// The layout of a Tgf by its versionValue: the 26-byte header with tuplets
// from this word on, else the 20-byte one.
constexpr uint32_t kTupletFrameVersion = 0x0A010000;

jint JNICALL LoadTgfNative(JNIEnv* env, jclass, jobject tgf, jshort staffList, jshort slot, jshort measure,
                           jshort layer, jboolean loadMirrored);
jboolean JNICALL SaveTgfNative(JNIEnv* env, jclass, jobject tgf);
jint JNICALL FreeTgfNative(JNIEnv* env, jclass, jobject tgf);
jint JNICALL GetTgfDurationNative(JNIEnv* env, jclass, jobject tgf);
jboolean JNICALL InsertExentryNative(JNIEnv* env, jclass, jobject tgf, jshort position, jshort count);
jboolean JNICALL DeleteExentryNative(JNIEnv* env, jclass, jobject tgf, jshort first, jshort count);
jint JNICALL GetExentryNative(JNIEnv* env, jclass, jobject tgf, jshort index);
jboolean JNICALL GetEntryNative(JNIEnv* env, jclass, jobject entry, jobject tgf, jshort index);
jboolean JNICALL SetEntryNative(JNIEnv* env, jclass, jobject entry);
jboolean JNICALL GetNoteNative(JNIEnv* env, jclass, jobject note, jint entry, jshort index);
jboolean JNICALL SetNoteNative(JNIEnv* env, jclass, jobject note, jint entry, jshort index);
jboolean JNICALL GetTupletInfoNative(JNIEnv* env, jclass, jobject info, jobject tgf, jshort index);
jshort JNICALL TgfNoteToMidiNative(JNIEnv* env, jclass, jobject tgf, jshort entry, jshort note, jshort keyCode);
void JNICALL SetCurERegionNative(JNIEnv* env, jclass, jobject region);
// One caret command of styled text applied to the raw text's font fields;
// the text after it, null when the host answers no place inside the text.
jstring JNICALL ParseCaretCommandNative(JNIEnv* env, jclass, jobject rawText, jstring text);

}  // namespace notexio
