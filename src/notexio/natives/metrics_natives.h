// Pdk's natives on page geometry: the metrics of one entry, of every entry
// of a loaded frame and of one measure, copied from the host's records of
// either generation into Java EntryMetrics and MeasureMetrics. The newer
// generation's attachment lists belong to the host and go back to it once
// copied.
#pragma once

#include <jni.h>

namespace notexio {

jboolean JNICALL GetEntryMetricsNative(JNIEnv* env, jclass, jshort staff, jshort measure, jint entry,
                                       jobject metrics, jobject measureMetrics, jboolean refresh);
jboolean JNICALL GetTgfEntryMetricsNative(JNIEnv* env, jclass, jobject tgf, jobjectArray metrics,
                                          jobject measureMetrics, jboolean refresh);
jboolean JNICALL GetMeasureMetricsNative(JNIEnv* env, jclass, jshort staff, jshort measure, jobject measureMetrics,
                                         jboolean refresh);

}  // namespace notexio
