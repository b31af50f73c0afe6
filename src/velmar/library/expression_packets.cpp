/*
 * Reads, writes and byte-swaps the packets of expressions, marking categories and articulations,
 * and creates them by type code. Read picks a layout from the file's version, while Write emits
 * the current layout only. In the older layouts one definition is spread over several packets, so
 * the LIBFILE belonging to the file remembers the last text id and the articulation part between
 * reads. Texts travel as a 16-bit length and then the characters, and the helpers put that length
 * in native order themselves.
 */
#include "velmar/library/expression_packets.h"

#include <cstring>
#include <new>

#include "velmar/docfile/byte_order.h"
#include "velmar/library/libfile.h"
#include "velmar/records/articulation_def.h"
#include "velmar/util/velmarfile.h"

// Words 2, 3, 4, 12 and 13 are left out. ArticDefLib reads and writes in this order, so changing
// the table changes the file layout: 19 words, 38 bytes.
const int32_t kArticDefCarriedWords[19] = {0, 1, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};

namespace {

uint16_t* ExprPacketWords(ExprDefWords& definition) { return reinterpret_cast<uint16_t*>(&definition); }
const uint16_t* ExprPacketWords(const ExprDefWords& definition)
{
    return reinterpret_cast<const uint16_t*>(&definition);
}

int32_t ExprPacketReadWord(VELMARFILE& file, uint16_t* word)
{
    const int32_t status = file.Read(word, 2);
    if (status == 0 && file.swapBytes)
        SwapBytes16(word);
    return status;
}

// A 16-bit length (swapped when needed), then that many characters into a
// buffer of `capacity` characters and a terminator; longer is malformed.
int32_t ExprPacketReadText(VELMARFILE& file, int16_t* lengthOut, char* text, int32_t capacity)
{
    uint16_t length = 0;
    int32_t status = ExprPacketReadWord(file, &length);
    if (status != 0)
        return status;
    const int16_t signedLength = int16_t(length);
    // Lengths above 32767 turn negative in the cast and are refused too. The check comes before
    // the buffer is touched, so a malformed length leaves the old text in place.
    if (signedLength < 0 || signedLength > capacity)
        return kLibErrorMalformed;
    // The buffer must hold capacity + 1 characters; this clearing supplies the terminator, which
    // is not stored in the file.
    std::memset(text, 0, size_t(capacity) + 1);
    if (lengthOut)
        *lengthOut = signedLength;
    return signedLength > 0 ? file.Read(text, signedLength) : 0;
}

int32_t ExprPacketWriteText(VELMARFILE& file, const char* text, int32_t capacity)
{
    // The bounded count also copes with a full buffer that has no terminator. "abc" goes out as
    // the length 3 and three characters, 5 bytes in all.
    const uint16_t length = uint16_t(strnlen(text, size_t(capacity)));
    int32_t status = file.Write(&length, 2);
    if (status == 0 && length > 0)
        status = file.Write(text, length);
    return status;
}

// Words 1-16 of a definition (word 0 is the group's to fill).
int32_t ExprPacketReadTail(VELMARFILE& file, ExprDefWords& definition)
{
    return file.Read(ExprPacketWords(definition) + 1, 32);
}

}  // namespace

// Accepts the same six types that CreateExpressionPacketForType can build, so a new packet type
// belongs in both switches.
bool IsExpressionPacketType(uint16_t type)
{
    switch (type) {
    case kArticDefLibType: case kMeasExprAssignLibType: case kShapeExprLibType: case kTextExprLibType:
    case kMarkingCategoryLibType: case kArticAssignLibType:
        return true;
    default:
        return false;
    }
}

// Null stands for an unknown type as well as for failed allocation; IsExpressionPacketType tells
// the two apart.
LIBPACKET* CreateExpressionPacketForType(uint16_t type)
{
    switch (type) {
    case kArticDefLibType: return new (std::nothrow) ArticDefLib();
    case kMeasExprAssignLibType: return new (std::nothrow) MEASEXPRASSIGNLIB();
    case kShapeExprLibType: return new (std::nothrow) SHAPEEXPRLIB();
    case kTextExprLibType: return new (std::nothrow) TEXTEXPRLIB();
    case kMarkingCategoryLibType: return new (std::nothrow) MARKINGCATEGORYLIB();
    case kArticAssignLibType: return new (std::nothrow) ArticAssignLib();
    default: return nullptr;
    }
}

