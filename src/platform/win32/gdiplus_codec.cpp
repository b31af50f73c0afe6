// Image files of the vector graphics library: the PNG and TIFF encoders
// (TIFF through libtiff, LZW compression on request), and reading image
// files back into bitmaps (TIFF here, the other kinds by their signature
// through gdiplus_image_files.cpp and the metafile player).
#include "win32/gdiplus_internal.h"
#include "win32/path_map.h"
#include "win32/replacing_file.h"

#include <cairo.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

// Saving and loading meet the outside world here through paths and handles, and share the global
// graphics lock. A caller learns the encoders from the size query, fetches the table, and hands
// one identifier back to the save call, which picks the writer by comparing it byte for byte. PNG
// and JPEG go to their own writers, while TIFF is written scanline by scanline into a replacing
// file that counts only once it is committed. Loading goes the other way: the first eight bytes of
// the file choose the reader, and the file name's extension is not consulted.
const GUID StvEncoderCompression = {0xE09D739D, 0xCCD4, 0x44EE, {0x8E, 0xBA, 0x3F, 0xBF, 0x8B, 0xE4, 0xFC, 0x58}};

namespace stvgdip {

namespace {

// Class identifiers of our own for the two encoders; callers find them by
// their MIME types.
constexpr CLSID kPngEncoder = {0x5B7A1C01, 0x5356, 0x4E50, {0x8C, 0x01, 0x53, 0x54, 0x56, 0x50, 0x4E, 0x47}};
constexpr CLSID kTiffEncoder = {0x5B7A1C02, 0x5356, 0x4E54, {0x8C, 0x02, 0x53, 0x54, 0x56, 0x54, 0x49, 0x46}};
constexpr CLSID kJpegEncoder = {0x5B7A1C03, 0x5356, 0x4E4A, {0x8C, 0x03, 0x53, 0x54, 0x56, 0x4A, 0x50, 0x47}};
constexpr GUID kPngFormat = {0x5B7A1C11, 0x5356, 0x4E50, {0x8C, 0x11, 0x53, 0x54, 0x56, 0x50, 0x4E, 0x47}};
constexpr GUID kTiffFormat = {0x5B7A1C12, 0x5356, 0x4E54, {0x8C, 0x12, 0x53, 0x54, 0x56, 0x54, 0x49, 0x46}};
constexpr GUID kJpegFormat = {0x5B7A1C13, 0x5356, 0x4E4A, {0x8C, 0x13, 0x53, 0x54, 0x56, 0x4A, 0x50, 0x47}};

const BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
const BYTE kTiffSignature[4] = {'I', 'I', 0x2A, 0x00};
const BYTE kJpegSignature[3] = {0xFF, 0xD8, 0xFF};
// One mask serves the three table entries below. Their signature lengths are 8, 4 and 3 bytes, so
// eight mask bytes cover the longest; a longer signature would need a longer mask.
const BYTE kSignatureMask[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

constexpr UINT kEncoderCount = 3;
// The entries hold pointers to static strings and signature arrays, so a plain byte copy of the
// table stays valid for the life of the program. The number before each signature pointer has to
// match that array's length.
const ImageCodecInfo kEncoders[kEncoderCount] = {
    {kPngEncoder, kPngFormat, u"PNG", u"stvplatform", u"PNG", u"*.PNG", u"image/png", 0x10007, 1, 1, 8,
     kPngSignature, kSignatureMask},
    {kTiffEncoder, kTiffFormat, u"TIFF", u"stvplatform", u"TIFF", u"*.TIF;*.TIFF", u"image/tiff", 0x10007, 1, 1,
     4, kTiffSignature, kSignatureMask},
    {kJpegEncoder, kJpegFormat, u"JPEG", u"stvplatform", u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg",
     0x10007, 1, 1, 3, kJpegSignature, kSignatureMask},
};

// Comparing raw bytes works because a GUID has no padding: 4 + 2 + 2 + 8 bytes fill all 16.
bool SameGuid(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The libtiff handlers are global to the process, so setting them once is enough. Both the reader
// and the writer call this before they open a file; without it libtiff would print its messages to
// stderr.
void QuietLibtiff()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

// The TIFF compression the parameters ask for; 0 for parameters we do not take.
int TiffCompression(const EncoderParameters* parameters)
{
    // libtiff's COMPRESSION_NONE is 1, not 0, which leaves 0 free to mean refusal. Null parameters
    // and a count of zero both end up uncompressed.
    int compression = COMPRESSION_NONE;
    if (!parameters)
        return compression;
    for (UINT i = 0; i < parameters->Count; ++i) {
        const EncoderParameter& p = parameters->Parameter[i];
        // One unsuitable entry refuses the whole list, even if an LZW request came before it. Only
        // the first value of an entry is read.
        if (!SameGuid(p.Guid, StvEncoderCompression) || p.Type != EncoderParameterValueTypeLong ||
            p.NumberOfValues < 1 || !p.Value)
            return 0;
        ULONG value = *static_cast<const ULONG*>(p.Value);
        if (value == EncoderValueCompressionLZW)
            compression = COMPRESSION_LZW;
        else if (value != EncoderValueCompressionNone)
            return 0;
    }
    return compression;
}

bool WriteTiff(int fd, cairo_surface_t* surface, int compression, REAL dpiX, REAL dpiY)
{
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    // Alpha is the top byte of each pixel. One pixel below 0xFF is enough to need a fourth sample,
    // so both loops stop there; a fully opaque image is stored as plain RGB, a quarter smaller
    // before compression.
    bool opaque = true;
    for (int y = 0; y < height && opaque; ++y)
        for (int x = 0; x < width; ++x)
            if ((PixelRow(surface, y)[x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
    int samples = opaque ? 3 : 4;
    QuietLibtiff();
    // libtiff closes the descriptor it is given; the file keeps its own.
    int own = dup(fd);
    if (own < 0)
        return false;
    TIFF* tiff = TIFFFdOpen(own, "image.tif", "w");
    if (!tiff) {
        // When the open fails libtiff has not taken over the duplicate, so it must be closed here.
        // After a successful open TIFFClose does it.
        close(own);
        return false;
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(compression));
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT));
    // The fourth sample has to be declared, and as unassociated alpha, because the loop below
    // stores the colours from StraightArgb and not the premultiplied ones of the surface.
    if (!opaque) {
        uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
    }
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, double(dpiX));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, double(dpiY));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
    TIFFSetField(tiff, TIFFTAG_SOFTWARE, "StavioVistel");
    // libtiff works out the default strip from the size of a scanline, so width, bits and samples
    // per pixel must already be set.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    std::vector<uint8_t> line(static_cast<size_t>(width) * samples);
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        const uint32_t* row = PixelRow(surface, y);
        for (int x = 0; x < width; ++x) {
            ARGB p = StraightArgb(row[x]);
            uint8_t* out = &line[size_t(x) * samples];
            out[0] = uint8_t(p >> 16);
            out[1] = uint8_t(p >> 8);
            out[2] = uint8_t(p);
            if (samples == 4)
                out[3] = uint8_t(p >> 24);
        }
        ok = TIFFWriteScanline(tiff, line.data(), uint32_t(y), 0) == 1;
    }
    // TIFFClose returns nothing, so a failed write of the last data or the directory could not be
    // noticed there. Flushing first brings that failure into the result.
    ok = ok && TIFFFlush(tiff) == 1;
    TIFFClose(tiff);
    return ok;
}

GpStatus LoadTiff(const std::string& path, GpImage** image)
{
    QuietLibtiff();
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff)
        return GenericError;
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    float dpiX = 0, dpiY = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &dpiX);
    TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &dpiY);
    TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    void* handle = nullptr;
    // Cairo and NewBitmap take signed sizes, so anything above 0x7FFFFFFF is turned away before
    // the casts. A missing size tag leaves the zero set above, which is reported as GenericError
    // and not as lack of memory.
    BitmapObject* made = width > 0x7FFFFFFF || height > 0x7FFFFFFF
                             ? nullptr
                             : NewBitmap(int(width), int(height), PixelFormat32bppARGB, &handle);
    if (!made) {
        TIFFClose(tiff);
        return width == 0 || height == 0 ? GenericError : OutOfMemory;
    }
    std::vector<uint32_t> raster(size_t(width) * height);
    // libtiff converts whatever layout the file has into 32-bit pixels, top row first. The final 0
    // tells it to carry on after decoding errors where it can, so a damaged file may still give a
    // picture.
    bool ok = TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0) == 1;
    TIFFClose(tiff);
    if (!ok) {
        // The bitmap already has a handle by now, so giving up has to remove the object as well.
        RemoveObject(handle);
        return GenericError;
    }
    cairo_surface_t* surface = made->Surface();
    for (uint32_t y = 0; y < height; ++y) {
        uint32_t* row = PixelRow(surface, int(y));
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t v = raster[size_t(y) * width + x];  // premultiplied A, B, G, R from the top byte down
            row[x] = (TIFFGetA(v) << 24) | (TIFFGetR(v) << 16) | (TIFFGetG(v) << 8) | TIFFGetB(v);
        }
    }
    // The pixels were written behind Cairo's back; it must be told before it draws from the
    // surface again.
    cairo_surface_mark_dirty(surface);
    if (dpiX > 0 && dpiY > 0) {
        // Dots per centimetre become dots per inch: 100 per centimetre gives 254. Without a
        // positive value for both axes the bitmap keeps the resolution it was made with.
        double toInch = unit == RESUNIT_CENTIMETER ? 2.54 : 1;
        made->dpiX = REAL(dpiX * toInch);
        made->dpiY = REAL(dpiY * toInch);
    }
    *image = static_cast<GpImage*>(handle);
    return Ok;
}

}  // namespace

}  // namespace stvgdip

