// Pdk's natives on the records the converter reaches without the tag
// dispatch: twelve-byte document option records, text records numbered per
// tag, and the document header with its version history.
#pragma once

#include <jni.h>

namespace notexio {

jboolean JNICALL LoadSettingsNative(JNIEnv* env, jclass, jobject settings, jshort inci);
jboolean JNICALL SaveSettingsNative(JNIEnv* env, jclass, jobject settings, jshort inci);
jboolean JNICALL CreateRawTextNative(JNIEnv* env, jclass, jobject text, jshort number);
jboolean JNICALL LoadRawTextNative(JNIEnv* env, jclass, jobject text, jshort number, jint direction);
jboolean JNICALL SaveRawTextNative(JNIEnv* env, jclass, jobject text);
jboolean JNICALL DeleteRawTextNative(JNIEnv* env, jclass, jobject text);
jboolean JNICALL AnyRawTextNative(JNIEnv* env, jclass, jobject text);
jboolean JNICALL LoadHeaderNative(JNIEnv* env, jclass, jobject header);
jboolean JNICALL SaveHeaderNative(JNIEnv* env, jclass, jobject header);

}  // namespace notexio
