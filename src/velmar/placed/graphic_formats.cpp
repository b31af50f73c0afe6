// Reading and drawing the placed-graphic formats: EPS (its bounding box, the
// DOS binary header and its TIFF or metafile preview), bitmap images decoded
// by the image loader, and Windows metafiles played into the screen device.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/docfile/graphic_file_kind.h"
#include "velmar/placed/save_bitmap_as_image.h"
#include "velmar/placed/xgraphic.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/platform_services.h"
#include "win32/gdiplus_flat.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

// ---- EPS ----

constexpr int32_t kEpsHeaderBytes = 30;
// Buffers are one character longer for the terminator. The width in the %512s scan below has to
// change together with this value.
constexpr int32_t kEpsLineRoom = 512;
// Agrees with kPageUnitsPerInch: 72 points of 4 units make the 288 units of an inch.
constexpr int32_t kEpsPointUnits = 4;  // page units per point
const uint8_t kEpsBinaryMagic[4] = {0xC5, 0xD0, 0xD3, 0xC6};

// Positions count from the start of the whole file. A preview section is used when both its start
// and its length are non-zero.
struct EpsSections {
    uint32_t postScriptStart = 0;
    uint32_t postScriptLength = 0;
    uint32_t metafileStart = 0;
    uint32_t metafileLength = 0;
    uint32_t tiffStart = 0;
    uint32_t tiffLength = 0;
};

