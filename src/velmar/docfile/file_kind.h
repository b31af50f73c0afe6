// What a file is: its kind, detected from its first 32 bytes, then for a
// binary container from the types of its blocks, then by the placed-graphic
// and XML probes and the extension of its name. The same detection serves
// the document road, the File-open template, library and clip files, placed
// graphics and the import dialogs.
#pragma once

#include <cstdint>

class VELMARFILE;

// File kinds.
enum : int32_t {
    kFileKindBinaryDocument = 1,
    kFileKindContainer678 = 2,      // blocks 6, 7 and 8
    kFileKindClip = 3,              // block 11
    kFileKindLibrary = 4,           // block 13
    kFileKindTransportUpper = 5,    // "VELMAR T"
    kFileKindContainer12 = 6,       // block 12
    kFileKindContainer9And10 = 7,   // blocks 9 and 10
    kFileKindDocumentNoEntries = 8, // others, details and texts without entries
    kFileKindUnknown = 9,
    kFileKindMidi = 10,
    kFileKindOldFormat = 11,
    kFileKindTransport = 12,        // "VELMAR t"
    kFileKindContainer14 = 23,      // block 14
    kFileKindLesson = 26,
    kFileKindWorksheet = 27,
    kFileKindAssessment = 29,
    kFileKindPractice = 30,
    kFileKindPracticeWithAssessment = 31,  // written, never detected
    kFileKindXml = 32,
};

// Status codes of the document road (the file object's own are -2 to -11).
enum : int32_t {
    kDocumentErrorNewerVersion = -10,   // also a refused beta build
    kDocumentErrorUnknownKind = -12,    // unknown or unsupported kind
    kDocumentErrorNotStored = -13,      // a record could not be stored
    kDocumentErrorDamaged = -23,        // damaged container
    kDocumentErrorWrongKind = -29,
    kDocumentErrorTransportUpper = -30,
    kDocumentErrorMidiFile = -31,
    kDocumentErrorLessonFile = -32,
    // A binary container cut short: the file ends inside its header, right
    // after it (before a whole block), or inside its blocks.
    kDocumentErrorCutInHeader = -48,
    kDocumentErrorCutAfterHeader = -49,
    kDocumentErrorCutInBlocks = -50,
};

constexpr int32_t kFileKindHeaderSize = 32;
// Block types below this are noted by the refinement.
constexpr int32_t kRefinedBlockTypeLimit = 30;

// The kind from the first 32 bytes: 0, or -12 with kind 9 when nothing matched.
int32_t DetectFileKindFromHeader(const uint8_t* header, int32_t* kind);
// For a binary container: the final kind from its block types. The file
// must be open; it is left at 0 on success.
int32_t RefineBinaryFileKind(VELMARFILE& file, int32_t* kind);
// Detects the kind of the open file. An audio or video kind coming in stands
// without a read. The kind goes into the file object's kind field and the
// status into its status field; the file is left at 0.
int32_t DetectDocumentFileType(VELMARFILE& file, int32_t* kind);
// Where an open binary container ("VELMAR B...") is cut short: -48, -49 or
// -50 (above); 0 for any other file, and for a container whose chain of
// blocks ends at an end block or at the end of the file. A header this
// program does not take (a length below its own) is no cut. The file is
// left at 0.
int32_t FindContainerCut(VELMARFILE& file);
// Opens and closes the file itself: -29 when detection fails or, with
// `expectKind`, the kind differs from the expected one.
int32_t CheckDocumentFileKind(VELMARFILE& file, bool expectKind, int32_t expected);
