// Pdk's natives on the preference records (chord, default font, general,
// layer, music character and tuplet preferences) and the clef definitions:
// fixed-layout records only loaded and saved, by a key of one word.
#pragma once

#include <jni.h>

namespace notexio {

jboolean JNICALL LoadPrefsNative(JNIEnv* env, jclass, jobject prefs, jshort number);
jboolean JNICALL SavePrefsNative(JNIEnv* env, jclass, jobject prefs);
jboolean JNICALL LoadGlobalsNative(JNIEnv* env, jclass, jobject globals, jshort number);
jboolean JNICALL SaveGlobalsNative(JNIEnv* env, jclass, jobject globals);

}  // namespace notexio