uint32_t EpsLong(const uint8_t* p)
{
    // Put together lowest byte first, whatever the byte order of the machine: 1E 00 00 00 gives
    // 30. Widening to unsigned before the shift keeps a top byte of 0x80 or more from running into
    // the sign bit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The checksum of the header: 0xFFFF, or the XOR of bytes 0 to 27 each
// widened as a signed byte.
bool EpsChecksumAccepted(const uint8_t* header)
{
    const uint16_t stored = uint16_t(header[28] | (header[29] << 8));
    if (stored == 0xFFFF)
        return true;
    uint16_t sum = 0;
    // Going through int8_t matters for bytes of 0x80 and up: 0xC5 enters the sum as 0xFFC5, so it
    // changes the high byte as well.
    for (int32_t i = 0; i < 28; ++i)
        sum = uint16_t(sum ^ uint16_t(int16_t(int8_t(header[i]))));
    return sum == stored;
}

// A section lies inside the file (a start of 0 means none).
bool EpsSectionFits(uint32_t start, uint32_t length, int32_t fileLength)
{
    // Added in 64 bits because a 32-bit sum could wrap: 0xFFFFFFFF plus 2 would become 1 and seem
    // to fit. A section that passes also fits in int32_t, which the casts in ReadFile rely on.
    return uint64_t(start) + uint64_t(length) <= uint64_t(fileLength > 0 ? fileLength : 0);
}

// ---- Images ----

constexpr int32_t kPageUnitsPerInch = 288;
constexpr int32_t kSmallestImageSide = 72;
constexpr int32_t kSmallImageSide = 18;
constexpr int32_t kTiffUnreadableMessage = IDS_TIFF_UNREADABLE_MESSAGE;

// ---- Metafiles ----

constexpr int32_t kPlaceableBytes = 22;
constexpr int32_t kStandardMetafileBytes = 18;
// Two inches at 288 units, for a metafile without a placeable header, which states no size of its
// own.
constexpr int32_t kMetafileSquare = 576;
constexpr int32_t kMetafileUnreadableMessage = IDS_METAFILE_UNREADABLE_MESSAGE;
constexpr int32_t kMetafileUnplayableMessage = IDS_METAFILE_UNPLAYABLE_MESSAGE;
constexpr int32_t kMetafileWindowExtent = 1000;
const uint8_t kPlaceableKey[4] = {0xD7, 0xCD, 0xC6, 0x9A};

// The fields are signed, so FF FF reads as -1. A caller that needs the raw 16 bits casts back to
// uint16_t.
int16_t MetafileHeaderShort(const uint8_t* p)
{
    return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

}  // namespace

// ---- EPSGraphic ----

EPSGraphic::~EPSGraphic() = default;

// Takes the natural size from the bounding box, builds the preview if the header names one, and
// narrows the file to its PostScript section. The answer tells only whether a bounding box was
// found; a failed preview does not change it.
bool EPSGraphic::ReadFile(POINT click)
{
    if (!file || !file->BeginAccess())
        return false;
    uint8_t header[kEpsHeaderBytes] = {};
    EpsSections sections;
    bool useHeader = false;
    if (file->Seek(0) && file->Read(kEpsHeaderBytes, header) && std::memcmp(header, kEpsBinaryMagic, 4) == 0 &&
        EpsChecksumAccepted(header)) {
        sections.postScriptStart = EpsLong(header + 4);
        sections.postScriptLength = EpsLong(header + 8);
        sections.metafileStart = EpsLong(header + 12);
        sections.metafileLength = EpsLong(header + 16);
        sections.tiffStart = EpsLong(header + 20);
        sections.tiffLength = EpsLong(header + 24);
        // A header whose sections run past the end of the file is not
        // trusted: the file is read as plain PostScript.
        const int32_t total = file->GetLength();
        useHeader = EpsSectionFits(sections.postScriptStart, sections.postScriptLength, total) &&
                    EpsSectionFits(sections.metafileStart, sections.metafileLength, total) &&
                    EpsSectionFits(sections.tiffStart, sections.tiffLength, total);
    }
    // With a usable header the search starts at the PostScript section, otherwise at the start of
    // the file.
    file->Seek(useHeader ? int32_t(sections.postScriptStart) : 0);
    char line[kEpsLineRoom + 1] = {};
    bool haveBox = false;
    if (file->FindLine("%!PS-Adobe", line, kEpsLineRoom) && file->FindLine("%%BoundingBox:", line, kEpsLineRoom)) {
        char word[kEpsLineRoom + 1] = {};
        bool lineReady = true;
        // The value (atend) puts the real box near the end of the file, so the search goes on to
        // the next such line.
        if (std::sscanf(line, " %512s ", word) == 1 && std::strcmp(word, "(atend)") == 0)
            lineReady = file->FindLine("%%BoundingBox:", line, kEpsLineRoom);
        float llx = 0, lly = 0, urx = 0, ury = 0;
        if (lineReady && std::sscanf(line, " %f %f %f %f ", &llx, &lly, &urx, &ury) == 4) {
            boundingBox.left = RoundHalfAwayToInt32(double(llx));
            // PostScript's y grows upwards, so the top comes from the fourth number and the bottom
            // from the second.
            boundingBox.top = RoundHalfAwayToInt32(double(ury));
            boundingBox.right = RoundHalfAwayToInt32(double(urx));
            boundingBox.bottom = RoundHalfAwayToInt32(double(lly));
            // The box is the file's: its size is worked out in 64 bits and
            // held inside the 32-bit range.
            const auto units = [](int32_t from, int32_t to) {
                return int32_t(std::clamp<int64_t>((int64_t(to) - from) * kEpsPointUnits, INT32_MIN, INT32_MAX));
            };
            // A box of 0 0 200 100 becomes 800 by 400 page units.
            SetNaturalSize(units(boundingBox.left, boundingBox.right), units(boundingBox.bottom, boundingBox.top),
                           click);
            haveBox = true;
        }
    }
    file->EndAccess();
    if (haveBox && useHeader) {
        XGraphic* made = nullptr;
        // The TIFF section is preferred when the header names both previews. The metafile is not
        // tried if the TIFF turns out to be unreadable.
        if (sections.tiffStart != 0 && sections.tiffLength != 0)
            made = new TIFFGraphic(record, NewSubFile(*file, int32_t(sections.tiffStart), int32_t(sections.tiffLength)),
                                   page, side, nullptr, nullptr);
        else if (sections.metafileStart != 0 && sections.metafileLength != 0)
            made = new MetafileGraphic(record,
                                       NewSubFile(*file, int32_t(sections.metafileStart), int32_t(sections.metafileLength)),
                                       page, side, nullptr, nullptr);
        preview.reset(made);
        // An unreadable preview is dropped, and DrawScreen then falls back on the base class.
        if (preview && !preview->ReadFile(click))
            preview.reset();
    }
    // Has to come after the preview is made, because the preview's positions count from the start
    // of the whole file. The sub-file is created before reset lets go of the old object.
    if (useHeader)
        file.reset(NewSubFile(*file, int32_t(sections.postScriptStart), int32_t(sections.postScriptLength)));
    return haveBox;
}

void EPSGraphic::DrawScreen(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (preview)
        preview->DrawScreen(x, y, width, height);
    else
        XGraphic::DrawScreen(x, y, width, height);
}

void EPSGraphic::DrawPrint(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The cast also gives null when there is no current context, so one test covers that and a
    // context of another kind.
    auto* postScript = dynamic_cast<EGraphicsContextPostScript*>(GlobalGState.GetCurrentContext());
    if (!postScript || !file) {
        XGraphic::DrawPrint(x, y, width, height);
        return;
    }
    char name[256] = {};
    file->GetFileName(name, int32_t(sizeof name));
    // The box stays in the file's own points, while x, y, width and height are page units.
    const ERECT box(boundingBox.left, boundingBox.top, boundingBox.right, boundingBox.bottom);
    postScript->EmbedEPS(x, y, width, height, *file, name, box);
}

void EPSGraphic::OnFileChanged()
{
    if (!preview || !file)
        return;
    char mine[kVelmarPathSize] = {};
    GetFilePath(mine, int32_t(sizeof mine), false, IsEmbedded());
    char theirs[kVelmarPathSize] = {};
    preview->GetFilePath(theirs, int32_t(sizeof theirs), false, false);
    // The embedded id is handed on only along with a changed path; with equal paths the preview is
    // left alone.
    if (std::strcmp(mine, theirs) != 0) {
        preview->SetFilePath(mine);
        preview->SetEmbeddedId(GetEmbeddedId());
    }
}

void EPSGraphic::SetDeviceRect(const ERECT& rect)
{
    // The preview draws in this graphic's place, so it needs the same rectangle.
    if (preview)
        preview->SetDeviceRect(rect);
    XGraphic::SetDeviceRect(rect);
}

// ---- TIFFGraphic ----

TIFFGraphic::~TIFFGraphic()
{
    if (!tempPath.empty()) {
        VELMARFILE temporary(tempPath.c_str());
        temporary.Delete();
    }
}

bool TIFFGraphic::ReadFile(POINT click)
{
    if (!file)
        return false;
    char path[kVelmarPathSize] = {};
    // The image is loaded by path, and a section inside another file has none, so its bytes are
    // copied out first.
    if (dynamic_cast<XSubFile*>(file.get()) != nullptr || GetFileKind() == kGraphicKindEps) {
        // The TIFF section of an EPS file goes to a temporary file of its own.
        if (!file->BeginAccess())
            return false;
        const int32_t length = file->GetLength();
        // A negative length counts as 0, since the cast to size_t would otherwise ask for an
        // enormous buffer. A length of 0 then fails the read test.
        std::vector<uint8_t> bytes(size_t(length > 0 ? length : 0));
        const bool read = length > 0 && file->Seek(0) && file->Read(length, bytes.data());
        file->EndAccess();
        if (!read)
            return false;
        VELMARFILE temporary;
        if (temporary.CreateTempFile() != 0)
            return false;
        const bool written = temporary.Open(kFileOpenWrite) == 0 && temporary.Write(bytes.data(), length) == 0;
        temporary.Close();
        // Kept before the result of the write is checked, so that the destructor knows the path
        // even when the write failed.
        tempPath = temporary.GetPath();
        if (!written)
            return false;
        std::snprintf(path, sizeof path, "%s", tempPath.c_str());
    } else {
        if (file->IsMissing())
            return false;
        GetFilePath(path, int32_t(sizeof path), false, true);
    }
    const std::vector<WCHAR> widePath = ImageAnsiToWide(path);
    GpImage* loaded = nullptr;
    bool ok = !widePath.empty() && GdipLoadImageFromFile(widePath.data(), &loaded) == Gdiplus::Ok && loaded;
    int32_t width = 0;
    int32_t height = 0;
    if (ok) {
        UINT pixelsX = 0, pixelsY = 0;
        Gdiplus::REAL dpiX = 0, dpiY = 0;
        GdipGetImageWidth(loaded, &pixelsX);
        GdipGetImageHeight(loaded, &pixelsY);
        GdipGetImageHorizontalResolution(loaded, &dpiX);
        GdipGetImageVerticalResolution(loaded, &dpiY);
        // A resolution or a size of 0 cannot be placed (it would divide by 0).
        ok = dpiX > 0 && dpiY > 0 && pixelsX > 0 && pixelsY > 0;
        double w = 0;
        double h = 0;
        if (ok) {
            // Pixels over dots per inch gives inches: 600 pixels at 300 dpi are 600 * 288 / 300 =
            // 576 units. Doubles hold the product for sizes where 32 bits would overflow.
            w = std::floor(double(pixelsX) * kPageUnitsPerInch / double(dpiX));
            h = std::floor(double(pixelsY) * kPageUnitsPerInch / double(dpiY));
            ok = w > 0 && h > 0;
        }
        if (ok && (w < kSmallestImageSide || h < kSmallestImageSide)) {
            // Both sides use one factor, so the shape is kept up to rounding: 10 by 40 becomes 18
            // by 72. The test above has already ruled out a smaller side of 0.
            const double smaller = w < h ? w : h;
            w = std::floor(w * kSmallImageSide / smaller);
            h = std::floor(h * kSmallImageSide / smaller);
        }
        // A size in page units beyond 32 bits (a tiny resolution) cannot be
        // placed: the file is damaged.
        ok = ok && w <= double(INT32_MAX) && h <= double(INT32_MAX);
        if (ok) {
            width = int32_t(w);
            height = int32_t(h);
        }
    }
    if (!ok) {
        // An image that loaded but cannot be placed is freed here. The member image is replaced
        // only after every check has passed, so a failed read leaves the earlier picture in place.
        if (loaded)
            GdipDisposeImage(loaded);
        // Only a graphic that is itself a TIFF reports the failure. The preview of an EPS file
        // fails silently, and EPSGraphic goes on without it.
        if (GetFileKind() == kGraphicKindTiff)
            StvMessageBox(nullptr, MB_ICONEXCLAMATION, kTiffUnreadableMessage);
        return false;
    }
    if (image)
        GdipDisposeImage(image);
    image = loaded;
    SetNaturalSize(width, height, click);
    return true;
}

void TIFFGraphic::DrawScreen(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!image)
        return;
    // A PostScript file being written gets the pixels in its own output;
    // the screen context would draw them where no page is being made.
    if (GlobalGState.contextFlags & kGStatePostScriptContextCurrent)
        PostScriptGraphicsContext.DrawImage(image, x, y, width, height);
    else
        ScreenGraphicsContext.DrawImage(image, x, y, width, height);
}

