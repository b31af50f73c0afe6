// The staff spec record in force at a point of a measure, with the staff
// styles assigned there applied, as the host answers it.
#pragma once

#include <jni.h>

namespace notexio {

jboolean JNICALL LoadCurrentStaffSpecNative(JNIEnv* env, jclass, jobject object, jshort staff, jshort measure,
                                            jint position);

}  // namespace notexio
