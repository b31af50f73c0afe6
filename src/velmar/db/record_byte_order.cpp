#include "velmar/db/record_byte_order.h"

#include <cstring>
#include <initializer_list>

#include "velmar/db/record_keys.h"
#include "velmar/db/database_class_mgr.h"

// The descriptors. A text descriptor carries the payload size as its count so
// that the transport file knows how many characters to write.
const SwapLayout kSwapLayoutSixWords = {6, {2, 2, 2, 2, 2, 2}};
const SwapLayout kSwapLayoutFiveWords = {5, {2, 2, 2, 2, 2}};
const SwapLayout kSwapLayoutOtherText = {12, {0}};
const SwapLayout kSwapLayoutDetailText = {10, {0}};
const SwapLayout kSwapLayoutOtherBytes = {12, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}};
const SwapLayout kSwapLayoutDetailBytes = {10, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}};
const SwapLayout kSwapLayoutExchangedWords = {6, {3, 3, 3, 3, 3, 3}};
const SwapLayout kSwapLayoutSpecial = {6, {-1, -1, -1, -1, -1, -1}};
const SwapLayout kSwapLayoutLLWW = {4, {4, 4, 2, 2}};
const SwapLayout kSwapLayoutLLL = {3, {4, 4, 4}};
const SwapLayout kSwapLayoutWWWLW = {5, {2, 2, 2, 4, 2}};
const SwapLayout kSwapLayoutLWWWW = {5, {4, 2, 2, 2, 2}};
const SwapLayout kSwapLayoutWLLW = {4, {2, 4, 4, 2}};
const SwapLayout kSwapLayoutWWWWL = {5, {2, 2, 2, 2, 4}};
const SwapLayout kSwapLayoutWWWWW2 = {6, {2, 2, 2, 2, 2, 6}};
const SwapLayout kSwapLayout10W = {2, {7, 2}};
const SwapLayout kSwapLayoutWLWL = {4, {2, 4, 2, 4}};
const SwapLayout kSwapLayoutWW8 = {10, {2, 2, 1, 1, 1, 1, 1, 1, 1, 1}};
const SwapLayout kSwapLayoutLL22 = {4, {4, 4, 6, 6}};
const SwapLayout kSwapLayoutL8 = {9, {4, 1, 1, 1, 1, 1, 1, 1, 1}};
const SwapLayout kSwapLayoutLWWW = {4, {4, 2, 2, 2}};
const SwapLayout kSwapLayoutWLWW = {4, {2, 4, 2, 2}};
const SwapLayout kSwapLayoutW8 = {9, {2, 1, 1, 1, 1, 1, 1, 1, 1}};
const SwapLayout kSwapLayoutLWL = {3, {4, 2, 4}};
const SwapLayout kSwapLayoutLLW = {3, {4, 4, 2}};

