// Placed-graphic files on any bytes. Byte 0 chooses the reader, the rest is
// the file: 0 an EPS graphic (the DOS binary header, its sections and
// previews, the bounding-box lines), 1 a metafile preview (its placeable
// header) and the metafile player on the bytes themselves, 2 the image
// loader (every kind it knows by signature).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "velmar/placed/xgraphic.h"
#include "win32/gdiplus_flat.h"
#include "win32/wingdi.h"

namespace {

GraphicRecord FuzzGraphicRecord()
{
    GraphicRecord record;
    ClearRecord40(record);
    return record;
}

void FuzzPlayMetafile(const uint8_t* data, size_t size)
{
    HMETAFILE metafile = SetMetaFileBitsEx(UINT(size), data);
    if (!metafile)
        return;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(64, 64, 1, 32, nullptr);
    HGDIOBJ kept = SelectObject(dc, bitmap);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1000, 1000, nullptr);
    SetViewportExtEx(dc, 64, 64, nullptr);
    PlayMetaFile(dc, metafile);
    SelectObject(dc, kept);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteMetaFile(metafile);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    if (size < 1)
        return 0;
    stv_fuzz::ScratchDocument document;
    const std::string path = stv_fuzz::WriteInputFile("placed.gfx", data + 1, size - 1);
    if (path.empty())
        return 0;
    switch (data[0] % 3) {
    case 0: {
        EPSGraphic graphic(FuzzGraphicRecord(), new XFile(path), 0, 0, nullptr, nullptr);
        graphic.ReadFile(POINT{0, 0});
        break;
    }
    case 1: {
        MetafileGraphic graphic(FuzzGraphicRecord(), new XFile(path), 0, 0, nullptr, nullptr);
        graphic.ReadFile(POINT{0, 0});
        FuzzPlayMetafile(data + 1, size - 1);
        break;
    }
    default: {
        const std::u16string wide(path.begin(), path.end());
        GpImage* image = nullptr;
        if (GdipLoadImageFromFile(wide.c_str(), &image) == Gdiplus::Ok && image)
            GdipDisposeImage(image);
        break;
    }
    }
    return 0;
}
