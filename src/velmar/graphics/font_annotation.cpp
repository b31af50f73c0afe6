/*
 * Looks up font annotations by name in one program-wide list and adds an empty one when a name is
 * missing, with the document's music font redirected to the program's own. Elements are appended
 * or replaced in place and not removed here, so an index handed out keeps naming the same font.
 * Drawing enters through GrowCharAnnotationBounds, which fetches one character's entry, scales it
 * to the font size and widens the drawn bounds by it.
 */
#include "velmar/graphics/font_annotation.h"

#include <strings.h>

#include <cstring>

#include "velmar/options/default_font_table.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/records/font_table.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

// The program's own music font, which stands in for a music font without an
// annotation of its own.
constexpr int kFallbackMusicFontNameId = 2107;
constexpr int32_t kAnnotationMusicFontEntry = 0;  // of the default-font table

int16_t AnnotationMusicFont()
{
    return DefaultFonts[kAnnotationMusicFontEntry].fontId;
}

void AnnotationFallbackName(char* buffer, int size)
{
    // Terminated beforehand, so the buffer is a valid string even if the load writes nothing.
    buffer[0] = 0;
    LoadResString(kFallbackMusicFontNameId, buffer, size);
}

}  // namespace

// ---- FontCharAnnotation ---------------------------------------------------------

bool FontCharAnnotation::IsEmpty() const
{
    return verticalOffset == 0 && horizontalOffset == 0 && topAdjust == 0 && bottomAdjust == 0 && rightAdjust == 0 &&
           leftAdjust == 0;
}

bool operator==(const FontCharAnnotation& a, const FontCharAnnotation& b)
{
    return a.verticalOffset == b.verticalOffset && a.horizontalOffset == b.horizontalOffset &&
           a.topAdjust == b.topAdjust && a.bottomAdjust == b.bottomAdjust && a.rightAdjust == b.rightAdjust &&
           a.leftAdjust == b.leftAdjust;
}

// ---- FontAnnotation -------------------------------------------------------------

FontAnnotation::FontAnnotation() : name{}, entries{}, notLoaded(1)
{
    file.fileKind = kFontAnnotationFileKind;
}

FontAnnotation::FontAnnotation(int16_t fontId) : FontAnnotation()
{
    // Document font names may be longer than the field; the field keeps their
    // first 31 characters, which is all an annotation file can name.
    char fontName[kFontNameBufferSize] = {};
    if (FontNumToName(fontId, fontName, kFontNameBufferSize, nullptr)) {
        const size_t length = std::strlen(fontName);
        // The delegated constructor has zeroed the field, so copying at most 31 bytes leaves a
        // terminator: a name of 40 characters keeps 31 and byte 31 stays 0.
        std::memcpy(name, fontName, length < sizeof(name) ? length : sizeof(name) - 1);
    }
}

FontAnnotation::FontAnnotation(const char* text) : FontAnnotation()
{
    SetName(text);
}

bool FontAnnotation::SetName(const char* text)
{
    if (!text)
        return false;
    const size_t length = std::strlen(text);
    // A length of 32 is refused as well, since the terminator needs the last byte.
    if (length >= size_t(kFontAnnotationNameSize)) {
        ReportStringOverflow();
        return false;
    }
    // Clearing the whole field first leaves no tail of a longer earlier name and supplies the
    // terminator, which the copy below does not.
    std::memset(name, 0, sizeof(name));
    std::memcpy(name, text, length);
    return true;
}

int16_t FontAnnotation::GetFontId() const
{
    return FontNameToNum(name, 0);
}

void FontAnnotation::SetFile(const VELMARFILE& source)
{
    file.CopyFrom(source);
    // Set after the copy, which may have brought along the source's own kind.
    file.fileKind = kFontAnnotationFileKind;
}

// Compares the character entries alone; two annotations with different names or files can still be
// equal here.
bool FontAnnotation::EntriesEqual(const FontAnnotation& other) const
{
    for (int32_t i = 0; i < kFontAnnotationEntryCount; ++i) {
        if (!(entries[i] == other.entries[i]))
            return false;
    }
    return true;
}

// ---- The list -------------------------------------------------------------------

int32_t FontAnnotationList::FindByName(const FontAnnotation& annotation, FontAnnotation* out) const
{
    const FontAnnotation* items = GetItems();
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (strcasecmp(items[i].name, annotation.name) == 0) {
            // The copy takes the whole annotation, whose entries alone are 256 * 24 = 6144 bytes,
            // so callers that need just the index pass no output.
            if (out)
                *out = items[i];
            return i;
        }
    }
    return -1;
}

int32_t FontAnnotationList::Append(const FontAnnotation& annotation)
{
    return Add(annotation);
}

bool FontAnnotationList::ReplaceAt(int32_t index, const FontAnnotation& annotation)
{
    if (index < 0 || index >= GetCount())
        return false;
    // Overwriting in place keeps the index valid for anyone who has stored it.
    GetItems()[index] = annotation;
    return true;
}

int32_t FontAnnotationList::AddOrReplace(const FontAnnotation& annotation)
{
    const int32_t index = FindByName(annotation);
    if (index >= 0) {
        ReplaceAt(index, annotation);
        return index;
    }
    return Append(annotation);
}

