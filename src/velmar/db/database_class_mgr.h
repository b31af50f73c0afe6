// Class managers of record tags: per-tag knowledge of a record's layout and
// sharing that the database asks for. One program-wide object per kind; most
// tags have the null manager, which knows nothing beyond the defaults.
#pragma once

#include <cstdint>

struct SwapLayout;
struct FileConversionState;
class LIBPACKET;
class EData;
class LTGRAF;
class TENTRY;
struct NoteIdPairs;

// Manager kinds a class manager may prefer for its tag.
enum : int32_t {
    kClassMgrKindShared = 0,
    kClassMgrKindPartiallyShared = 1,
    kClassMgrKindUnshared = 2,
    kClassMgrKindNoPreference = 3,
};

class DatabaseClassMgr {
public:
    DatabaseClassMgr() = default;
    DatabaseClassMgr(const DatabaseClassMgr&) = delete;
    DatabaseClassMgr& operator=(const DatabaseClassMgr&) = delete;
    virtual ~DatabaseClassMgr();

    // Whether the tag's records hold text in the document's encoding.
    virtual bool HasEncodedText() const;
    // Converts the encoded text of the tag's records; nothing by default.
    virtual void ConvertRecordTexts(int32_t mode, FileConversionState* state);
    // A new default library packet of the tag; null when the tag has none.
    virtual LIBPACKET* CreateLibPacket() const;
    // A new plug-in record object of the tag; null when the tag has none.
    virtual EData* CreateEData(uint32_t tag, const void* recordKey, uint32_t version) const;
    // This manager as the manager of an other tag; null for every other kind.
    // Asked for every tag a document's record list reaches, where a cast
    // that fails would cost more than the list row.
    virtual const class OthersMgr* AsOthersMgr() const { return nullptr; }
    // The same as the manager of a detail tag.
    virtual const class DetailsMgr* AsDetailsMgr() const { return nullptr; }
};

// Class managers of other tags. No other tag has one yet; the tag list and
// the byte-order layouts ask for it all the same.
class OthersMgr : public DatabaseClassMgr {
public:
    // The tag's own layout of a 12-byte payload; null: the fixed table decides.
    virtual const SwapLayout* GetSwapLayout(uint16_t cmper, int16_t incident, int32_t fileVersion,
                                            int32_t applicationVersion) const;
    // kClassMgrKind...; kClassMgrKindNoPreference leaves it to the tag table.
    virtual int32_t GetOtherMgrKind() const = 0;
    const OthersMgr* AsOthersMgr() const override { return this; }
};

// Class managers of detail tags.
class DetailsMgr : public DatabaseClassMgr {
public:
    // The tag's own layout of a 10-byte payload; null: the fixed table decides.
    virtual const SwapLayout* GetSwapLayout(int16_t incident, int32_t fileVersion, int32_t applicationVersion) const;
    // kClassMgrKind...; kClassMgrKindNoPreference leaves it to the tag table.
    virtual int32_t GetDetailMgrKind() const = 0;
    const DetailsMgr* AsDetailsMgr() const override { return this; }
};

// Detail tags attached to entries.
class EntryDetailsMgr : public DetailsMgr {
public:
    // Deletes every record of the tag on the entry; nothing by default.
    virtual void DeleteForEntry(int32_t entryNumber) const;
};

// Detail tags attached to single notes of an entry.
class NoteDetailsMgr : public EntryDetailsMgr {
public:
    // Deletes the note's record of the tag; when there was one, ORs into
    // *entryFlags (or *flags2) the entry flag that may have lost its last
    // record. Nothing by default.
    virtual void DeleteForNote(int32_t entryNumber, int16_t noteId, uint32_t* entryFlags, uint16_t* flags2) const;
    // Copies the kind's records of the source entry's notes onto the notes
    // of the destination entry made from them; true when any record was
    // copied or any note marked. Nothing by default.
    virtual bool CopyDetailsOfKind(int16_t sourceStaff, int16_t sourceMeasure, const TENTRY* sourceEntries,
                                   int16_t sourceCount, int16_t destStaff, int16_t destMeasure, LTGRAF* destFrame,
                                   bool add, const TENTRY* sourceEntry, TENTRY* destEntry, bool keepAlterFlag4) const;
    // Rewrites the note ids of the kind's records on the entry from the old
    // ids of the pairs to the new ones. Nothing by default.
    virtual void RemapNoteIds(int32_t entryNumber, const NoteIdPairs& pairs) const;
};

// Note alterations (detail tag 1058): kept per part with unlink masks.
class NoteAlterMgr : public NoteDetailsMgr {
public:
    bool HasEncodedText() const override;
    // A new default note-alteration packet (NoteAlterLib).
    LIBPACKET* CreateLibPacket() const override;
    const SwapLayout* GetSwapLayout(int16_t incident, int32_t fileVersion, int32_t applicationVersion) const override;
    int32_t GetDetailMgrKind() const override;
    void DeleteForEntry(int32_t entryNumber) const override;
    void DeleteForNote(int32_t entryNumber, int16_t noteId, uint32_t* entryFlags, uint16_t* flags2) const override;
    bool CopyDetailsOfKind(int16_t sourceStaff, int16_t sourceMeasure, const TENTRY* sourceEntries,
                           int16_t sourceCount, int16_t destStaff, int16_t destMeasure, LTGRAF* destFrame, bool add,
                           const TENTRY* sourceEntry, TENTRY* destEntry, bool keepAlterFlag4) const override;
    void RemapNoteIds(int32_t entryNumber, const NoteIdPairs& pairs) const override;
};

// Percussion note codes (detail tag 1105): shared by score and parts.
class NoteCodeMgr : public NoteDetailsMgr {
public:
    // A new default percussion-note-code packet (PercussionNoteCodeLib).
    LIBPACKET* CreateLibPacket() const override;
    const SwapLayout* GetSwapLayout(int16_t incident, int32_t fileVersion, int32_t applicationVersion) const override;
    int32_t GetDetailMgrKind() const override;
    void DeleteForEntry(int32_t entryNumber) const override;
    void DeleteForNote(int32_t entryNumber, int16_t noteId, uint32_t* entryFlags, uint16_t* flags2) const override;
    bool CopyDetailsOfKind(int16_t sourceStaff, int16_t sourceMeasure, const TENTRY* sourceEntries,
                           int16_t sourceCount, int16_t destStaff, int16_t destMeasure, LTGRAF* destFrame, bool add,
                           const TENTRY* sourceEntry, TENTRY* destEntry, bool keepAlterFlag4) const override;
    void RemapNoteIds(int32_t entryNumber, const NoteIdPairs& pairs) const override;
};

// The manager of every tag without knowledge of its own.
class NullDatabaseClassMgr : public DatabaseClassMgr {};

constexpr uint16_t kNoteAlterationTag = 1058;
constexpr uint16_t kPercussionNoteCodeTag = 1105;

// The class manager of a record tag; never null.
DatabaseClassMgr* GetDatabaseClassMgr(uint16_t tag);