// ---- MetafileGraphic ----

bool MetafileGraphic::ReadFile(POINT click)
{
    if (!file || !file->BeginAccess())
        return false;
    uint8_t key[4] = {};
    if (!file->Read(4, key)) {
        file->EndAccess();
        return false;
    }
    // Without the placeable key there is no frame to take a size from, so the default square is
    // used and the file is kept whole.
    if (std::memcmp(key, kPlaceableKey, 4) != 0) {
        SetNaturalSize(kMetafileSquare, kMetafileSquare, click);
        file->EndAccess();
        return true;
    }
    uint8_t header[kPlaceableBytes] = {};
    const bool read = file->Seek(0) && file->Read(kPlaceableBytes, header);
    const int32_t total = file->GetLength();
    file->EndAccess();
    if (!read)
        return false;
    const int32_t left = MetafileHeaderShort(header + 6);
    const int32_t top = MetafileHeaderShort(header + 8);
    const int32_t right = MetafileHeaderShort(header + 10);
    const int32_t bottom = MetafileHeaderShort(header + 12);
    const int32_t unitsPerInch = MetafileHeaderShort(header + 14);
    // Units per inch of 0 would divide by 0, and a graphic of no size cannot
    // be placed: the file is not read.
    if (unitsPerInch == 0)
        return false;
    // A frame from 0 to 2880 at 1440 units per inch gives 2880 * 288 / 1440 = 576. The edges have
    // 16 bits, so the product stays below 19 million and cannot overflow.
    const int32_t width = (right - left) * kPageUnitsPerInch / unitsPerInch;
    const int32_t height = (bottom - top) * kPageUnitsPerInch / unitsPerInch;
    if (width == 0 || height == 0)
        return false;
    // Cuts off the placeable header, so that position 0 is the standard header in both cases.
    // DrawScreen reads its size field from there, and SetMetaFileBitsEx expects the data to start
    // with it.
    file.reset(NewSubFile(*file, kPlaceableBytes, total - kPlaceableBytes));
    SetNaturalSize(width, height, click);
    return true;
}

