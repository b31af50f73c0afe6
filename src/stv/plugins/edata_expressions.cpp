// Expressions assigned to measures, the text and shape expression
// definitions and the marking categories, in the plug-in layouts.
#include <algorithm>
#include <cstring>
#include <string>

#include "stv/plugins/record_converter_kinds.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/entry/separates.h"
#include "velmar/entry/tgraf.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/text_block.h"

namespace edata_expressions {

// Versions from 0x0E000000 on exchange the 24-byte record itself. Those from 0x0D000000 up to that
// use the 12-byte layout with the staff in a word of its own, and earlier ones the 12-byte layout
// with staff and flags in one word.
constexpr uint32_t kAssignNewestVersion = 0x0E000000;
constexpr uint32_t kAssignStaffWordVersion = 0x0D000000;
constexpr uint32_t kAssignBytes = 24;
constexpr uint32_t kAssignOlderBytes = 12;
// The older layouts mark an assignment as one of the measure's own; a save
// reads the bit back, with the one asking for the older per-staff
// placements to go.
constexpr uint16_t kOlderMeasureAssignBit = 0x1000;
constexpr uint16_t kOlderPlacementsBit = 0x0800;
// Below 0x0D000000 the staff travels in the flag word.
constexpr uint16_t kOldestStaffMask = 0x03FF;
constexpr uint16_t kOldestFlagMask = 0xFC00;
static_assert(sizeof(MEASEXPRASSIGN) == kAssignBytes);

int16_t Measure(const uint8_t* key)
{
    return LayoutSignedWord(key, 0);
}

int16_t Index(const uint8_t* key)
{
    return LayoutSignedWord(key, 2);
}

uint32_t AssignBytes(uint32_t version)
{
    return version < kAssignNewestVersion ? kAssignOlderBytes : kAssignBytes;
}

// Slots count from 1, so this is the top of staff list 0. It replaces a staff of 0 in the older
// layouts.
int16_t FirstStaffOfScore()
{
    return GetInstFromSlot(0, 1);
}

int32_t StoredWidth(int16_t measure)
{
    MSPEC spec;
    spec.Load(measure);
    return spec.record.measpace;
}

// Loads the assignment named by the key's measure and index and shapes it for the version. The
// image is delivered even when no record was found, so the buffer can change although the answer
// is false. A null buffer asks for the size alone and gets true without a search for the record.
bool LoadAssign(const uint8_t* key, void* buffer, uint32_t* size, uint32_t version)
{
    // Every layout reports the size of the whole record.
    const uint32_t bytes = AssignBytes(version);
    if (!buffer) {
        *size = kAssignBytes;
        return true;
    }
    MEASEXPRASSIGN assign;
    const bool found = assign.Load(Measure(key), Index(key));
    uint8_t image[kAssignBytes] = {};
    if (bytes == kAssignBytes) {
        std::memcpy(image, &assign, kAssignBytes);
    } else {
        int32_t position = assign.horzVvpuOff;
        if (assign.LoadDefinition())
            position = assign.GetMeasurePos() + MeasPosToVdu(StoredWidth(Measure(key)), assign.horzVvpuOff,
                                                             assign.staffAssign, Measure(key), 0, 0);
        uint16_t flag = assign.flag | kOlderMeasureAssignBit;
        SetLayoutWord(image, 0, uint16_t(assign.dynumber));
        SetLayoutWord(image, 2, uint16_t(position));
        SetLayoutWord(image, 4, uint16_t(assign.vertOff));
        SetLayoutWord(image, 6, 0);
        if (version < kAssignStaffWordVersion) {
            flag |= uint16_t(assign.staffAssign) & kOldestStaffMask;
            // The word at 8 is the caller's own in this layout.
            if (*size >= 10)
                SetLayoutWord(image, 8, LayoutWord(buffer, 8));
        } else {
            SetLayoutWord(image, 8, uint16_t(assign.staffAssign));
        }
        SetLayoutWord(image, 10, flag);
    }
    // The size still holds the caller's capacity here, which PutLayout needs, so the record's size
    // may replace it only afterwards.
    const bool whole = PutLayout(buffer, size, image, bytes);
    *size = kAssignBytes;
    return whole && found;
}

// The record from an older layout: the whole position goes to the VDU
// offset when the definition is there, else it is the graphic offset.
// An older plug-in that sets the placements bit asks for the measure's
// per-staff dynamic placements of the older files under its sub-key to go.
void DeleteOlderPlacements(int16_t measure, int16_t subKey)
{
    const int16_t slots = CountInstSlots(0);
    // Counted in 32 bits, so that a list of 32767 slots ends.
    for (int32_t slot = 1; slot <= slots; ++slot) {
        SEPARATES_DYNAMIC_Pre2k9 placements;
        const int16_t incident = placements.FindOrInitForStaff(uint16_t(measure), GetInstFromSlot(0, slot), subKey);
        if (incident >= 0)
            DeleteOtherRecord(kSeparatesDynamicPre2k9Tag, uint16_t(measure), incident);
    }
}

// Rebuilds a full record from the 12 bytes: definition number at 0, position at 2, vertical offset
// at 4, staff at 8, flags at 10. In the oldest layout a flag word of 0x9805 gives staff 5 and
// flags 0x9800; the two request bits then go and 0x8000 is stored. The word at 6 is no part of the
// record: SaveAssign reads it as the placements' sub-key.
MEASEXPRASSIGN AssignFromOlderLayout(const uint8_t* in, uint32_t version)
{
    uint16_t flag = LayoutWord(in, 10);
    int16_t staff = LayoutSignedWord(in, 8);
    if (version < kAssignStaffWordVersion) {
        staff = int16_t(flag & kOldestStaffMask);
        flag &= kOldestFlagMask;
    }
    MEASEXPRASSIGN assign;
    assign.dynumber = LayoutSignedWord(in, 0);
    assign.vertOff = LayoutSignedWord(in, 4);
    assign.staffAssign = staff == 0 ? FirstStaffOfScore() : staff;
    // Both bits only speak between the plug-in and this conversion, so they must not reach the
    // stored record.
    assign.flag = flag & uint16_t(~(kOlderPlacementsBit | kOlderMeasureAssignBit));
    const int16_t position = LayoutSignedWord(in, 2);
    // LoadDefinition is given no arguments and has the assignment's own fields to go by, so the
    // number and flags must be set before this call.
    if (assign.LoadDefinition()) {
        assign.horzVduOffLo = uint16_t(position);
        // The 32-bit offset is kept in two halves, so the high one has to repeat the sign: -5
        // becomes low 0xFFFB and high -1, where a high half of 0 would make it 65531.
        assign.horzVduOffHi = position < 0 ? int16_t(-1) : int16_t(0);
    } else {
        assign.horzVvpuOff = position;
    }
    return assign;
}

// A null buffer stores nothing and answers true, while a short one is refused before anything is
// read. Older placements are removed before the new assignment is saved.
bool SaveAssign(const uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    if (!buffer)
        return true;
    const uint32_t bytes = AssignBytes(version);
    if (size < bytes)
        return false;
    MEASEXPRASSIGN assign;
    if (bytes == kAssignBytes) {
        std::memcpy(&assign, buffer, kAssignBytes);
    } else {
        assign = AssignFromOlderLayout(static_cast<const uint8_t*>(buffer), version);
        if (LayoutWord(buffer, 10) & kOlderPlacementsBit)
            DeleteOlderPlacements(Measure(key), LayoutSignedWord(buffer, 6));
    }
    // The measure's flag tells the drawing that it has expressions.
    if (assign.Save(Measure(key), Index(key)) >= 0)
        UpdateMeasureExprFlag(Measure(key));
    return true;
}

// Accepts only an index of 0 or less, and no measure of 0 or 0xFFFF. A negative index is replaced
// in the key by the measure's assignment count: with three stored, at 0 to 2, the new one goes to
// 3, and the caller learns its place from the key.
bool CreateAssign(uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    const int16_t measure = Measure(key);
    const int16_t index = Index(key);
    if (index > 0 || measure == 0 || uint16_t(measure) == 0xFFFF)
        return false;
    // Tested before the key changes, so that a create refused for a short buffer leaves the
    // caller's key as it was.
    if (buffer && size < AssignBytes(version))
        return false;
    if (index < 0)
        SetLayoutWord(key, 2, uint16_t(CountMeasExprAssigns(measure)));
    return SaveAssign(key, buffer, size, version);
}

bool DeleteAssign(const uint8_t* key, uint32_t)
{
    return DeleteMeasExprAssignAndUpdate(Measure(key), Index(key));
}

// The search works on copies of both numbers, as a step may end in another measure. The key is
// written only on a hit, so at the end it still names the assignment the step started from.
bool StepAssign(uint8_t* key, uint32_t, bool forward)
{
    int16_t measure = Measure(key);
    int16_t index = Index(key);
    if (!(forward ? FindMeasExprAssign(measure, index) : FindPrevMeasExprAssign(measure, index)))
        return false;
    SetLayoutWord(key, 0, uint16_t(measure));
    SetLayoutWord(key, 2, uint16_t(index));
    return true;
}


// ---- Expressions attached to entries ---------------------------------------------------------

// Older plug-ins attach an expression to an entry; the host places it in
// the entry's measure instead, at the entry's position.
constexpr uint32_t kEntryExpressionBytes = 10;
constexpr int16_t kLayers = 4;

// Turns an entry attachment into a measure assignment. The buffer holds the definition number at
// 0, the offsets at 2 and 4, and at 6 a word tested only for zero: zero marks a shape expression,
// any other value sets the low flag bit and playback kind 2. The assignment is added to the
// measure LocateEntry finds; the key is not changed and still holds the entry number.
bool CreateEntryExpression(uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    if (version >= kAssignNewestVersion || !LayoutReadable(buffer, size, kEntryExpressionBytes))
        return false;
    EntryPlace place;
    if (!LocateEntry(int32_t(LayoutLong(key, 0)), place))
        return false;
    const int16_t current = LayoutSignedWord(buffer, 6);
    MEASEXPRASSIGN assign;
    assign.dynumber = LayoutSignedWord(buffer, 0);
    assign.horzVvpuOff = LayoutSignedWord(buffer, 2);
    assign.vertOff = LayoutSignedWord(buffer, 4);
    uint16_t flag = current == 0 ? kExprAssignShape : 0;
    flag = uint16_t(flag & ~0x0070u);
    flag = uint16_t((flag & ~0x0001u) | (current != 0 ? 0x0001u : 0u));
    assign.flag = flag;
    assign.SetPlaybackKind(current != 0 ? 2 : 0);
    // The offset stays the caller's, counted from the entry.
    if (assign.LoadDefinition())
        assign.SetMeasurePos(place.elapsed);
    assign.staffAssign = place.staff > 0 ? place.staff : FirstStaffOfScore();
    return assign.SaveNew(place.measure) >= 0;
}

// ---- Text and shape expression definitions ---------------------------------------------------

constexpr uint32_t kDefinitionNewestVersion = 0x09000000;
constexpr uint32_t kDefinitionWordsVersion = 0x0E000000;
constexpr uint32_t kDefinitionBytes = 34;
constexpr uint32_t kOlderShapeBytes = 12;
// The description record of a text expression definition.
constexpr int16_t kDescriptionIncident = 3;
// Callers whose size is not the definition's get the in-memory form: four
// bytes of no field, then the record.
constexpr uint32_t kShapeObjectBytes = 38;
// The conversions below address ExprDefWords by byte offset and copy it whole, so its size must
// stay that of the layout.
static_assert(sizeof(ExprDefWords) == kDefinitionBytes);

uint16_t Number(const uint8_t* key)
{
    return LayoutWord(key, 0);
}

// The 34 bytes a plug-in sees: before 0x0E000000 the word at 26 carries
// the sum of the two vertical adjustments.
void DefinitionImage(const ExprDefWords& words, uint32_t version, uint8_t* image)
{
    std::memcpy(image, &words, kDefinitionBytes);
    if (version < kDefinitionWordsVersion)
        SetLayoutWord(image, 26, uint16_t(words.noteYadjustBaseline + words.noteYadjustEntry));
}

void DefinitionFromImage(const uint8_t* image, uint32_t version, ExprDefWords& words)
{
    std::memcpy(static_cast<void*>(&words), image, 30);
    words.noteYadjustBaseline = LayoutSignedWord(image, version < kDefinitionWordsVersion ? 26 : 30);
    words.noteYadjustEntry = LayoutSignedWord(image, 32);
}

// Copies a text after a head of `at` bytes into the caller's buffer, cut to
// its capacity and always terminated inside it; nothing when the head takes
// it all.
void PutTextAfterHead(void* buffer, uint32_t capacity, uint32_t at, const std::string& text)
{
    if (capacity <= at)
        return;
    auto* out = static_cast<char*>(buffer) + at;
    // The byte taken off is for the terminator, and the test above keeps the subtraction from
    // wrapping. With a capacity of 14, a head of 12 and the text "mf", one character fits and the
    // caller gets "m".
    const size_t length = std::min<size_t>(text.size(), capacity - at - 1);
    std::memcpy(out, text.data(), length);
    out[length] = 0;
}

// Older plug-ins read a text expression as its first font, its effects, the
// value and playback words and its text on one line.
constexpr uint32_t kOlderTextHeadBytes = 12;
constexpr size_t kOlderTextMaxBytes = 96;

// Each line break character becomes one space, so a CR LF pair leaves two. The cut comes last and
// counts bytes, not characters.
std::string OlderExpressionText(const TextExpression& expression)
{
    std::string text = GetTextBlockPlainText(expression.textOrShapeId);
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (text.size() > kOlderTextMaxBytes)
        text.resize(kOlderTextMaxBytes);
    return text;
}

// Reports the size of the whole text layout even when the buffer holds less: "mf" gives 12 + 2 + 1
// = 15. A missing definition reports 0 and leaves the buffer alone, and a null buffer gets the
// size only.
bool LoadOlderTextDefinition(uint16_t number, void* buffer, uint32_t* size)
{
    TextExpression expression;
    const bool found = expression.Load(number);
    // Taken before the size is overwritten, since the same variable brings the caller's capacity
    // in.
    const uint32_t capacity = *size;
    const std::string text = found ? OlderExpressionText(expression) : std::string();
    *size = found ? uint32_t(text.size()) + kOlderTextHeadBytes + 1 : 0;
    if (!found || !buffer)
        return found;
    TEXTSTYLE first;
    expression.text.GetStyleAt(0, &first);
    uint8_t head[kOlderTextHeadBytes] = {};
    // Font and size share a word, one byte each: font 3 at size 24 becomes 0x1803. Only the low
    // byte of either survives.
    SetLayoutWord(head, 0, uint16_t((first.font & 0xFF) | ((first.size & 0xFF) << 8)));
    SetLayoutWord(head, 2, first.efx);
    SetLayoutWord(head, 4, uint16_t(expression.value));
    SetLayoutWord(head, 6, uint16_t(expression.auxdata1));
    SetLayoutWord(head, 8, uint16_t(expression.playPass));
    SetLayoutWord(head, 10, expression.flag);
    // The head itself may be cut. A buffer of 12 bytes or fewer then gets neither text nor
    // terminator.
    std::memcpy(buffer, head, std::min(capacity, kOlderTextHeadBytes));
    PutTextAfterHead(buffer, capacity, kOlderTextHeadBytes, text);
    return true;
}

// An older plug-in's expression becomes a current one: its text rewritten
// as caret text in its font, the placement words kept from the definition
// stored so far. Records the conversion stores that the definition did not
// have before (its playback list, its enclosure) go again, and so does the
// text block the new text replaces.
bool SaveOlderTextDefinition(uint16_t number, const void* buffer, uint32_t size)
{
    // A null buffer is let through: the definition is then made from the older form's initial
    // values.
    if (buffer && size < kOlderTextHeadBytes)
        return false;
    TextExpressionPre2K4 older;
    older.id = number;
    if (buffer) {
        std::memcpy(static_cast<TextExprDefPre2K4Words*>(&older), buffer, kOlderTextHeadBytes);
        const char* text = static_cast<const char*>(buffer) + kOlderTextHeadBytes;
        // The room stops one byte short of older.text, so its last byte is never written, and the
        // search for the end stays inside both the caller's bytes and the array. A text without a
        // terminator is taken up to the room, and a size of exactly 12 gives an empty text.
        const size_t room = std::min<size_t>(size - kOlderTextHeadBytes, sizeof older.text - 1);
        const char* end = static_cast<const char*>(std::memchr(text, 0, room));
        std::memcpy(older.text, text, size_t((end ? end : text + room) - text));
    }
    if ((older.flag & kTextExprHasEnclosure) && !older.enclosure.Load(kTextExprEnclosureTag, number))
        older.enclosure.Init();
    // What is stored now must be read before the conversion and the save, which write under the
    // same number; afterwards nothing would show which records were there before.
    const TextExprDef stored(number);
    const bool hadPlayList = OtherRecordExists(kTextExprPlayListTag, number, 0);
    const bool hadEnclosure = Enclosure::Exists(kTextExprEnclosureTag, number);
    TextExpression expression;
    expression.FromPre2K4(older);
    auto* words = reinterpret_cast<uint8_t*>(static_cast<ExprDefWords*>(&expression));
    const auto* kept = reinterpret_cast<const uint8_t*>(static_cast<const ExprDefWords*>(&stored));
    // Bytes 0 to 11 come from the conversion, 12 to 25 and 28 to 33 from the stored definition,
    // and the word between them, at 26, is set on its own. Together they cover the 34 bytes.
    std::memcpy(words + 12, kept + 12, 14);
    std::memcpy(words + 28, kept + 28, 6);
    SetLayoutWord(words, 26, 7);
    expression.Save(number);
    // An id of 0 means there is no block, and an unchanged id is still in use by the new
    // definition, so neither may be deleted.
    if (stored.textOrShapeId != 0 && stored.textOrShapeId != expression.textOrShapeId &&
        TextExprDefExists(number))
        DeleteTextBlock(stored.textOrShapeId);
    if (!hadPlayList)
        DeleteOtherRecord(kTextExprPlayListTag, number, 0);
    if (!hadEnclosure)
        Enclosure::Delete(kTextExprEnclosureTag, number);
    return true;
}

// Delivers the 34-byte definition with its description behind it. The size counts both and the
// terminator, so a description of five bytes reports 34 + 5 + 1 = 40. The answer is true even when
// the text was cut, so a caller has to compare the reported size with its own to notice.
bool LoadTextDefinition(const uint8_t* key, void* buffer, uint32_t* size, uint32_t version)
{
    if (version < kDefinitionNewestVersion)
        return LoadOlderTextDefinition(Number(key), buffer, size);
    TextExpression expression;
    const bool found = expression.Load(Number(key));
    const std::string description = found ? std::string(expression.description) : std::string();
    const uint32_t capacity = *size;
    *size = found ? uint32_t(description.size()) + 35 : 0;
    if (!found || !buffer)
        return found;
    uint8_t image[kDefinitionBytes];
    DefinitionImage(expression, version, image);
    // PutLayoutCut takes its size by pointer, so it gets a copy and the capacity stays intact for
    // the text that follows.
    uint32_t head = capacity;
    PutLayoutCut(buffer, &head, image, kDefinitionBytes);
    PutTextAfterHead(buffer, capacity, kDefinitionBytes, description);
    return true;
}

bool SaveTextDefinition(const uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    if (version < kDefinitionNewestVersion)
        return SaveOlderTextDefinition(Number(key), buffer, size);
    // A null buffer passes: the definition is then saved with its initial values and a blank
    // description.
    if (buffer && size < kDefinitionBytes)
        return false;
    const uint16_t number = Number(key);
    TextExprDef definition;
    std::string description;
    if (buffer) {
        DefinitionFromImage(static_cast<const uint8_t*>(buffer), version, definition);
        const char* text = static_cast<const char*>(buffer) + kDefinitionBytes;
        // Exactly 34 bytes leave a room of 0 and so an empty description. Without a terminator the
        // text runs to the end of the buffer and no further.
        const size_t room = size - kDefinitionBytes;
        const char* end = static_cast<const char*>(std::memchr(text, 0, room));
        description.assign(text, end ? end : text + room);
    }
    definition.Save(number);
    if (!description.empty()) {
        SaveOtherString(kTextExprDefTag, number, kDescriptionIncident, description.c_str());
    } else {
        // A blank record is written over the description's incident, so that the text of an
        // earlier save does not stay there.
        const uint8_t empty[12] = {};
        SaveOtherRecord(kTextExprDefTag, number, kDescriptionIncident, empty);
    }
    return true;
}

// A number of 0xFFFF in the key asks for a new one, which goes back to the caller through the key;
// 0 from the allocator means failure. Any other number is saved as it stands. A positive second
// key word is refused.
bool CreateTextDefinition(uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    if (LayoutSignedWord(key, 2) > 0)
        return false;
    if (Number(key) == 0xFFFF) {
        const uint16_t number = NewTextExprDefID();
        if (number == 0)
            return false;
        SetLayoutWord(key, 0, number);
    }
    return SaveTextDefinition(key, buffer, size, version);
}

bool DeleteTextDefinition(const uint8_t* key, uint32_t)
{
    return DeleteTextExprDef(Number(key));
}

bool StepTextDefinition(uint8_t* key, uint32_t, bool forward)
{
    uint16_t number = Number(key);
    if (!(forward ? FindTextExprDefID(number) : FindPrevTextExprDefID(number)))
        return false;
    SetLayoutWord(key, 0, number);
    // The key names the definition as a whole, so whatever its second word held before the step is
    // cleared.
    SetLayoutWord(key, 2, 0);
    return true;
}

uint32_t ShapeDefinitionBytes(uint32_t version)
{
    return version < kDefinitionNewestVersion ? kOlderShapeBytes : kDefinitionBytes;
}

// Picks one of three forms: 12 bytes for versions below 0x09000000, the plain 34 bytes when the
// caller's size is exactly that, and the in-memory form otherwise. The size is thus a choice as
// well as a capacity: 34 puts the record at byte 0, 38 puts it at byte 4.
bool LoadShapeDefinition(const uint8_t* key, void* buffer, uint32_t* size, uint32_t version)
{
    const uint32_t bytes = ShapeDefinitionBytes(version);
    if (!buffer) {
        *size = bytes;
        return ShapeExprDefExists(Number(key));
    }
    ShapeExprDef definition;
    const bool found = definition.Load(Number(key));
    // Sized for the largest form and zeroed, so the unused word at 2 of the older layout and the
    // four leading bytes of the in-memory form go out as 0.
    uint8_t image[kShapeObjectBytes] = {};
    if (bytes == kOlderShapeBytes) {
        SetLayoutWord(image, 0, definition.textOrShapeId);
        SetLayoutWord(image, 4, uint16_t(definition.value));
        SetLayoutWord(image, 6, uint16_t(definition.auxdata1));
        SetLayoutWord(image, 8, uint16_t(definition.playPass));
        SetLayoutWord(image, 10, definition.flag);
        return PutLayout(buffer, size, image, bytes) && found;
    } else if (*size == kDefinitionBytes) {
        DefinitionImage(definition, version, image);
        return PutLayout(buffer, size, image, bytes) && found;
    } else {
        DefinitionImage(definition, version, image + 4);
        // A caller with 20 bytes gets the four leading bytes and 16 of the record, one with 100
        // gets 38. Either way the size reported is 34.
        uint32_t capacity = std::min(*size, kShapeObjectBytes);
        PutLayoutCut(buffer, &capacity, image, kShapeObjectBytes);
        *size = bytes;
    }
    return found;
}

bool SaveShapeDefinition(const uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    const uint32_t bytes = ShapeDefinitionBytes(version);
    if (!LayoutReadable(buffer, size, bytes))
        return false;
    const uint16_t number = Number(key);
    const auto* in = static_cast<const uint8_t*>(buffer);
    ShapeExprDef definition;
    if (bytes == kDefinitionBytes) {
        DefinitionFromImage(in, version, definition);
    } else {
        ShapeExprDef stored;
        // The older layout has nothing for bytes 12 to 33, so those 22 bytes are kept from the
        // definition stored so far, which must be loaded before the save replaces it.
        stored.Load(number);
        const int16_t old[6] = {LayoutSignedWord(in, 0), 0, LayoutSignedWord(in, 4), LayoutSignedWord(in, 6),
                                LayoutSignedWord(in, 8), LayoutSignedWord(in, 10)};
        definition.FromPre2K4(old);
        std::memcpy(reinterpret_cast<uint8_t*>(static_cast<ExprDefWords*>(&definition)) + 12,
                    reinterpret_cast<const uint8_t*>(static_cast<const ExprDefWords*>(&stored)) + 12,
                    kDefinitionBytes - 12);
    }
    definition.Save(number);
    return true;
}

bool CreateShapeDefinition(uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    if (LayoutSignedWord(key, 2) > 0)
        return false;
    if (Number(key) == 0xFFFF) {
        const uint16_t number = NewShapeExprDefID();
        if (number == 0)
            return false;
        SetLayoutWord(key, 0, number);
    }
    return SaveShapeDefinition(key, buffer, size, version);
}

bool DeleteShapeDefinition(const uint8_t* key, uint32_t)
{
    if (!ShapeExprDefExists(Number(key)))
        return false;
    // The range takes in each incident from 0 to the largest signed 16-bit number, so the records
    // behind the first go too.
    return DeleteOtherRecords(kShapeExprDefTag, Number(key), 0, 0x7FFF);
}

bool StepShapeDefinition(uint8_t* key, uint32_t, bool forward)
{
    uint16_t number = Number(key);
    if (!(forward ? FindShapeExprDefID(number) : FindPrevShapeExprDefID(number)))
        return false;
    SetLayoutWord(key, 0, number);
    SetLayoutWord(key, 2, 0);
    return true;
}

// The tag with the count 3 steps in the 34-byte layout.
constexpr uint32_t kCountedShapeStepVersion = 0x09000000;

// ---- Marking categories -------------------------------------------------------------------------

constexpr uint32_t kCategoryBytes = 104;
constexpr size_t kCategoryNameBytes = 64;
// The id takes 2 bytes and the name 64, so the words start at 66 and sixteen of them end at 98.
// Bytes 98 to 101 are neither filled by a load nor read by a save; the flags are the last word, at
// 102.
constexpr size_t kCategoryWordsAt = 66;
constexpr size_t kCategoryWords = 16;
constexpr size_t kCategoryFlagsAt = 102;

bool LoadCategory(const uint8_t* key, void* buffer, uint32_t* size, uint32_t)
{
    const int16_t number = int16_t(Number(key));
    if (!buffer) {
        *size = kCategoryBytes;
        return MarkingCategoryExists(number);
    }
    MarkingCategory category;
    const bool found = category.Load(number);
    if (found) {
        // The caller's own bytes stay where the layout writes nothing: the
        // enclosure and staff list words, and a name that does not fit.
        uint8_t image[kCategoryBytes] = {};
        std::memcpy(image, buffer, std::min(*size, kCategoryBytes));
        SetLayoutWord(image, 0, uint16_t(category.GetId()));
        const Tutorix::CharString& name = category.GetName();
        // A name of up to 63 bytes fits with its terminator, and the zeroing clears what is left
        // of a longer one. At 64 or more the caller's bytes stay.
        if (size_t(name.GetLength()) < kCategoryNameBytes) {
            std::memset(image + 2, 0, kCategoryNameBytes);
            std::memcpy(image + 2, name.GetText(), size_t(name.GetLength()));
        }
        std::memcpy(image + kCategoryWordsAt, &category.GetRecord(), 2 * kCategoryWords);
        SetLayoutWord(image, kCategoryFlagsAt, category.GetRecord().flags);
        uint32_t capacity = *size;
        if (!PutLayout(buffer, &capacity, image, kCategoryBytes)) {
            *size = kCategoryBytes;
            return false;
        }
    }
    *size = kCategoryBytes;
    return found;
}

// Only an existing category under its own number is changed.
bool SaveCategory(const uint8_t* key, const void* buffer, uint32_t size, uint32_t)
{
    if (!LayoutReadable(buffer, size, kCategoryBytes))
        return false;
    const auto* in = static_cast<const uint8_t*>(buffer);
    const int16_t id = LayoutSignedWord(in, 0);
    // The number must be positive and the same in buffer and key, so the contents of one category
    // cannot land on another when only the key was moved.
    if (id <= 0 || id != int16_t(Number(key)) || !MarkingCategoryExists(id))
        return false;
    MarkingCategory category(id);
    std::memcpy(static_cast<void*>(&category.GetRecord()), in + kCategoryWordsAt, 2 * kCategoryWords);
    category.GetRecord().flags = LayoutWord(in, kCategoryFlagsAt);
    const char* name = reinterpret_cast<const char*>(in + 2);
    // The bound of 63 leaves the last name byte unread, so a name without a terminator is cut
    // there and does not run into the words at 66.
    category.SetName(std::string(name, strnlen(name, kCategoryNameBytes - 1)).c_str());
    return category.Save(id) == id;
}

bool StepCategory(uint8_t* key, uint32_t, bool forward)
{
    int16_t number = int16_t(Number(key));
    if (!(forward ? FindMarkingCategory(number) : FindPrevMarkingCategory(number)))
        return false;
    SetLayoutWord(key, 0, uint16_t(number));
    SetLayoutWord(key, 2, 0);
    return true;
}

}  // namespace edata_expressions

