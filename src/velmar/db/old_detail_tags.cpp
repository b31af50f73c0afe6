#include "velmar/db/old_detail_tags.h"

#include <cstring>

#include "velmar/db/record_keys.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/stvlist.h"

namespace {

constexpr int32_t kOldDetailTagCount = 110;

struct OldDetailTagRow {
    int16_t code;  // two characters, the first in the high byte
    int16_t tag;
};

// The rows in tag order, closed by a row of zeros that stays last in every
// sorted form.
constexpr OldDetailTagRow kRowsInTagOrder[kOldDetailTagCount + 1] = {
    {0x5F4D, 1001}, {0x5F31, 1002}, {0x5F32, 1003}, {0x5F33, 1004}, {0x5F34, 1005},  // _M _1 _2 _3 _4
    {0x5F35, 1006}, {0x4168, 1007}, {0x4153, 1008}, {0x494D, 1009}, {0x434C, 1010},  // _5 Ah AS IM CL
    {0x5841, 1011}, {0x5842, 1012}, {0x474C, 1013}, {0x4263, 1014}, {0x4273, 1015},  // XA XB GL Bc Bs
    {0x4276, 1016}, {0x5441, 1017}, {0x5442, 1018}, {0x4241, 1019}, {0x424D, 1020},  // Bv TA TB BA BM
    {0x4445, 1021}, {0x5545, 1022}, {0x5374, 1023}, {0x7562, 1024}, {0x424C, 1025},  // DE UE St ub BL
    {0x4248, 1026}, {0x624C, 1027}, {0x6248, 1028}, {0x6273, 1029}, {0x4378, 1030},  // BH bL bH bs Cx
    {0x4368, 1031}, {0x436E, 1032}, {0x4370, 1033}, {0x4754, 1034}, {0x6774, 1035},  // Ch Cn Cp GT gt
    {0x4344, 1036}, {0x646F, 1037}, {0x4446, 1038}, {0x444E, 1039}, {0x4C50, 1040},  // CD do DF DN LP
    {0x464C, 1041}, {0x464F, 1042}, {0x6662, 1043}, {0x4746, 1044}, {0x4848, 1045},  // FL FO fb GF HH
    {0x4B53, 1046}, {0x6843, 1047}, {0x6368, 1048}, {0x7365, 1049}, {0x7665, 1050},  // KS hC ch se ve
    {0x4C45, 1051}, {0x4D4D, 1052}, {0x6D67, 1053}, {0x4D45, 1054}, {0x4D49, 1055},  // LE MM mg ME MI
    {0x6D74, 1056}, {0x4E47, 1057}, {0x636E, 1058}, {0x4544, 1059}, {0x6163, 1060},  // mt NG cn ED ac
    {0x7342, 1061}, {0x4849, 1062}, {0x4859, 1063}, {0x4578, 1064}, {0x4C78, 1065},  // sB HI HY Ex Lx
    {0x5354, 1066}, {0x736C, 1067}, {0x5355, 1068}, {0x474E, 1069}, {0x5465, 1070},  // ST sl SU GN Te
    {0x5473, 1071}, {0x5450, 1072}, {0x4143, 1073}, {0x434E, 1074}, {0x444F, 1075},  // Ts TP AC CN DO
    {0x4C4C, 1076}, {0x4C44, 1077}, {0x4D54, 1078}, {0x4348, 1079}, {0x534C, 1080},  // LL LD MT CH SL
    {0x544E, 1081}, {0x6258, 1082}, {0x6458, 1083}, {0x2B46, 1084}, {0x2B50, 1085},  // TN bX dX +F +P
    {0x2B53, 1086}, {0x2B66, 1087}, {0x2B70, 1088}, {0x7465, 1089}, {0x7473, 1090},  // +S +f +p te ts
    {0x436C, 1091}, {0x5861, 1092}, {0x5862, 1093}, {0x476C, 1094}, {0x6263, 1095},  // Cl Xa Xb Gl bc
    {0x4253, 1096}, {0x6276, 1097}, {0x5461, 1098}, {0x5462, 1099}, {0x4163, 1100},  // BS bv Ta Tb Ac
    {0x4145, 1101}, {0x4154, 1102}, {0x6E63, 1103}, {0x4341, 1104}, {0x6E43, 1105},  // AE AT nc CA nC
    {0x6348, 1106}, {0x7345, 1107}, {0x7645, 1108}, {0x414C, 1109}, {0x4C53, 1110},  // cH sE vE AL LS
    {0, 0},
};
static_assert(kFirstDetailTag + kOldDetailTagCount - 1 == kLastDetailTag);

// Both orders compare the values as signed 16-bit numbers.
int CompareRowCodes(const void* a, const void* b)
{
    return int(static_cast<const OldDetailTagRow*>(a)->code) - int(static_cast<const OldDetailTagRow*>(b)->code);
}

int CompareRowTags(const void* a, const void* b)
{
    return int(static_cast<const OldDetailTagRow*>(a)->tag) - int(static_cast<const OldDetailTagRow*>(b)->tag);
}

int CompareCodeWithRow(const void* key, const void* item, void*)
{
    return int(*static_cast<const int16_t*>(key)) - int(static_cast<const OldDetailTagRow*>(item)->code);
}

// The two working forms, made on first use and kept for the run: one sorted
// by code, one by tag. The closing row is not sorted and stays last.
struct OldDetailTagTables {
    OldDetailTagRow byCode[kOldDetailTagCount + 1];
    OldDetailTagRow byTag[kOldDetailTagCount + 1];

    OldDetailTagTables()
    {
        std::memcpy(byCode, kRowsInTagOrder, sizeof(byCode));
        std::memcpy(byTag, kRowsInTagOrder, sizeof(byTag));
        SortIfUnsorted(byCode, kOldDetailTagCount, int(sizeof(OldDetailTagRow)), CompareRowCodes);
        SortIfUnsorted(byTag, kOldDetailTagCount, int(sizeof(OldDetailTagRow)), CompareRowTags);
    }
};

const OldDetailTagTables& Tables()
{
    static const OldDetailTagTables tables;
    return tables;
}

}  // namespace

uint16_t OldDetailTagToNew(int16_t code, int /*flag*/)
{
    const OldDetailTagTables& tables = Tables();
    if (code < 0)
        return uint16_t(code);
    bool found = false;
    const int32_t at = BinarySearch(&code, tables.byCode, kOldDetailTagCount, int32_t(sizeof(OldDetailTagRow)),
                                    CompareCodeWithRow, &found, nullptr);
    return found ? uint16_t(tables.byCode[at].tag) : 0;
}

int16_t NewDetailTagToOld(uint16_t tag)
{
    const OldDetailTagTables& tables = Tables();
    if (tag < kFirstDetailTag || tag > kLastDetailTag)
        return 0;
    return tables.byTag[tag - kFirstDetailTag].code;
}

int16_t GetOldDetailTagAt(int32_t row)
{
    const OldDetailTagTables& tables = Tables();
    if (row < 0 || row >= kOldDetailTagCount)
        return 0;
    return tables.byCode[row].code;
}

int32_t CountOldDetailTags()
{
    Tables();
    return kOldDetailTagCount;
}