void MetafileGraphic::DrawScreen(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!file || !file->BeginAccess())
        return;
    const GState& gs = GlobalGState;
    const int32_t left = gs.VvpuToDevX(x) + gs.xDisplacement;
    const int32_t right = gs.VvpuToDevX(x + width) + gs.xDisplacement;
    // The upper edge in page units is y + height; subtracting from the base turns it into the
    // smaller device y.
    const int32_t top = gs.yBase + gs.yDisplacement - gs.VvpuToDevY(y + height);
    const int32_t bottom = gs.yBase + gs.yDisplacement - gs.VvpuToDevY(y);
    StDrawEDC device;
    HDC dc = device.GetHDC();
    uint8_t header[kStandardMetafileBytes] = {};
    const bool headerRead = file->Seek(0) && file->Read(kStandardMetafileBytes, header);
    std::vector<uint8_t> bytes;
    bool dataRead = false;
    if (headerRead) {
        // The size is a 32-bit count of 16-bit words, low half first. Without the uint16_t casts,
        // a low half of 0x8000 or more would spread its sign over the high half.
        const uint32_t words = uint32_t(uint16_t(MetafileHeaderShort(header + 6))) |
                               (uint32_t(uint16_t(MetafileHeaderShort(header + 8))) << 16);
        // Doubled in 64 bits, since 0x80000000 words would wrap to 0 in 32. The count comes from
        // the file, so it is then cut to the file's length, which also keeps the cast to int32_t
        // in range.
        uint64_t size = uint64_t(words) * 2;
        if (size > uint64_t(file->GetLength()))
            size = uint64_t(file->GetLength());
        bytes.assign(size_t(size), 0);
        dataRead = file->Seek(0) && file->Read(int32_t(size), bytes.data());
    }
    // The bytes are in memory by now, so the file is released before any message or playback.
    file->EndAccess();
    if (!headerRead || !dataRead) {
        StvMessageBox(nullptr, MB_ICONEXCLAMATION, kMetafileUnreadableMessage);
        return;
    }
    HMETAFILE metafile = SetMetaFileBitsEx(UINT(bytes.size()), bytes.data());
    if (!metafile) {
        StvMessageBox(nullptr, MB_ICONEXCLAMATION, kMetafileUnplayableMessage);
        return;
    }
    if (dc) {
        const UINT keptAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
        // Must come before the extents are set: GDI ignores window and viewport extents in the
        // fixed mapping modes.
        const int keptMode = SetMapMode(dc, MM_ANISOTROPIC);
        SIZE keptWindowExt{}, keptViewportExt{};
        POINT keptWindowOrg{}, keptViewportOrg{};
        // Maps 1000 by 1000 logical units onto the graphic's rectangle. A metafile that sets its
        // own window extent replaces this one and is still stretched to the viewport.
        SetWindowExtEx(dc, kMetafileWindowExtent, kMetafileWindowExtent, &keptWindowExt);
        SetWindowOrgEx(dc, 0, 0, &keptWindowOrg);
        // A negative extent would mirror the picture, so the sizes are made positive.
        SetViewportExtEx(dc, std::abs(right - left), std::abs(bottom - top), &keptViewportExt);
        SetViewportOrgEx(dc, left, top, &keptViewportOrg);
        PlayMetaFile(dc, metafile);
        // Restored in reverse order. The extents go back while the mode is still anisotropic,
        // because a fixed mode would ignore them.
        SetViewportOrgEx(dc, keptViewportOrg.x, keptViewportOrg.y, nullptr);
        SetViewportExtEx(dc, keptViewportExt.cx, keptViewportExt.cy, nullptr);
        SetWindowOrgEx(dc, keptWindowOrg.x, keptWindowOrg.y, nullptr);
        SetWindowExtEx(dc, keptWindowExt.cx, keptWindowExt.cy, nullptr);
        SetMapMode(dc, keptMode);
        SetTextAlign(dc, keptAlign);
    }
    // Also reached without a device context, since the handle exists by then and belongs to this
    // method.
    DeleteMetaFile(metafile);
}
