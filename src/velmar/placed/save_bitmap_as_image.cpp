/*
 * Wraps a GDI bitmap in a GDI+ image and saves it through an installed encoder. The output kind
 * selects a MIME type string, which is widened to UTF-16 and matched against the encoder list to
 * get the class id for the save. Nothing here starts GDI+, so it must already be running.
 */
#include "velmar/placed/save_bitmap_as_image.h"

#include <cstring>
#include <new>
#include <vector>

#include "velmar/docfile/graphic_file_kind.h"
#include "velmar/util/platform_services.h"
#include "win32/gdiplus_flat.h"
#include "win32/winbase.h"

namespace {

int SaveImageMimeStringOfKind(int32_t outputKind)
{
    switch (outputKind) {
    case kGraphicKindTiff: return kMimeTypeTiffStringId;
    case kGraphicKindJpeg: return kMimeTypeJpegStringId;
    case kGraphicKindPng: return kMimeTypePngStringId;
    default: return 0;
    }
}

}  // namespace

std::vector<WCHAR> ImageAnsiToWide(const char* text)
{
    std::vector<WCHAR> wide;
    // The length -1 makes the count include the terminator, so "abc" needs 4 elements and the
    // result can be passed as a C string.
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return wide;
    wide.resize(size_t(length));
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length) <= 0)
        wide.clear();
    return wide;
}

int32_t FindImageEncoder(const WCHAR* mimeType, CLSID* classId)
{
    if (!mimeType)
        return -1;
    UINT count = 0;
    UINT size = 0;
    GdipGetImageEncodersSize(&count, &size);
    if (size == 0)
        return -1;
    // The size is in bytes and covers the strings the entries point to as well as the array, so
    // count entries alone would be too small.
    auto* encoders = static_cast<Gdiplus::ImageCodecInfo*>(::operator new(size, std::nothrow));
    if (!encoders)
        return -1;
    int32_t found = -1;
    if (GdipGetImageEncoders(count, size, encoders) == Gdiplus::Ok) {
        for (UINT i = 0; i < count && found < 0; ++i) {
            const WCHAR* candidate = encoders[i].MimeType;
            if (!candidate)
                continue;
            int32_t k = 0;
            while (candidate[k] && candidate[k] == mimeType[k])
                ++k;
            // The loop stops at the first difference or at the candidate's end; equal characters
            // here mean both texts ended together, so a mere prefix does not match.
            if (candidate[k] == mimeType[k]) {
                if (classId)
                    *classId = encoders[i].Clsid;
                found = int32_t(i);
            }
        }
    }
    ::operator delete(encoders);
    return found;
}

bool SaveBitmapAsImage(HBITMAP bitmap, int32_t outputKind, const char* path, float resolution)
{
    if (!bitmap || !path)
        return false;
    GpBitmap* image = nullptr;
    if (GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &image) != Gdiplus::Ok || !image)
        return false;
    bool saved = false;
    // This changes the recorded dots per inch, not the pixels.
    GdipBitmapSetResolution(image, resolution, resolution);
    const std::vector<WCHAR> widePath = ImageAnsiToWide(path);
    char mime[64];
    const int mimeId = SaveImageMimeStringOfKind(outputKind);
    // An unknown kind leaves the text empty, which skips the save below.
    mime[0] = 0;
    if (mimeId != 0)
        LoadResString(mimeId, mime, int(sizeof mime));
    CLSID encoder{};
    if (!widePath.empty() && mime[0] && FindImageEncoder(ImageAnsiToWide(mime).data(), &encoder) >= 0) {
        // The parameter block keeps only a pointer to this value, so it must live until the save
        // returns.
        LONG compression = EncoderValueCompressionLZW;
        Gdiplus::EncoderParameters parameters{};
        parameters.Count = 1;
        parameters.Parameter[0].Guid = StvEncoderCompression;
        parameters.Parameter[0].NumberOfValues = 1;
        parameters.Parameter[0].Type = EncoderParameterValueTypeLong;
        parameters.Parameter[0].Value = &compression;
        const bool tiff = outputKind == kGraphicKindTiff;
        saved = GdipSaveImageToFile(image, widePath.data(), &encoder, tiff ? &parameters : nullptr) == Gdiplus::Ok;
    }
    // Reached whether or not the save succeeded; the GDI bitmap remains the caller's to delete.
    GdipDisposeImage(image);
    return saved;
}
