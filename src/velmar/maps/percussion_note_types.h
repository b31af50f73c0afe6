// Percussion note types: the 16-bit codes that identify a percussion note
// instead of a pitch, and the program-wide note-type library read once at
// start-up from Resources/PercNoteTypes.txt beside the program. The library
// holds three lists: note types by id (name, base type, default MIDI key),
// groups by id (parent, name) and group nodes in the order they were made
// (the tree the note-type menu is built from).
//
// A code's bits 0-11 are the note type id, bits 12-15 the variant index
// (variant number = index + 1). Code 0 stands for no note type.
//
// The file: the first line is the decimal CRC-32 of every further line
// joined without its line end. Further lines are comments ("//"), empty,
// group lines "Group:id,parent,name" or note-type lines
// "id,base,name,value,key,group[,variants,variant-groups]". UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <unicode/unistr.h>
#include "resources/resource_ids.h"

// The largest note type id (12 bits).
constexpr uint16_t PercussionNoteTypeMax = 4095;
// Ids from here on are the user's own note types.
constexpr uint16_t kFirstUserPercussionNoteType = 0xF80;
constexpr uint16_t kPercussionVariantStep = 0x1000;
// Message shown when the library file is missing or fails its check.
constexpr int kPercussionLibraryErrorString = IDS_PERCUSSION_LIBRARY_ERROR;
// Longest base-type chain followed before it is taken to loop.
constexpr int32_t kPercussionBaseChainLimit = 4096;

struct PercussionNoteType {
    // The next variant of the same id; false, code unchanged, at index 15.
    static bool NextVariant(uint16_t& code);
};
bool IsUserPercussionNoteType(uint16_t code);

struct PercNoteTypeData {
    uint16_t baseType = 0;
    std::string name;  // may hold "%g" (group variant) and "%d" (own variant)
    uint8_t defaultKey = 255;
    uint16_t value = 0;  // the line's fourth field, kept as read
};

struct PercGroupData {
    uint16_t parent = 0;
    std::string name;  // may hold "%g"
};

struct PercGroupNode {
    uint16_t code = 0;    // group id | variant index << 12
    uint16_t parent = 0;  // the node's own code for a root
    std::vector<uint16_t> children;
    std::vector<uint16_t> noteTypes;
};

// ---- The lists (read access; only the loaders write them) -------------------

int32_t CountPercNoteTypes();
// An id never defined (or out of range) reads base 0, empty name, key 255.
const PercNoteTypeData& GetPercNoteTypeData(int32_t id);
int32_t CountPercGroups();
const PercGroupData& GetPercGroupData(int32_t id);
int32_t CountPercGroupNodes();
// Out of range: an empty node with code 0 and parent 0.
const PercGroupNode& GetPercGroupNode(int32_t index);
void ClearPercussionLibraryLists();

// ---- Reading the library ----------------------------------------------------

// The standard CRC-32 (that of zlib), fed in pieces.
class CRCGenerator {
public:
    virtual ~CRCGenerator() = default;
    void Add(const void* bytes, size_t size);
    // Feeds a zero-ended text.
    void AddText(const char* text);
    uint32_t Value() const { return ~reg; }

private:
    uint32_t reg = 0xFFFFFFFFu;
};

// Parses a whole library file held in memory into the lists (emptied
// first); true when its checksum line matches. Never fails on a bad line.
bool ParsePercussionLibraryBytes(const char* data, size_t size);
// The program folder, "Resources\PercNoteTypes.txt".
void GetPercussionLibraryFilePath(char* out, int size);
// Reads the file named by GetPercussionLibraryFilePath; on a missing file
// or a failed check shows message 7512 and answers false. On success the
// shared note-type menu is rebuilt.
bool LoadPercussionLibraryFile();
// The same for a file of any path (tests, tools).
bool LoadPercussionLibraryFileAt(const char* path);

// ---- Names ------------------------------------------------------------------

int32_t GetGroupVariantOfNoteType(uint16_t code);
bool FindPercGroupNode(uint16_t groupCode, int32_t* index);
// The first id whose name is the text exactly; 0 when none.
uint16_t FindPercussionNoteTypeByName(const char* text);
// The display name of a note type. With a staff (not -1) the MIDI map of the
// instrument playing that layer of the staff may supply the map's item name
// and the name of the key that plays the type.
void GetPercussionNoteTypeName(std::string& out, uint16_t code, int16_t staff, int16_t layer,
                               icu::UnicodeString* itemName, icu::UnicodeString* keyName);
// Menu and table label: "Snare", "Snare (High)", "Shaker (Other, High)";
// true when a parenthesised part was added.
bool FormatPercussionNoteTypeLabel(uint16_t code, const std::string& name, const icu::UnicodeString& itemName,
                                   const icu::UnicodeString& keyName, icu::UnicodeString& label);
void GetPercussionGroupName(std::string& out, uint16_t groupCode);

// ---- Program options kept by this module (program options 452 and 451) ------

int32_t GetPercussionEntryMode();
void SetPercussionEntryMode(int32_t mode);
int32_t GetPitchedExitMode();
void SetPitchedExitMode(int32_t mode);

// Called after a successful load; the menu module installs the rebuild.
using PercussionLibraryLoadedHook = void (*)();
void SetPercussionLibraryLoadedHook(PercussionLibraryLoadedHook hook);