namespace {

// The one walk of both payload kinds. `skips` says whether codes 6 and 7 move
// the walk (other payloads) or are codes without effect (detail payloads).
bool WalkSwapLayout(const SwapLayout* layout, uint8_t* payload, uint8_t* mask, int32_t size, bool skips)
{
    if (!layout || !payload)
        return true;
    constexpr int16_t kMaxCodes = int16_t(sizeof(layout->codes) / sizeof(layout->codes[0]));
    bool ownRoutine = false;
    int32_t at = 0;
    for (int16_t i = 0; i < layout->count && i < kMaxCodes && at < size; ++i) {
        switch (layout->codes[i]) {
        case kLayoutText:
            return !ownRoutine;
        case kLayoutByte:
            at += 1;
            break;
        case kLayoutWord:
            if (at + 2 > size)
                return !ownRoutine;
            ReverseWordAt(payload + at);
            if (mask)
                ReverseWordAt(mask + at);
            at += 2;
            break;
        case kLayoutLong:
            if (at + 4 > size)
                return !ownRoutine;
            ReverseLongAt(payload + at);
            if (mask)
                ReverseLongAt(mask + at);
            at += 4;
            break;
        case kLayoutTwoChars:
            if (skips)
                at += 2;
            break;
        case kLayoutTenChars:
            if (skips)
                at += 10;
            break;
        case kLayoutSpecial:
            ownRoutine = true;
            break;
        default:  // no effect, no advance
            break;
        }
    }
    return !ownRoutine;
}

// File versions at which a tag's payload changed its layout. A version word
// is compared unsigned, so these are too.
constexpr uint32_t kVersionTag144Words = 0x03200208;
constexpr uint32_t kVersionTag159Long = 0x03300002;
constexpr uint32_t kVersionTag159OddWLWL = 0x05000003;
constexpr uint32_t kVersionTag164Fields = 0x03600104;
constexpr uint32_t kVersionTag164Special = 0x0F000211;
constexpr uint32_t kVersionTag186Text = 0x03000305;  // this version and older: exchanged words
constexpr uint32_t kVersionTag189Words = 0x0C00020A;
constexpr uint32_t kVersionTag231Longs = 0x08000002;
constexpr uint32_t kVersionTag232LongerText = 0x0F000217;
constexpr uint32_t kVersionTag235Names = 0x09000000;
constexpr uint32_t kVersionTag276Longs = 0x0C000000;
constexpr uint32_t kVersionDetailBytes = 0x03000000;
constexpr uint32_t kVersionTag1104Longs = 0x0F000000;
// Application version from which tag 149 keeps its later incidents as bytes.
constexpr uint32_t kApplicationTag149Bytes = 0x0A010303;

bool IsOdd(int16_t incident)
{
    return incident % 2 != 0;
}

bool InList(uint16_t tag, std::initializer_list<uint16_t> tags)
{
    for (uint16_t t : tags)
        if (t == tag)
            return true;
    return false;
}

// The layout of tag 275 (and of tag 276 in newer files).
const SwapLayout* Tag275Layout(uint16_t cmper, int16_t incident)
{
    return incident == 0 && cmper <= 8 ? &kSwapLayoutL8 : &kSwapLayoutOtherBytes;
}

const SwapLayout* OtherTableLayout(uint16_t tag, uint16_t cmper, int16_t i, uint32_t v, uint32_t a)
{
    if (InList(tag, {131, 139, 205, 225, 246, 249, 254, 257, 271, 285, 294, 302, 303, 308, 318}))
        return &kSwapLayoutOtherText;
    if (InList(tag, {137, 283, 286, 295, 319}))
        return i == 0 ? &kSwapLayoutWW8 : &kSwapLayoutOtherBytes;
    if (InList(tag, {138, 284, 293, 317}))
        return &kSwapLayoutWWWWL;
    if (InList(tag, {145, 153, 266}))
        return &kSwapLayoutWWWLW;
    if (InList(tag, {161, 213, 215, 264, 265, 315}))
        return &kSwapLayoutLLL;
    if (InList(tag, {118, 146, 240}))
        return &kSwapLayoutLLWW;
    switch (tag) {
    case 71:
        return i == 0 ? &kSwapLayoutSixWords : &kSwapLayoutOtherText;
    case 91:
    case 187:
        return i == 0 ? &kSwapLayoutLLWW : &kSwapLayoutSixWords;
    case 122:
        return &kSwapLayoutLWWWW;
    case 123:
        return i < 4 ? &kSwapLayoutOtherText : &kSwapLayoutSixWords;
    case 144:
        if (v < kVersionTag144Words)
            return &kSwapLayoutOtherText;
        return i == 0 ? &kSwapLayoutSixWords : &kSwapLayoutOtherText;
    case 148:
        return i % 5 == 0 ? &kSwapLayoutSixWords : &kSwapLayoutOtherText;
    case 149:
        if (i >= 1 && i <= 4)
            return &kSwapLayoutOtherText;
        if (i > 4)
            return a >= kApplicationTag149Bytes ? &kSwapLayoutOtherBytes : &kSwapLayoutOtherText;
        return &kSwapLayoutSixWords;
    case 151:
        return i > 6 ? &kSwapLayoutOtherText : &kSwapLayoutSixWords;
    case 159:
    case 184:
        if (v < kVersionTag159Long)
            return &kSwapLayoutSixWords;
        if (IsOdd(i) && v >= kVersionTag159OddWLWL)
            return &kSwapLayoutWLWL;
        return &kSwapLayoutWWWWL;
    case 164:
        if (v < kVersionTag164Fields)
            return &kSwapLayoutSixWords;
        if (v >= kVersionTag164Special)
            return &kSwapLayoutSpecial;
        if (i == 1)
            return &kSwapLayoutWWWWW2;
        if (i >= 2 && i <= 4)
            return &kSwapLayoutOtherText;
        if (i == 5)
            return &kSwapLayout10W;
        return &kSwapLayoutSixWords;
    case 186:
        return v <= kVersionTag186Text ? &kSwapLayoutExchangedWords : &kSwapLayoutOtherText;
    case 189:
        return v < kVersionTag189Words ? &kSwapLayoutWLLW : &kSwapLayoutSixWords;
    case 219:
        return cmper >= 3 && cmper <= 6 ? &kSwapLayoutOtherText : &kSwapLayoutSixWords;
    case 231:
        if (v < kVersionTag231Longs)
            return &kSwapLayoutSixWords;
        if (i == 3)
            return &kSwapLayoutLLWW;
        if (i == 4 || i == 5)
            return &kSwapLayoutLLL;
        return &kSwapLayoutSixWords;
    case 232: {
        if (v < kVersionTag231Longs)
            return i >= 4 ? &kSwapLayoutOtherText : &kSwapLayoutSixWords;
        const int16_t firstText = v < kVersionTag232LongerText ? 7 : 8;
        if (i == 3)
            return &kSwapLayoutLLWW;
        if (i == 4 || i == 5)
            return &kSwapLayoutLLL;
        if (i >= firstText)
            return &kSwapLayoutOtherText;
        return &kSwapLayoutSixWords;
    }
    case 233:
        return IsOdd(i) ? &kSwapLayoutWLWL : &kSwapLayoutSixWords;
    case 235:
    case 241: {
        const int16_t lastWords = v < kVersionTag235Names ? 0 : 2;
        return i > lastWords ? &kSwapLayoutOtherText : &kSwapLayoutSixWords;
    }
    case 275:
        return Tag275Layout(cmper, i);
    case 276:
        return v < kVersionTag276Longs ? &kSwapLayoutSixWords : Tag275Layout(cmper, i);
    case 277:
    case 278:
        if (i == 0)
            return &kSwapLayoutLLL;
        return i == 1 ? &kSwapLayoutLL22 : &kSwapLayoutOtherText;
    case 314:
        return i == 0 ? &kSwapLayoutSixWords : &kSwapLayoutOtherText;
    default:
        return &kSwapLayoutSixWords;
    }
}

const SwapLayout* DetailTableLayout(uint16_t tag, int16_t i, uint32_t v)
{
    if ((tag & 0x8000) != 0)
        return &kSwapLayoutLWWW;
    if ((tag >= 1010 && tag <= 1018) || tag == 1045 || tag == 1054 || (tag >= 1091 && tag <= 1099))
        return &kSwapLayoutLWWW;
    switch (tag) {
    case 1020:
        return &kSwapLayoutWLWW;
    case 1034:
    case 1035:
        return &kSwapLayoutW8;
    case 1046:
    case 1061:
        return v >= kVersionDetailBytes ? &kSwapLayoutDetailBytes : &kSwapLayoutFiveWords;
    case 1100:
        if (i == 0 || i == 3)
            return &kSwapLayoutLWWW;
        return i == 1 || i == 2 ? &kSwapLayoutLLW : &kSwapLayoutFiveWords;
    case 1101:
        return &kSwapLayoutLWL;
    case 1104:
        return v >= kVersionTag1104Longs && i % 3 == 2 ? &kSwapLayoutLWWW : &kSwapLayoutFiveWords;
    default:
        return &kSwapLayoutFiveWords;
    }
}

}  // namespace