// The functions stand in the order load, save, create, delete, step; a null in a converter means
// that operation has no function here.
const RecordConverter kScoreExpressionConverter{edata_expressions::LoadAssign, edata_expressions::SaveAssign,
                                                edata_expressions::CreateAssign, edata_expressions::DeleteAssign,
                                                edata_expressions::StepAssign};
const RecordConverter kTextExpressionDefinitionConverter{
    edata_expressions::LoadTextDefinition, edata_expressions::SaveTextDefinition,
    edata_expressions::CreateTextDefinition, edata_expressions::DeleteTextDefinition,
    edata_expressions::StepTextDefinition};
const RecordConverter kShapeExpressionDefinitionConverter{
    edata_expressions::LoadShapeDefinition, edata_expressions::SaveShapeDefinition,
    edata_expressions::CreateShapeDefinition, edata_expressions::DeleteShapeDefinition,
    edata_expressions::StepShapeDefinition};
const RecordConverter kCountedShapeExpressionDefinitionConverter{
    edata_expressions::LoadShapeDefinition,  edata_expressions::SaveShapeDefinition,
    edata_expressions::CreateShapeDefinition, edata_expressions::DeleteShapeDefinition,
    edata_expressions::StepShapeDefinition,  edata_expressions::kCountedShapeStepVersion};
