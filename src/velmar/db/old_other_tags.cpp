#include "velmar/db/old_other_tags.h"

#include <cstring>

#include "velmar/util/platform_services.h"
#include "velmar/util/stvlist.h"

namespace {

constexpr int32_t kOldOtherTagCount = 321;

// The codes of tags 1 to 321 in tag order, two characters each, the first
// character in the code's high byte. Tag 221's code is 0x534D.
constexpr char kCodesInTagOrder[] =
    "_g_F_e_f_v_m_p_1_2_3_4_5_d_R"  // 1-14
    "0102030405060708091011121314151617181920"  // 15-34
    "2122232425262728293031323334353637383940"  // 35-54
    "4142434445464748495051525354555657585960"  // 55-74
    "6162636465666768697071727374757677787980"  // 75-94
    "81828384858687888990919293949596979899"  // 95-113
    "AnApOnOpABAHAMIXBCBK"  // 114-123
    "CPIVIKCECSsumsDLDSFY"  // 124-133
    "DAXLXSFaFdFpFBFIMPFi"  // 134-143
    "FNFAFRFMfgfIfdftFsfS"  // 144-153
    "TnTpGUHEknIuKFKMKALA"  // 154-163
    "MN&a&c&f&d&k&r&h&s&t"  // 164-173
    "&uXIMSDYMensNYNSNyTX"  // 174-183
    "IUOCocPSpgPMpdPdPDfi"  // 184-193
    "pTrMrArTrorlrOrLrEBR"  // 194-203
    "ESETEEDIrIBIEILIRIsb"  // 204-213
    "SDsLsgSxMxSpbrSMlsSS"  // 214-223
    "SPDcdcioDCIOPLISSYSy"  // 224-233
    "sxDOPTTLTUTDACDTDeRU"  // 234-243
    "RSRxRTVSEBENFSGPGSHS"  // 244-253
    "HTHeIAINIPKLMIMnPOPP"  // 254-263
    "SBSLTMTOaXcXeXinoXsX"  // 264-273
    "VIAUVPAiVibnPAKSpDPR"  // 274-283
    "MdMpMa_MPGVDMsMvMkad"  // 284-293
    "apaa_a_WWSAPMLMCmnCL"  // 294-303
    "CpCoCscoSlspsossSoDi"  // 304-313
    "PrvVbVxdxpxa_xDP"  // 314-321
;
static_assert(sizeof(kCodesInTagOrder) == 2 * kOldOtherTagCount + 1);

struct OldOtherTagRow {
    int16_t code;
    int16_t tag;
};

// Both working copies compare their values as signed 16-bit numbers.
int CompareOtherRowCodes(const void* a, const void* b)
{
    return int(static_cast<const OldOtherTagRow*>(a)->code) - int(static_cast<const OldOtherTagRow*>(b)->code);
}

int CompareOtherRowTags(const void* a, const void* b)
{
    return int(static_cast<const OldOtherTagRow*>(a)->tag) - int(static_cast<const OldOtherTagRow*>(b)->tag);
}

int CompareCodeWithOtherRow(const void* key, const void* item, void*)
{
    return int(*static_cast<const int16_t*>(key)) - int(static_cast<const OldOtherTagRow*>(item)->code);
}

// The two working copies, one sorted by code and one by tag. They are made on
// the first lookup and kept for the run; only the UI thread looks tags up, so
// a plain flag guards the one-time sort.
OldOtherTagRow rowsByCode[kOldOtherTagCount];
OldOtherTagRow rowsByTag[kOldOtherTagCount];
bool rowsSorted = false;

void SortRowsOnce()
{
    if (rowsSorted)
        return;
    for (int32_t i = 0; i < kOldOtherTagCount; ++i) {
        const uint8_t high = uint8_t(kCodesInTagOrder[2 * i]);
        const uint8_t low = uint8_t(kCodesInTagOrder[2 * i + 1]);
        rowsByTag[i] = {int16_t((high << 8) | low), int16_t(i + 1)};
    }
    std::memcpy(rowsByCode, rowsByTag, sizeof(rowsByCode));
    SortIfUnsorted(rowsByCode, kOldOtherTagCount, int(sizeof(OldOtherTagRow)), CompareOtherRowCodes);
    SortIfUnsorted(rowsByTag, kOldOtherTagCount, int(sizeof(OldOtherTagRow)), CompareOtherRowTags);
    rowsSorted = true;
}

int32_t SearchCode(int16_t code, bool* found)
{
    SortRowsOnce();
    return BinarySearch(&code, rowsByCode, kOldOtherTagCount, int32_t(sizeof(OldOtherTagRow)), CompareCodeWithOtherRow,
                        found, nullptr);
}

}  // namespace

uint16_t OldOtherTagToNew(int16_t code, int /*flag*/)
{
    bool found = false;
    const int32_t at = SearchCode(code, &found);
    return found ? uint16_t(rowsByCode[at].tag) : 0;
}

int16_t NewOtherTagToOld(uint16_t tag)
{
    SortRowsOnce();
    if (tag < 1 || tag > kOldOtherTagCount)
        return 0;
    return rowsByTag[tag - 1].code;
}

int16_t OldOtherTagAtSortedIndex(int32_t index)
{
    SortRowsOnce();
    if (index < 0 || index >= kOldOtherTagCount)
        return 0;
    return rowsByCode[index].code;
}

int32_t FindOldOtherTagIndex(int16_t code)
{
    bool found = false;
    return SearchCode(code, &found);
}

int32_t CountOldOtherTags()
{
    return kOldOtherTagCount;
}
