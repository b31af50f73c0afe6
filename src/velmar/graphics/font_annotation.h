// Font annotations: per font name, character by character, how much the
// drawn bounds of a glyph must grow beyond its advance, ascent and descent.
// One program-wide list holds the annotation of every font asked for;
// lookups of a font without an annotation add an empty one, so indexes into
// the list stay valid for the program's run.
//
// Built so far: the annotation record, the list's lookups by name and font
// number with the music-font fallback, and the check made after a document
// is opened. Reading and writing annotation files, the start-up search of
// the annotation folder, scaling and the per-character queries are not
// here yet; until the start-up search exists every annotation is one made
// in memory.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"
#include "velmar/util/velmarfile.h"

// The file kind of annotation files.
constexpr int32_t kFontAnnotationFileKind = 23;
// The name field: at most 31 characters and a terminator.
constexpr int32_t kFontAnnotationNameSize = 32;
constexpr int32_t kFontAnnotationEntryCount = 256;
// The warning shown when the music font has no annotation file.
constexpr int kMissingMusicFontAnnotationMessageId = 9668;

// The annotation of one character, stored for a 96-point font at a view
// scale of 100; the adjustments are in 1/64 of the drawing unit.
struct FontCharAnnotation {
    int32_t verticalOffset = 0;    // kept by the annotation editor
    int32_t horizontalOffset = 0;  // kept by the annotation editor
    int32_t topAdjust = 0;         // above the ascent
    int32_t bottomAdjust = 0;      // below the descent
    int32_t rightAdjust = 0;       // after the advance width
    int32_t leftAdjust = 0;        // at the origin

    // Each value times (P x 100) / (U x 96), half away from zero, with P the
    // realised point size in hundredths and U the uniform scale x 100.
    void ScaleToPointSize(int32_t pointSizeHundredths);
};
static_assert(sizeof(FontCharAnnotation) == 24, "six 32-bit values");

class FontAnnotation {
public:
    // Empty: no name, no path, every entry 0, not loaded.
    FontAnnotation();
    // Named after the font of that number in the current document (its first
    // 31 characters); a font without a name leaves the name empty.
    explicit FontAnnotation(int16_t fontId);
    // A name longer than 31 characters is reported as an overflow and the
    // name stays empty.
    explicit FontAnnotation(const char* name);

    // Takes the text as the name when it fits; false (name unchanged, the
    // overflow reported) when it does not.
    bool SetName(const char* text);
    const char* GetName() const { return name; }
    // The entry of the character's low byte.
    const FontCharAnnotation& GetEntry(int32_t character) const { return entries[character & 0xFF]; }

    VELMARFILE file;  // read from or written to; no path for one made in memory
    char name[kFontAnnotationNameSize];
    FontCharAnnotation entries[kFontAnnotationEntryCount];
    uint8_t notLoaded;  // 1 until a read of its file was tried
};
// Moved as raw bytes by STVLIST: what it owns lies on the heap and nothing
// points back into it.
STV_LIST_RELOCATABLE(FontAnnotation);

class FontAnnotationList : public STVLIST<FontAnnotation> {
public:
    using STVLIST<FontAnnotation>::Append;

    // The index of the element named as the annotation (ignoring case),
    // copied out when asked; -1 when there is none.
    int32_t FindByName(const FontAnnotation& annotation, FontAnnotation* out = nullptr) const;
    // Appends a copy; its index, or -1 when the list cannot grow.
    int32_t Append(const FontAnnotation& annotation);
    // The annotation of a font of the current document, copied out. A font
    // without one gets an empty annotation of its name appended, except the
    // document's music font, which falls back to the program's music font
    // (appended empty when missing too).
    void LoadForFont(int16_t fontId, FontAnnotation* out);
    // After a document is opened: warns when the document's music font has
    // no annotation that was read from a file.
    void LoadAll();
    // The annotation of the character's low byte in the font's annotation
    // (at `index` when that names an element, else looked up by font id);
    // false, out unchanged, when the font has none.
    bool GetCharAnnotationByFontId(int16_t fontId, uint32_t character, FontCharAnnotation* out, int32_t index);
};

// The program-wide list.
FontAnnotationList& GetFontAnnotations();