int32_t FontAnnotationList::FindOrAddByName(const char* fontName)
{
    const FontAnnotation wanted(fontName ? fontName : "");
    const int32_t index = FindByName(wanted);
    if (index >= 0)
        return index;
    const int16_t fontId = wanted.GetFontId();
    if (fontId < 0)
        return -1;
    // Numbering a new name defines the font, which may realise it and so
    // ask for this same annotation: it may be listed by now.
    const int32_t listed = FindByName(wanted);
    if (listed >= 0)
        return listed;
    char fallbackName[kFontNameBufferSize];
    AnnotationFallbackName(fallbackName, kFontNameBufferSize);
    // The name comparison ends the recursion: the nested call asks for the fallback name itself,
    // so it appends that annotation instead of calling again.
    if (fontId == AnnotationMusicFont() && std::strcmp(wanted.name, fallbackName) != 0)
        return FindOrAddByName(fallbackName);
    return Append(wanted);
}

int32_t FontAnnotationList::FindOrAddByFontId(int16_t fontId)
{
    const FontAnnotation wanted(fontId);
    const int32_t index = FindByName(wanted);
    if (index >= 0)
        return index;
    if (fontId == AnnotationMusicFont()) {
        // The list is the program's and keyed by name alone: the fallback
        // needs no number in the document, and numbering it here would make
        // drawing define a font in whichever document first misses it, so
        // that the first document of a process kept a record the later ones
        // never get.
        char fallbackName[kFontNameBufferSize];
        AnnotationFallbackName(fallbackName, kFontNameBufferSize);
        const FontAnnotation fallback(fallbackName);
        const int32_t listed = FindByName(fallback);
        if (listed >= 0)
            return listed;
        // The fallback is stored under its own name, not the music font's. Later calls for the
        // music font therefore miss the first search and find this element through the second.
        return Append(fallback);
    }
    return Append(wanted);
}

void FontAnnotationList::LoadForFont(int16_t fontId, FontAnnotation* out)
{
    if (!out)
        return;
    const FontAnnotation wanted(fontId);
    // The search itself fills the output when it succeeds, so nothing more is copied on this path.
    if (FindByName(wanted, out) >= 0)
        return;
    if (fontId == AnnotationMusicFont()) {
        char fallbackName[kFontNameBufferSize];
        AnnotationFallbackName(fallbackName, kFontNameBufferSize);
        const FontAnnotation fallback(fallbackName);
        if (FindByName(fallback, out) >= 0)
            return;
        // The output is filled from the local copy, so the caller gets an annotation even when the
        // list could not grow.
        Append(fallback);
        *out = fallback;
        return;
    }
    Append(wanted);
    *out = wanted;
}

void FontAnnotationList::LoadAll()
{
    // An annotation that had to be added empty still carries the not-loaded mark and so triggers
    // the warning. A music font without its own annotation stays silent if the fallback was read.
    FontAnnotation music;
    LoadForFont(AnnotationMusicFont(), &music);
    if (music.notLoaded)
        StvMessageBox(nullptr, MB_OK | MB_ICONWARNING, kMissingMusicFontAnnotationMessageId);
}

void FontAnnotationList::Compact()
{
    ResizeStorage(GetCount(), true);
}

FontAnnotationList& GetFontAnnotations()
{
    static FontAnnotationList list;
    return list;
}

bool GrowCharAnnotationBounds(CONTEXTFONTSTATE& state, uint32_t character, float x, float y, float advance)
{
    FontCharAnnotation entry;
    // Only the low byte selects the entry, so character 0x141 uses entry 0x41. The entry is a
    // copy, which lets the scaling below leave the listed values alone.
    if (!GetFontAnnotations().GetCharAnnotationByFontId(state.font.fontId, uint8_t(character), &entry,
                                                        state.annotationIndex))
        return false;
    entry.ScaleToPointSize(state.PointSizeHundredths());
    // Scaling comes before this division because it rounds to whole 1/64 steps; dividing first
    // would lose the fractions. A scaled adjustment of 96 becomes 1.5.
    const float topAdjust = float(entry.topAdjust) / 64.0f;
    float bottomAdjust = float(entry.bottomAdjust) / 64.0f;
    float leftAdjust = float(entry.leftAdjust) / 64.0f;
    float rightAdjust = float(entry.rightAdjust) / 64.0f;
    if ((state.GetRealisedKey().effects & kFontEffectUnderline) != 0) {
        // The underline spans the advance and hangs below the descent.
        leftAdjust = 0.0f;
        rightAdjust = 0.0f;
        // A positive value would raise the bottom edge and cut off the underline, so it is
        // dropped; a negative one reaches further down and is kept.
        if (bottomAdjust > 0.0f)
            bottomAdjust = 0.0f;
    }
    // The edges go in as top, left, bottom, right, with y growing upward. For y 100, ascent 20 and
    // a top adjustment of 1.5 the top is 121.5; with descent 5 and a bottom adjustment of -0.5 the
    // bottom is 94.5.
    GrowDrawBounds(y + float(state.metrics.ascent) + topAdjust, x + leftAdjust,
                   y - float(state.metrics.descent) + bottomAdjust, x + advance + rightAdjust);
    return true;
}