// ---- TEXTEXPRLIB ----

int32_t TEXTEXPRLIB::Read(VELMARFILE& file)
{
    if (file.version >= kTextExprCurrentLayoutVersion) {
        older = false;
        int32_t status = file.Read(&id, 2);
        if (status == 0)
            status = ExprPacketReadTail(file, definition);
        if (status != 0)
            return status;
        // Reverses just the fields read so far. The packet's own SwapBytes would also turn
        // olderRecord, which this layout does not fill.
        if (file.swapBytes) {
            SwapBytes16(&id);
            definition.SwapBytes();
        }
        return ExprPacketReadText(file, nullptr, description, kExprPacketDescriptionChars);
    }
    older = true;
    LIBFILE* library = FindLibFile(file);
    // With no LIBFILE the last id counts as 0, so a packet with any other id is taken as a record.
    uint16_t lastId = library ? library->olderTextExprLastId : 0;
    int32_t status = ExprPacketReadWord(file, &id);
    if (status != 0)
        return status;
    // A new id means a record, a repeated id means description text. For ids 5, 5, 5, 6 the first
    // Read takes the record of 5, the second joins the next two packets as text and steps back
    // before 6, and the third takes the record of 6.
    if (id != lastId) {
        if (library)
            library->olderTextExprLastId = id;
        descriptionRun = false;
        status = file.Read(olderRecord, int32_t(sizeof olderRecord));
        if (status == 0 && file.swapBytes)
            SwapWordRun(olderRecord, 6);
        return status;
    }
    // The first piece of the description run; the run ends at the first
    // packet that is not a piece of the same definition.
    descriptionRun = true;
    std::memset(olderDescription, 0, sizeof olderDescription);
    status = file.Read(olderDescription, 12);
    if (status != 0)
        return status;
    olderPieces = 1;
    for (;;) {
        // Looking at the next packet consumes its type and id, so its start is noted first for the
        // seek back.
        const int32_t position = file.Tell();
        if (position < 0)
            return file.status != 0 ? file.status : kLibErrorMalformed;
        uint16_t type = 0, nextId = 0;
        if (ExprPacketReadWord(file, &type) != 0 || type != kTextExprLibType || ExprPacketReadWord(file, &nextId) != 0 ||
            nextId != lastId) {
            // The packet that ended the run is read again from its start;
            // a short read at the end of the file is the cursor's to meet.
            file.status = 0;
            return file.Seek(position);
        }
        // Checked before the read, because one more piece would run past the description buffer.
        if (olderPieces >= kOlderDescriptionPieces)
            return kLibErrorMalformed;
        // Pieces lie end to end, 12 characters each: the second starts at offset 12, the third at
        // 24. Being characters, they need no swap.
        status = file.Read(olderDescription + 12 * olderPieces, 12);
        if (status != 0)
            return status;
        ++olderPieces;
    }
}

// Writes id, definition words 1-16 and description. The older record and description pieces are
// not written, so only what is in the current fields reaches the file.
int32_t TEXTEXPRLIB::Write(VELMARFILE& file) const
{
    int32_t status = LIBPACKET::Write(file);
    if (status == 0)
        status = file.Write(&id, 2);
    if (status == 0)
        status = file.Write(ExprPacketWords(definition) + 1, 32);
    if (status == 0)
        status = ExprPacketWriteText(file, description, kExprPacketDescriptionChars);
    return status;
}

// Turns the fields of both layouts at once, apart from the characters.
void TEXTEXPRLIB::SwapBytes()
{
    SwapBytes16(&id);
    definition.SwapBytes();
    SwapWordRun(olderRecord, 6);
}

// ---- SHAPEEXPRLIB ----

