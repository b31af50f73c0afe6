#include "velmar/graphics/font_annotation.h"

#include <strings.h>

#include <cstring>

#include "stv/options/default_font_table.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/font_table.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

// The program's own music font, which stands in for a music font without an
// annotation of its own.
constexpr int kFallbackMusicFontNameId = 2107;
constexpr int kAnnotationMusicFontEntry = 0;  // of the default-font table

int16_t DocumentMusicFont()
{
    return DefaultFonts[kAnnotationMusicFontEntry].fontId;
}

}  // namespace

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
    if (length >= size_t(kFontAnnotationNameSize)) {
        ReportStringOverflow();
        return false;
    }
    std::memset(name, 0, sizeof(name));
    std::memcpy(name, text, length);
    return true;
}

int32_t FontAnnotationList::FindByName(const FontAnnotation& annotation, FontAnnotation* out) const
{
    const FontAnnotation* items = GetItems();
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (strcasecmp(items[i].name, annotation.name) == 0) {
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

void FontAnnotationList::LoadForFont(int16_t fontId, FontAnnotation* out)
{
    if (!out)
        return;
    const FontAnnotation wanted(fontId);
    if (FindByName(wanted, out) >= 0)
        return;
    if (fontId == DocumentMusicFont()) {
        char fallbackName[kFontNameBufferSize] = {};
        LoadResString(kFallbackMusicFontNameId, fallbackName, kFontNameBufferSize);
        const FontAnnotation fallback(fallbackName);
        if (FindByName(fallback, out) >= 0)
            return;
        Append(fallback);
        *out = fallback;
        return;
    }
    Append(wanted);
    *out = wanted;
}

void FontAnnotationList::LoadAll()
{
    FontAnnotation music;
    LoadForFont(DocumentMusicFont(), &music);
    if (music.notLoaded)
        StvMessageBox(nullptr, MB_OK | MB_ICONWARNING, kMissingMusicFontAnnotationMessageId);
}

FontAnnotationList& GetFontAnnotations()
{
    static FontAnnotationList list;
    return list;
}
