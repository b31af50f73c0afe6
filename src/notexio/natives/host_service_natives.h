// Pdk's natives on the host's services: documents and paths, undoable and
// long edits, measures and linked parts, fonts, layout and menus. Services
// newer than the running host answer a fixed value without a call.
#pragma once

#include <jni.h>

namespace notexio {

jshort JNICALL AlertMessageNative(JNIEnv* env, jclass, jint window, jshort style, jint stringId, jstring text);
jstring JNICALL AutoRehearsalInsertNative(JNIEnv* env, jclass, jshort expression, jshort measure, jshort number);
jint JNICALL StartStavioEditNative(JNIEnv* env, jclass, jstring undoText);
jboolean JNICALL EndStavioEditNative(JNIEnv* env, jclass);
void JNICALL CancelStavioEditNative(JNIEnv* env, jclass);
jint JNICALL StartMassEditNative(JNIEnv* env, jclass, jint region, jint option);
void JNICALL EndMassEditNative(JNIEnv* env, jclass, jint handle, jboolean flag);
jboolean JNICALL MassEditProgressNative(JNIEnv* env, jclass, jint handle, jshort current, jshort total, jshort step,
                                        jshort option);
jboolean JNICALL ExecuteMenuItemNative(JNIEnv* env, jclass, jint command);
jboolean JNICALL RunMenuNative(JNIEnv* env, jclass, jint window, jint command, jint extra);
jshort JNICALL FontNameToNumNative(JNIEnv* env, jclass, jstring name);
jstring JNICALL FontNumToNameNative(JNIEnv* env, jclass, jshort font);
// The font-definition converter's form: the name (or the empty string) in
// the given encoding.
jstring FontNumToNameWithEncoding(jshort font, JNIEnv* env, jstring encoding);
jshort JNICALL GetCurrentVelmarDocumentNative(JNIEnv* env, jclass);
jstring JNICALL GetDocumentPathNative(JNIEnv* env, jclass, jshort document);
jstring JNICALL GetStavioPathNative(JNIEnv* env, jclass, jshort kind);
jshort JNICALL GetPdkMaxLayersNative(JNIEnv* env, jclass);
jint JNICALL GetMeasureDurationNative(JNIEnv* env, jclass, jshort measure, jshort staff);
jshort JNICALL InstToSlotNative(JNIEnv* env, jclass, jshort staff, jshort staffList);
jshort JNICALL SlotToInstNative(JNIEnv* env, jclass, jshort slot, jshort staffList);
jshort JNICALL NoteToMidiNative(JNIEnv* env, jclass, jint note, jshort keyCode);
void JNICALL ScrollToNative(JNIEnv* env, jclass, jshort measure, jshort staff);
void JNICALL UpdateLayoutNative(JNIEnv* env, jclass, jshort page, jboolean flag);
jshort JNICALL NewVelmarDocumentNative(JNIEnv* env, jclass);
jboolean JNICALL CloseVelmarDocumentNative(JNIEnv* env, jclass, jshort document);
jboolean JNICALL IsVelmarDocumentDirtyNative(JNIEnv* env, jclass, jshort document);
void JNICALL SetVelmarDocumentDirtyNative(JNIEnv* env, jclass, jshort document, jboolean dirty);
jboolean JNICALL InsertMeasuresNative(JNIEnv* env, jclass, jshort position, jshort count, jboolean flag);
jboolean JNICALL DeleteMeasuresNative(JNIEnv* env, jclass, jshort first, jshort count, jboolean flag);
jshort JNICALL GetCurrentPartIdNative(JNIEnv* env, jclass);
void JNICALL SetCurrentPartIdNative(JNIEnv* env, jclass, jshort part);
jshort JNICALL GetNextPartIdNative(JNIEnv* env, jclass, jshort part);
jint JNICALL CountPartsNative(JNIEnv* env, jclass);
jboolean JNICALL SetDefaultMusicFontNative(JNIEnv* env, jclass, jshort font, jshort size, jshort effects);
jint JNICALL GetTextEncodingNative(JNIEnv* env, jclass);
jshort JNICALL CountInstrumentsNative(JNIEnv* env, jclass, jshort staffList, jboolean skipHidden);
jshort JNICALL CountItemsNative(JNIEnv* env, jclass, jshort kind);
jstring JNICALL GetIniFileNameNative(JNIEnv* env, jclass);

// The 32-bit handle the converter holds for a long edit: a low block that
// carries the host's session; 0 when the host gave none. A number that is
// no live handle of this kind resolves to null.
void* ResolveMassEditHandle(jint handle);

}  // namespace notexio
