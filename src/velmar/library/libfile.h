// LIBFILE: the file object of every clip and library file. Both kinds are a
// binary container head, one block (11 in a clip, 13 in a library) holding a
// stream of typed packets, and nothing after the last packet. The object is
// the engine's file object plus what a packet stream needs while it is
// written or read: the packet cursor, the incident counters of record
// packets, the writer's version words, the text-conversion state and the two
// used-record lists of a copy, paste, save or import.
#pragma once

#include <cstdint>
#include <map>

#include "velmar/datacheck/text_encoding.h"
#include "velmar/library/libpacket.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/velmarfile.h"
#include "resources/resource_ids.h"

// Engine codes of the packet stream.
enum : int32_t {
    kLibErrorWrongKind = -12,      // a container of another kind
    kLibErrorMalformed = -15,      // unknown type code, no memory, a length that cannot hold
    kLibErrorCompanion = -16,      // a companion writer failed
    kLibErrorClipAsksTooMuch = -46,  // a clip's header asks for more music than the clip holds
    kLibErrorClipPastLastMeasure = -51,  // the paste would need measures past the last a document holds
    kLibErrorClipPastFrames = -52,       // the paste ran out of the document's frame numbers
};

// Block types of the two kinds.
constexpr uint16_t kClipBlockType = 11;
constexpr uint16_t kLibraryBlockType = 13;
// Writers older than this did not record their text platform in the head.
constexpr uint32_t kTextPlatformRecordedVersion = 0x07010302;
// The question asked when the stamps do not tell the text platform.
constexpr int32_t kTextPlatformQuestionId = IDS_TEXT_PLATFORM_QUESTION;
// Platform numbers of the stamps.
constexpr int32_t kMacintoshPlatform = 1;
constexpr int32_t kWindowsPlatform = 2;

#pragma pack(push, 1)
// One used record: kind (a record tag or a caller's code), the id in the
// writing document, the id in the current document (0 while unknown).
struct LIBRUSED {
    uint16_t kind = 0;
    uint16_t oldId = 0;
    uint16_t newId = 0;
};
static_assert(sizeof(LIBRUSED) == 6);

// A font of the file and the document font chosen for it.
struct FONTSUBST {
    char name[128] = {};
    int16_t fontNumber = 0;
};
static_assert(sizeof(FONTSUBST) == 130);
#pragma pack(pop)

// Unsorted, searched from its start; each pair at most once.
class LIBRUSEDFILE : public STVLIST<LIBRUSED> {
public:
    LIBRUSED* Find(uint16_t kind, uint16_t oldId);
    // True when present; otherwise appends (kind, old id, 0) and answers false.
    bool CheckAndAdd(uint16_t kind, uint16_t oldId);
    // True with the stored new id when present; otherwise appends the given
    // new id and answers false.
    bool LookupOrAdd(uint16_t kind, uint16_t oldId, uint16_t* newId);
    // False when the pair is absent.
    bool SetNewId(uint16_t kind, uint16_t oldId, uint16_t newId);
};

class FontSubstList : public STVLIST<FONTSUBST> {
public:
    // The index of the appended copy, -1 when the list cannot grow.
    int32_t Add(const FONTSUBST& item);
    // The entry whose name matches without regard to case, or null.
    const FONTSUBST* FindName(const char* name) const;
};

class LIBFILE : public VELMARFILE {
public:
    LIBFILE();
    explicit LIBFILE(const char* path);
    // The file fields (never the handle), the conversion state, the
    // incident counters, the words, the font choices and copies of the
    // used-record lists; the cursor is bound to this object and starts
    // without packet.
    LIBFILE(const LIBFILE& other);
    // The same; the target's own packet is kept.
    LIBFILE& operator=(const LIBFILE& other);
    ~LIBFILE();

    // 0 the first time the pair is met, then 1, 2 and so on.
    int16_t NextIncident(uint16_t type, uint16_t record);

    // The percussion maps (one packet per map) and the instrument list
    // (records 185 of the instruments that have a name, then the names,
    // records 186) of the current document; both stop at the first failed
    // write, whose error is in `status` (library_lists.cpp).
    void WritePercussionMaps();
    void WriteInstrumentList();
    // From the current packet on: maps with note types are stored under
    // free ids and merged with equal ones (a file below 0x06000000 is
    // refused with message 7516 and -15); the instrument list replaces the
    // document's and every staff's channel goes to the instrument whose
    // name sorts first.
    void ImportPercussionMaps();
    void ImportInstrumentList();
    // Restarts the count of a pair; whether it was there.
    bool ResetIncident(uint16_t type, uint16_t record);

    FileConversionState textConversion;
    LibPacketCursor cursor;
    uint8_t convertTexts = 0;
    std::map<uint32_t, int16_t> incidentMap;
    uint32_t writerVersion = 0;
    uint32_t writerRevision = 0;
    FontSubstList fontSubstitutions;
    LIBRUSEDFILE* usedRecords = nullptr;
    LIBRUSEDFILE* usedRecords2 = nullptr;
    // What ties a run of older-layout expression and articulation packets
    // together: the last text expression id, the incident counter of the
    // articulation packets and the id their incidents are gathered under.
    // Each file object starts afresh.
    uint16_t olderTextExprLastId = 0;
    int16_t olderArticIncident = -1;
    uint16_t olderArticCurrentId = 0;

private:
    void CopyLibraryFields(const LIBFILE& other);
};

// The LIBFILE behind a file object handed to a packet's Read, or null for a
// plain file object (a packet read outside a clip or library stream).
LIBFILE* FindLibFile(VELMARFILE& file);

// Opens the file for reading and checks it: expected kind 3 (clip) or 4
// (library). 0 with the file open at position 0 and its words set; else the
// error, the file closed (unless opening itself failed).
int32_t OpenLibraryFile(LIBFILE& file, int32_t expectedKind);

// The writing sequence. Begin: opens the file for writing, writes the head
// and the block header of the type (length 6); the block's offset goes to
// `blockOffset`. End: patches the block length to the packets written since
// and closes the file. Both answer 0 or the first error; on an error the
// file is closed.
int32_t BeginLibraryFileWrite(LIBFILE& file, uint16_t blockType, int32_t* blockOffset);
int32_t EndLibraryFileWrite(LIBFILE& file, uint16_t blockType, int32_t blockOffset);