const SwapLayout* GetOtherSwapLayout(uint16_t tag, uint16_t cmper, int16_t incident, int32_t fileVersion,
                                     int32_t applicationVersion)
{
    if (const OthersMgr* others = GetDatabaseClassMgr(tag)->AsOthersMgr()) {
        if (const SwapLayout* own = others->GetSwapLayout(cmper, incident, fileVersion, applicationVersion))
            return own;
    }
    return OtherTableLayout(tag, cmper, incident, uint32_t(fileVersion), uint32_t(applicationVersion));
}

const SwapLayout* GetDetailSwapLayout(uint16_t tag, int16_t incident, int32_t fileVersion,
                                      int32_t applicationVersion)
{
    if (const DetailsMgr* details = GetDatabaseClassMgr(tag)->AsDetailsMgr()) {
        if (const SwapLayout* own = details->GetSwapLayout(incident, fileVersion, applicationVersion))
            return own;
    }
    return DetailTableLayout(tag, incident, uint32_t(fileVersion));
}

bool SwapOtherPayload(const SwapLayout* layout, uint8_t* payload, uint8_t* mask)
{
    return WalkSwapLayout(layout, payload, mask, kOtherRecordSize, true);
}

void SwapDetailPayload(const SwapLayout* layout, uint8_t* payload, uint8_t* mask)
{
    WalkSwapLayout(layout, payload, mask, kDetailRecordSize, false);
}