using namespace stvgdip;

extern "C" {

GpStatus WINAPI GdipGetImageEncodersSize(UINT* count, UINT* size)
{
    if (!count || !size)
        return InvalidParameter;
    *count = kEncoderCount;
    *size = sizeof kEncoders;
    return Ok;
}

GpStatus WINAPI GdipGetImageEncoders(UINT count, UINT size, Gdiplus::ImageCodecInfo* encoders)
{
    if (!encoders || count != kEncoderCount || size < sizeof kEncoders)
        return InvalidParameter;
    // Only the table itself is copied; the strings it points to remain ours, so the caller frees
    // nothing but its own buffer.
    std::memcpy(encoders, kEncoders, sizeof kEncoders);
    return Ok;
}

GpStatus WINAPI GdipSaveImageToFile(GpImage* image, const WCHAR* path, const CLSID* encoder,
                                    const Gdiplus::EncoderParameters* parameters)
{
    std::lock_guard lock(stvgdi::Lock());
    auto* bitmap = Get<BitmapObject>(image, GpKind::Bitmap);
    cairo_surface_t* surface = bitmap ? bitmap->Surface() : nullptr;
    if (!surface || !path || !*path || !encoder)
        return InvalidParameter;
    const bool png = SameGuid(*encoder, kPngEncoder);
    const bool jpeg = SameGuid(*encoder, kJpegEncoder);
    if (!png && !jpeg && !SameGuid(*encoder, kTiffEncoder))
        return InvalidParameter;
    // Parameters are looked at only for TIFF. PNG and JPEG take the uncompressed value merely to
    // pass the test below, and ignore whatever the caller sent.
    int compression = png || jpeg ? COMPRESSION_NONE : TiffCompression(parameters);
    if (!compression)
        return InvalidParameter;
    cairo_surface_flush(surface);
    std::string target = StvPosixPathFromWide(path);
    if (png)
        return WritePngImage(surface, target, bitmap->dpiX, bitmap->dpiY) ? Ok : Win32Error;
    if (jpeg)
        return WriteJpegImage(surface, target, bitmap->dpiX, bitmap->dpiY) ? Ok : Win32Error;
    stvgdi::ReplacingFile file;
    if (!file.Open(target))
        return Win32Error;
    if (!WriteTiff(file.Descriptor(), surface, compression, bitmap->dpiX, bitmap->dpiY))
        return Win32Error;  // the temporary file goes with `file`
    return file.Commit() ? Ok : Win32Error;
}

GpStatus WINAPI GdipLoadImageFromFile(const WCHAR* path, GpImage** image)
{
    if (!path || !*path || !image)
        return InvalidParameter;
    std::string posix = StvPosixPathFromWide(path);
    BYTE head[8] = {};
    FILE* file = std::fopen(posix.c_str(), "rb");
    if (!file)
        return Win32Error;
    // The count matters as much as the bytes: the buffer starts zeroed, so a three-byte file
    // holding "II*" would otherwise match the four-byte TIFF signature.
    size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    std::lock_guard lock(stvgdi::Lock());
    if (got == 8 && std::memcmp(head, kPngSignature, 8) == 0)
        return LoadImageFileOfKind(posix, ImageFileKind::Png, image);
    // Both byte orders are read, little-endian "II" and big-endian "MM", though the encoder table
    // names only the first.
    if (got >= 4 && (std::memcmp(head, "II*\0", 4) == 0 || std::memcmp(head, "MM\0*", 4) == 0))
        return LoadTiff(posix, image);
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return LoadImageFileOfKind(posix, ImageFileKind::Jpeg, image);
    if (got >= 6 && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0))
        return LoadImageFileOfKind(posix, ImageFileKind::Gif, image);
    if (got >= 2 && head[0] == 'B' && head[1] == 'M')
        return LoadImageFileOfKind(posix, ImageFileKind::Bmp, image);
    if (got >= 4 && head[0] == 0xD7 && head[1] == 0xCD && head[2] == 0xC6 && head[3] == 0x9A)
        return LoadPlaceableMetafileImage(posix, image);
    return UnknownImageFormat;
}

}  // extern "C"
