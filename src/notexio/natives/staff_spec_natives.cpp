/*
 * Asks the host for the staff spec that applies at one point and fills a Java object from it. The
 * host is called under one tag, while the class and the layout come from the kind registered for
 * the other, so both records must share a layout.
 */
#include "notexio/natives/staff_spec_natives.h"

#include <array>
#include <cstring>

#include "notexio/converters/other_record_layouts.h"
#include "notexio/jvm/class_cache.h"
#include "notexio/natives/record_contract.h"
#include "notexio/plugin/host_forwarders.h"

namespace notexio {

namespace {

constexpr uint32_t kStaffSpecTag = RecordTag('S', 'O', 'I', 'S');
constexpr uint32_t kCurrentStaffSpecTag = RecordTag('S', 'O', 'S', 'C');

// Staff and measure words, then the position in the measure.
RecordKey PointKey(int16_t staff, int16_t measure, int32_t position)
{
    // The position fills bytes 4 to 7, right behind the two 16-bit words.
    RecordKey key = RecordKey::Other(staff, measure);
    std::memcpy(key.bytes.data() + 4, &position, sizeof position);
    return key;
}

}  // namespace

jboolean JNICALL LoadCurrentStaffSpecNative(JNIEnv* env, jclass, jobject object, jshort staff, jshort measure,
                                            jint position)
{
    try {
        const OtherKindSpec* kind = FindOtherKindSpec(kStaffSpecTag);
        jclass type = kind ? CachedClass(kind->javaClass) : nullptr;
        if (!object || !type || !env->IsInstanceOf(object, type))
            return JNI_FALSE;
        // The object's own version picks the layout, whose size and version then go to the host
        // together.
        const OtherLayout& layout = SelectOtherLayout(*kind, ObjectVersion(env, object, RecordFamily::Other));
        RecordKey key = PointKey(staff, measure, position);
        std::array<uint8_t, kLargestOtherRecord> record{};
        uint32_t size = layout.size;
        if (SX_LoadEData(kCurrentStaffSpecTag, key.data(), record.data(), &size, layout.version) == 0)
            return JNI_FALSE;
        if (!FillObjectFromRecord(env, object, kind->javaClass, layout.rows, record.data()))
            return JNI_FALSE;
        // The object gets the key (staff, 0), without measure or position.
        WriteKeyToObject(env, object, RecordFamily::Other, RecordKey::Other(staff, 0));
        return JNI_TRUE;
    } catch (...) {
        return JNI_FALSE;
    }
}

}  // namespace notexio