// Categories are changed, never made or removed by plug-ins.
const RecordConverter kMarkingCategoryConverter{edata_expressions::LoadCategory, edata_expressions::SaveCategory,
                                                nullptr, nullptr, edata_expressions::StepCategory};
// Only creates convert; the other exports of the tag reach the plain
// entry-detail records.
const RecordConverter kEntryExpressionConverter{nullptr, nullptr, edata_expressions::CreateEntryExpression, nullptr,
                                                nullptr};

// Finds an entry by plain search: measure by measure, then slot, layer and entry of each frame,
// stopping at the first match. The cost grows with the score, and a number that is nowhere costs
// the full search. On false the place is left untouched; an entry number of 0 is refused at once.
bool LocateEntry(int32_t entryNumber, EntryPlace& place)
{
    if (entryNumber == 0)
        return false;
    const int16_t measures = GetMeasureCount();
    const int16_t slots = CountInstSlots(0);
    // Measures and slots counted in 32 bits: a 16-bit count wraps past 32767
    // and the search of a score of 32767 measures would never end.
    for (int32_t at = 1; at <= measures; ++at) {
        const int16_t measure = int16_t(at);
        for (int32_t slot = 1; slot <= slots; ++slot) {
            INSTUSED used;
            // The slot's own record is fetched along with the staff number, because the next test
            // needs it to skip slots that hold no staff.
            const int16_t staff = GetInstFromSlot(0, slot, kAnySlotKind, &used);
            if (staff <= 0 || used.IsNonStaffSlot())
                continue;
            for (int16_t layer = 0; layer < edata_expressions::kLayers; ++layer) {
                TGRAF frame;
                if (!frame.LoadLayer(uint16_t(staff), uint16_t(measure), layer))
                    continue;
                for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
                    const TENTRY* entry = frame.GetEntry(i);
                    if (entry && entry->entryNumber == entryNumber) {
                        // CreateEntryExpression takes these over as the new assignment's measure,
                        // staff and position in the measure.
                        place = {measure, staff, entry->elapsed};
                        return true;
                    }
                }
            }
        }
    }
    return false;
}