int32_t SHAPEEXPRLIB::Read(VELMARFILE& file)
{
    if (file.version < kShapeExprCurrentLayoutVersion) {
        // The older packet is one word, which is dropped, and 12 bytes that land in the first six
        // definition words. No id is kept from it, hence the 0 below.
        uint16_t ignored = 0;
        int32_t status = file.Read(&ignored, 2);
        if (status == 0)
            status = file.Read(ExprPacketWords(definition), 12);
        if (status == 0 && file.swapBytes)
            SwapWordRun(&definition, 6);
        id = 0;
        return status;
    }
    int32_t status = file.Read(&id, 2);
    if (status == 0)
        status = ExprPacketReadTail(file, definition);
    if (status != 0)
        return status;
    // Must come before the text is read: id and definition are raw here, while the text helper
    // swaps its own length.
    if (file.swapBytes)
        SwapBytes();
    return ExprPacketReadText(file, nullptr, description, kExprPacketDescriptionChars);
}

int32_t SHAPEEXPRLIB::Write(VELMARFILE& file) const
{
    int32_t status = LIBPACKET::Write(file);
    if (status == 0)
        status = file.Write(&id, 2);
    if (status == 0)
        status = file.Write(ExprPacketWords(definition) + 1, 32);
    if (status == 0)
        status = ExprPacketWriteText(file, description, kExprPacketDescriptionChars);
    return status;
}

void SHAPEEXPRLIB::SwapBytes()
{
    SwapBytes16(&id);
    definition.SwapBytes();
}

// ---- MARKINGCATEGORYLIB ----

MARKINGCATEGORYLIB::MARKINGCATEGORYLIB(int16_t categoryId)
    : LIBPACKET(kMarkingCategoryLibType, kPacketFamilySpecial), id(uint16_t(categoryId))
{
    MarkingCategory category(categoryId);
    record = category.GetRecord();
    const char* text = category.GetName().GetText();
    // A missing name counts as empty, and the test below keeps the null pointer away from memcpy.
    // Longer names are cut at the packet's limit.
    nameLength = int16_t(strnlen(text ? text : "", kCategoryPacketNameChars));
    if (nameLength > 0)
        std::memcpy(name, text, size_t(nameLength));
}

int32_t MARKINGCATEGORYLIB::Read(VELMARFILE& file)
{
    int32_t status = file.Read(&id, 2);
    if (status == 0)
        status = file.Read(&record, int32_t(sizeof record));
    if (status != 0)
        return status;
    if (file.swapBytes) {
        // The swap is spelled out because SwapBytes also turns nameLength, which at this point is
        // not yet read; the text helper then stores it in native order.
        SwapBytes16(&id);
        SwapWordRun(&record, 18);
    }
    return ExprPacketReadText(file, &nameLength, name, kCategoryPacketNameChars);
}

int32_t MARKINGCATEGORYLIB::Write(VELMARFILE& file) const
{
    int32_t status = LIBPACKET::Write(file);
    if (status == 0)
        status = file.Write(&id, 2);
    if (status == 0)
        status = file.Write(&record, int32_t(sizeof record));
    // The length is counted afresh from name, so nameLength has no effect on what is written.
    if (status == 0)
        status = ExprPacketWriteText(file, name, kCategoryPacketNameChars);
    return status;
}

void MARKINGCATEGORYLIB::SwapBytes()
{
    SwapBytes16(&id);
    SwapWordRun(&record, 18);
    SwapBytes16(&nameLength);
}

// ---- MEASEXPRASSIGNLIB ----

int32_t MEASEXPRASSIGNLIB::Read(VELMARFILE& file)
{
    int32_t status = file.Read(&measure, 2);
    if (status == 0)
        status = file.Read(record, int32_t(sizeof record));
    if (status == 0)
        status = file.Read(&clipPosition, 4);
    // Swaps only when all three reads succeeded; after a failure the fields already read stay in
    // file order.
    if (status == 0 && file.swapBytes)
        SwapBytes();
    return status;
}

int32_t MEASEXPRASSIGNLIB::Write(VELMARFILE& file) const
{
    int32_t status = LIBPACKET::Write(file);
    if (status == 0)
        status = file.Write(&measure, 2);
    if (status == 0)
        status = file.Write(record, int32_t(sizeof record));
    if (status == 0)
        status = file.Write(&clipPosition, 4);
    return status;
}

