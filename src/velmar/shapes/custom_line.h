// Custom lines: document-wide line styles that glissandi, tablature slides,
// curved bends and custom-line smart shapes refer to by id. A line says how
// it is drawn (solid, dashed or a repeated character), what its ends look
// like, which texts go at its start, continuations, end and middle, and how
// the line keeps clear of them. Stored as other record 222 (cmper = line id)
// over consecutive 12-byte incidents; the texts are raw texts of the
// smart-shape kind.
#pragma once

#include <cstdint>

constexpr uint16_t kCustomLineTag = 222;
constexpr int16_t kCustomLineSolid = 0;
constexpr int16_t kCustomLineDashed = 1;
constexpr int16_t kCustomLineCharacter = 2;
constexpr int16_t kCustomLineDefaultWidth = 118;  // 1/64 VVPU
constexpr int16_t kCustomLineTextKinds = 5;
// Bits of the flag word.
constexpr int16_t kCustomLineLevel = 0x0001;  // shapes made with it are level
constexpr int16_t kCustomLineAfterStartText = 0x0002;
constexpr int16_t kCustomLineBeforeEndText = 0x0004;
constexpr int16_t kCustomLineAfterContText = 0x0008;
// End-point styles.
enum : uint16_t {
    kCustomLineEndNone = 0,
    kCustomLineEndPresetArrow = 1,
    kCustomLineEndShapeArrow = 2,
    kCustomLineEndHook = 3,
};

struct DashedLineInfo {
    int16_t width = 0;
    int16_t dashLength = 0;
    int16_t dashGap = 0;
};

struct CharacterLineInfo {
    int16_t character = 0;
    int16_t fontId = 0;
    int16_t fontSize = 0;
    int16_t fontEffects = 0;
    int32_t baselineAdjust = 0;
};

struct TextOffset {
    int32_t horizontal = 0;
    int32_t vertical = 0;
};

#pragma pack(push, 2)
struct CustomLineData {
    int16_t lineType = kCustomLineSolid;
    int16_t lineTypeInfo = kCustomLineDefaultWidth;
    int16_t fontIDLength = 0;
    int16_t fontSizeSpace = 0;
    int16_t efx = 0;
    int16_t baselineAdjustHi = 0;  // note: high word first
    int16_t baselineAdjustLo = 0;
    int16_t endPointStyleStart = 0;
    int16_t endPointStyleEnd = 0;
    int16_t startArrowDataLo = 0;  // the arrow data: low word first
    int16_t startArrowDataHi = 0;
    int16_t endArrowDataLo = 0;
    int16_t endArrowDataHi = 0;
    int16_t flag = 0;
    int16_t leftStartTextID = 0;
    int16_t leftContTextID = 0;
    int16_t rightEndTextID = 0;
    int16_t centerFullTextID = 0;
    int16_t centerAbbrTextID = 0;
    int16_t leftStartTextHoriz = 0;
    int16_t leftStartTextVert = 0;
    int16_t leftContTextHoriz = 0;
    int16_t leftContTextVert = 0;
    int16_t rightEndTextHoriz = 0;
    int16_t rightEndTextVert = 0;
    int16_t centerFullTextHoriz = 0;
    int16_t centerFullTextVert = 0;
    int16_t centerAbbrTextHoriz = 0;
    int16_t centerAbbrTextVert = 0;
    int16_t lineAdjustStartHoriz = 0;
    int16_t lineAdjustStartVert = 0;
    int16_t lineAdjustEndHoriz = 0;
    int16_t lineAdjustEndVert = 0;
    int16_t lineAdjustContinueHoriz = 0;
};
#pragma pack(pop)
static_assert(sizeof(CustomLineData) == 68);

class CustomLine : public CustomLineData {
public:
    // The default line: solid, 118/64 VVPU wide.
    CustomLine() = default;
    // Every word zero, then Load.
    explicit CustomLine(uint16_t id);

    // True when anything was read.
    bool Load(uint16_t id);
    void Save(uint16_t id) const;
    // Same form and texts that read the same; the text ids are not compared.
    bool Equals(const CustomLine& other) const;
    // Every word byte-swapped (32-bit pairs keep their word order).
    void SwapBytes();

    void SetSolid(int16_t width);
    int16_t GetSolidWidth() const { return lineTypeInfo; }
    void SetDashed(const DashedLineInfo& info);
    DashedLineInfo GetDashed() const;
    void SetCharacter(const CharacterLineInfo& info);
    CharacterLineInfo GetCharacter() const;

    void SetEndPointStyle(bool start, uint16_t style);
    uint16_t GetEndPointStyle(bool start) const { return uint16_t(start ? endPointStyleStart : endPointStyleEnd); }
    // The 32-bit data of an end (arrowhead number, shape number, hook length).
    int32_t GetEndPointData(bool start) const;
    void SetEndPointData(bool start, int32_t data);
    // The shape number of an end drawn from a shape definition, else 0.
    uint16_t GetArrowheadShape(bool start) const;

    // Text ids and offsets by kind 0-4 (start, continuation, end, middle,
    // short middle); any other kind means kind 0.
    uint16_t GetTextRef(int32_t kind) const;
    void SetTextRef(int32_t kind, uint16_t id);
    TextOffset GetTextOffset(int32_t kind) const;
    void SetTextOffset(int32_t kind, const TextOffset& offset);
};

// A free line id, 0 when none.
uint16_t NewCustomLineID();
// The next id after *id (0: the first) with a line; written back.
bool FindCustomLine(uint16_t* id);
bool CustomLineExists(uint16_t id);
// Deletes the line with its texts (shapes using it are left alone).
void DeleteCustomLine(uint16_t id);
// Copies the line with copies of its texts under `destination` (0: a new
// id); false when the source is missing. The destination is written back.
bool CopyCustomLine(uint16_t source, uint16_t* destination);
// Exchanges two lines' ids, the shapes that use them following.
void SwapCustomLines(uint16_t a, uint16_t b);
// Every smart shape using line style `from` uses `to` instead.
void ReplaceSmartShapeLineStyle(uint16_t from, uint16_t to);