void MEASEXPRASSIGNLIB::SwapBytes()
{
    SwapBytes16(&measure);
    SwapWordRun(record, 11);
    // The clip position is one 32-bit value, so it cannot join the word run above.
    SwapLongRun(&clipPosition, 1);
}

// ---- ArticDefLib ----

ArticDefLib::ArticDefLib(uint16_t definitionId)
    : LIBPACKET(kArticDefLibType, kPacketFamilySpecial), id(definitionId)
{
    ArticDef definition(definitionId);
    // Copies as many bytes as words holds, so ArticDef must be at least that large.
    std::memcpy(words, &definition, sizeof words);
}

int32_t ArticDefLib::Read(VELMARFILE& file)
{
    // Neither layout fills the whole array, so the words not read must be 0 and not left from an
    // earlier read.
    std::memset(words, 0, sizeof words);
    int32_t status = file.Read(&id, 2);
    if (status != 0)
        return status;
    if (file.version >= kArticDefCurrentLayoutVersion) {
        // -1 marks a complete definition; SwapBytes relies on it to choose the words to turn.
        incident = -1;
        for (const int32_t word : kArticDefCarriedWords) {
            status = file.Read(&words[word], 2);
            if (status != 0)
                return status;
        }
    } else {
        LIBFILE* library = FindLibFile(file);
        int16_t counter = library ? library->olderArticIncident : -1;
        // Older files split a definition into four packets, and the position in that cycle is kept
        // in the LIBFILE: -1 leads to 0, then 1, 2, 3 and 0 again. With no LIBFILE the part is
        // always 0.
        counter = int16_t((counter + 1) % 4);
        if (library)
            library->olderArticIncident = counter;
        incident = counter;
        // Part 2 fills words 12 to 17, for instance. The other words stay 0, so one older packet
        // holds only a quarter of the definition.
        status = file.Read(&words[6 * incident], 12);
        if (status != 0)
            return status;
    }
    if (file.swapBytes)
        SwapBytes();
    return 0;
}

// Writes the current layout for every packet, whatever incident says, including the zeros of parts
// that were not read.
int32_t ArticDefLib::Write(VELMARFILE& file) const
{
    int32_t status = LIBPACKET::Write(file);
    if (status == 0)
        status = file.Write(&id, 2);
    for (const int32_t word : kArticDefCarriedWords) {
        if (status != 0)
            break;
        status = file.Write(&words[word], 2);
    }
    return status;
}

void ArticDefLib::SwapBytes()
{
    SwapBytes16(&id);
    if (incident < 0) {
        for (const int32_t word : kArticDefCarriedWords)
            SwapBytes16(&words[word]);
        return;
    }
    // The ranges skip the words missing from kArticDefCarriedWords: part 2 covers words 12-17 but
    // starts at 14, and in part 0 only words 0, 1 and 5 are turned.
    static constexpr int32_t kFirst[4] = {0, 6, 14, 18};
    static constexpr int32_t kLast[4] = {5, 11, 17, 23};
    for (int32_t word = kFirst[incident]; word <= kLast[incident]; ++word)
        if (incident != 0 || word == 0 || word == 1 || word == 5)
            SwapBytes16(&words[word]);
}

// ---- ArticAssignLib ----

int32_t ArticAssignLib::Read(VELMARFILE& file)
{
    // Only the first 12 bytes come from the file; anything beyond them in the array must read as
    // 0.
    std::memset(words, 0, sizeof words);
    int32_t status = file.Read(&cmp1, 2);
    if (status == 0)
        status = file.Read(&cmp2, 2);
    if (status == 0)
        status = file.Read(words, 12);
    if (status == 0 && file.swapBytes)
        SwapBytes();
    return status;
}

int32_t ArticAssignLib::Write(VELMARFILE& file) const
{
    int32_t status = LIBPACKET::Write(file);
    if (status == 0)
        status = file.Write(&cmp1, 2);
    if (status == 0)
        status = file.Write(&cmp2, 2);
    if (status == 0)
        status = file.Write(words, 12);
    return status;
}

void ArticAssignLib::SwapBytes()
{
    SwapBytes16(&cmp1);
    SwapBytes16(&cmp2);
    // Six words match the 12 bytes that Read and Write move; the three numbers must change
    // together.
    SwapWordRun(words, 6);
}
