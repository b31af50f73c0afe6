// Windows metafiles: a handle over the metafile's bytes, and a player that
// turns the common drawing records into the GDI calls of this layer, mapping
// the metafile's logical coordinates through the device context's window
// and viewport. Also the image loader's reading of a placeable metafile file.
#include "win32/gdi_internal.h"
#include "win32/gdiplus_internal.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace stvgdi {

namespace {

// An HMETAFILE is the address of one of these. The bytes start at the standard header, with a
// placeable header already removed.
struct MetafileBytes {
    std::vector<uint8_t> bytes;
};

// The set tells live handles from stale ones without reading through them. Its users hold Lock()
// while they touch it.
std::set<MetafileBytes*>& LiveMetafiles()
{
    static std::set<MetafileBytes*> live;
    return live;
}

constexpr size_t kMetafileHeaderBytes = 18;
constexpr size_t kPlaceableHeaderBytes = 22;

// Builds the value byte by byte, low byte first, so neither alignment nor the host's byte order
// matters: 0x0B, 0x02 gives 0x020B. The caller checks that two bytes are there.
uint16_t MetafileWord(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

// Reads the same two bytes as a signed number, so 0xFFFF gives -1; coordinates may be negative.
int16_t MetafileShort(const uint8_t* p)
{
    return int16_t(MetafileWord(p));
}

uint32_t MetafileLong(const uint8_t* p)
{
    return uint32_t(MetafileWord(p)) | (uint32_t(MetafileWord(p + 2)) << 16);
}

// The records played, by function number.
enum : uint16_t {
    kMetaEof = 0x0000,
    kMetaSaveDc = 0x001E,
    kMetaSetBkMode = 0x0102,
    kMetaSetPolyFillMode = 0x0106,
    kMetaSelectObject = 0x012D,
    kMetaRestoreDc = 0x0127,
    kMetaDeleteObject = 0x01F0,
    kMetaSetBkColor = 0x0201,
    kMetaSetTextColor = 0x0209,
    kMetaSetWindowOrg = 0x020B,
    kMetaSetWindowExt = 0x020C,
    kMetaLineTo = 0x0213,
    kMetaMoveTo = 0x0214,
    kMetaCreatePen = 0x02FA,
    kMetaCreateBrush = 0x02FC,
    kMetaPolygon = 0x0324,
    kMetaPolyline = 0x0325,
    kMetaEllipse = 0x0418,
    kMetaRectangle = 0x041B,
};

// Logical metafile coordinates to the device context's logical
// coordinates (the layer adds the viewport origin itself).
struct MetafileMapping {
    bool scaled = false;
    POINT windowOrg{0, 0};
    SIZE windowExt{1, 1};
    SIZE viewportExt{1, 1};

    // Scales by viewport over window extent: with origin 0, window 1000 and viewport 200, x = 250
    // gives 50. The product is taken in 64 bits before the division, which truncates toward zero.
    int X(int x) const
    {
        // A record in the metafile can set an extent of zero, unlike SetWindowExtEx, so the
        // division needs this guard. The coordinate is then just shifted.
        if (!scaled || windowExt.cx == 0)
            return x - windowOrg.x;
        return int((int64_t(x) - windowOrg.x) * viewportExt.cx / windowExt.cx);
    }
    int Y(int y) const
    {
        if (!scaled || windowExt.cy == 0)
            return y - windowOrg.y;
        return int((int64_t(y) - windowOrg.y) * viewportExt.cy / windowExt.cy);
    }
    // Scales a length, so the origin plays no part and the sign is dropped: a mirrored axis must
    // not give a negative pen width.
    int Width(int w) const
    {
        if (!scaled || windowExt.cx == 0)
            return w;
        const int64_t v = int64_t(w) * viewportExt.cx / windowExt.cx;
        return int(v < 0 ? -v : v);
    }
};

// PlayMetafileBytes reads header fields without checking the size again, so it relies on this test
// having passed. The header length is counted in 16-bit words, and 9 words are the 18 bytes
// required.
bool MetafileStandardHeaderValid(const uint8_t* data, size_t size)
{
    if (!data || size < kMetafileHeaderBytes)
        return false;
    const uint16_t type = MetafileWord(data);
    const uint16_t headerWords = MetafileWord(data + 2);
    const uint16_t version = MetafileWord(data + 4);
    return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300);
}

// One record's points (count pairs of x, y), mapped.
bool MetafilePoints(const uint8_t* params, size_t paramBytes, const MetafileMapping& map, std::vector<POINT>& out)
{
    if (paramBytes < 2)
        return false;
    const int count = MetafileShort(params);
    // Each point takes 4 bytes after the 2-byte count, so 3 points need 14 bytes. A negative count
    // is refused before it is turned into a size.
    if (count < 0 || size_t(count) * 4 + 2 > paramBytes)
        return false;
    out.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = params + 2 + size_t(i) * 4;
        // Here x comes before y, the reverse of the order in the move, line and window records.
        out[size_t(i)] = {map.X(MetafileShort(p)), map.Y(MetafileShort(p + 2))};
    }
    return true;
}

// Walks the records in order and passes mapped coordinates to the GDI functions. Returns FALSE for
// an unknown device context or a malformed record size; what was drawn before a bad record stays
// drawn.
BOOL PlayMetafileBytes(HDC dc, const std::vector<uint8_t>& bytes)
{
    MetafileMapping map;
    {
        // The lock covers this snapshot and is released before the GDI calls below.
        std::lock_guard lock(Lock());
        DcObject* object = FindDc(dc);
        if (!object)
            return FALSE;
        // The extents count in these two modes alone; in others coordinates are shifted by the
        // window origin without scaling.
        map.scaled = object->state.mapMode == MM_ANISOTROPIC || object->state.mapMode == MM_ISOTROPIC;
        map.windowOrg = object->state.windowOrg;
        map.windowExt = object->state.windowExt;
        map.viewportExt = object->state.viewportExt;
    }
    const uint16_t objectCount = MetafileWord(bytes.data() + 10);
    // Records name objects by slot number, so this table has the number of slots the header
    // declares. The separate list of created objects remembers what to delete, even after a slot
    // is emptied.
    std::vector<HGDIOBJ> objects(objectCount, nullptr);
    std::vector<HGDIOBJ> made;
    const HGDIOBJ keptPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    const HGDIOBJ keptBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    // Saved after the default pen and brush are selected, so the restore at the end brings those
    // back first and the caller's own are selected after it.
    const int savedAtStart = SaveDC(dc);
    BOOL result = TRUE;
    size_t at = size_t(MetafileWord(bytes.data() + 2)) * 2;
    std::vector<POINT> points;
    // A record needs at least 6 bytes: a 4-byte size and a 2-byte function. Running out of bytes
    // without an end record still counts as success.
    while (at + 6 <= bytes.size()) {
        const uint64_t recordBytes = uint64_t(MetafileLong(bytes.data() + at)) * 2;
        const uint16_t function = MetafileWord(bytes.data() + at + 4);
        if (function == kMetaEof)
            break;
        // The size includes the record's own 6 bytes. A smaller one, such as zero, would stop the
        // walk from advancing, and a larger one than remains would read past the end.
        if (recordBytes < 6 || at + recordBytes > bytes.size()) {
            result = FALSE;
            break;
        }
        const uint8_t* params = bytes.data() + at + 6;
        const size_t paramBytes = size_t(recordBytes) - 6;
        // A record too short for its function is skipped without failing the whole playback.
        const auto has = [paramBytes](size_t n) { return paramBytes >= n; };
        const auto store = [&](HGDIOBJ made1) {
            if (!made1)
                return;
            made.push_back(made1);
            // A new object takes the lowest free slot, which is how later records know its number:
            // with slots 0 and 2 in use it becomes 1. If none is free it can't be selected but is
            // still deleted at the end.
            for (HGDIOBJ& slot : objects)
                if (!slot) {
                    slot = made1;
                    return;
                }
        };
        switch (function) {
        case kMetaSetWindowOrg:
            // Parameters are stored last argument first, so y comes before x.
            if (has(4))
                map.windowOrg = {MetafileShort(params + 2), MetafileShort(params)};
            break;
        case kMetaSetWindowExt:
            if (has(4))
                map.windowExt = {MetafileShort(params + 2), MetafileShort(params)};
            break;
        case kMetaSetBkMode:
            if (has(2))
                SetBkMode(dc, MetafileShort(params));
            break;
        case kMetaSetPolyFillMode:
            if (has(2))
                SetPolyFillMode(dc, MetafileShort(params));
            break;
        case kMetaSetBkColor:
            if (has(4))
                SetBkColor(dc, MetafileLong(params));
            break;
        case kMetaSetTextColor:
            if (has(4))
                SetTextColor(dc, MetafileLong(params));
            break;
        case kMetaSaveDc:
            SaveDC(dc);
            break;
        case kMetaRestoreDc:
            if (has(2))
                RestoreDC(dc, MetafileShort(params));
            break;
        case kMetaCreatePen:
            if (has(10)) {
                const int style = MetafileShort(params);
                // The width is scaled along x; the second half of the stored width pair, at offset
                // 4, isn't read.
                const int width = map.Width(MetafileShort(params + 2));
                store(CreatePen(style, width, MetafileLong(params + 6)));
            }
            break;
        case kMetaCreateBrush:
            if (has(6)) {
                const uint16_t style = MetafileWord(params);
                // Apart from the null style, brushes are played as solid ones in the stored
                // colour.
                store(style == BS_NULL ? GetStockObject(NULL_BRUSH) : CreateSolidBrush(MetafileLong(params + 2)));
            }
            break;
        case kMetaSelectObject:
            if (has(2)) {
                const uint16_t index = MetafileWord(params);
                // An empty or out-of-range slot leaves the current selection as it is.
                if (index < objects.size() && objects[index])
                    SelectObject(dc, objects[index]);
            }
            break;
        case kMetaDeleteObject:
            if (has(2)) {
                const uint16_t index = MetafileWord(params);
                // Emptying the slot makes its number available to the next create record. The
                // object itself may still be selected, so it has to live on until playback ends.
                if (index < objects.size())
                    objects[index] = nullptr;  // deleted with the others at the end
            }
            break;
        case kMetaMoveTo:
            if (has(4))
                MoveToEx(dc, map.X(MetafileShort(params + 2)), map.Y(MetafileShort(params)), nullptr);
            break;
        case kMetaLineTo:
            if (has(4))
                LineTo(dc, map.X(MetafileShort(params + 2)), map.Y(MetafileShort(params)));
            break;
        case kMetaRectangle:
        case kMetaEllipse:
            if (has(8)) {
                // The four edges are stored in reverse: bottom, right, top, left.
                const int bottom = map.Y(MetafileShort(params));
                const int right = map.X(MetafileShort(params + 2));
                const int top = map.Y(MetafileShort(params + 4));
                const int left = map.X(MetafileShort(params + 6));
                if (function == kMetaRectangle)
                    Rectangle(dc, left, top, right, bottom);
                else
                    Ellipse(dc, left, top, right, bottom);
            }
            break;
        case kMetaPolygon:
        case kMetaPolyline:
            if (MetafilePoints(params, paramBytes, map, points) && !points.empty()) {
                if (function == kMetaPolygon)
                    Polygon(dc, points.data(), int(points.size()));
                else
                    Polyline(dc, points.data(), int(points.size()));
            }
            break;
        // Other functions are passed over by their size, so an unsupported record doesn't end the
        // playback.
        default:
            break;
        }
        at += size_t(recordBytes);
    }
    if (savedAtStart > 0)
        RestoreDC(dc, savedAtStart);
    // The original pen and brush go back in before the deletions, so no object made here is still
    // selected when it is deleted.
    SelectObject(dc, keptPen);
    SelectObject(dc, keptBrush);
    for (HGDIOBJ object : made)
        DeleteObject(object);
    return result;
}

}  // namespace

}  // namespace stvgdi

using namespace stvgdi;

namespace {

// Shared body of the window and viewport setters; the member pointer chooses the field. The old
// value is read and the new one written under one lock, so no other holder of the lock can change
// it in between.
template <class Value>
BOOL MetafileSetDcPair(HDC handle, Value DcState::*field, Value value, Value* previous)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.*field;
    dc->state.*field = value;
    return TRUE;
}

// The output is left untouched when the device context is unknown or the pointer is null.
template <class Value>
BOOL MetafileGetDcPair(HDC handle, Value DcState::*field, Value* out)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc || !out)
        return FALSE;
    *out = dc->state.*field;
    return TRUE;
}

}  // namespace

extern "C" {

// Copies the data, so the caller's buffer may go once this returns. A failed header check gives a
// null handle.
HMETAFILE WINAPI SetMetaFileBitsEx(UINT size, const BYTE* data)
{
    if (!MetafileStandardHeaderValid(data, size))
        return nullptr;
    auto made = std::make_unique<MetafileBytes>();
    made->bytes.assign(data, data + size);
    std::lock_guard lock(Lock());
    MetafileBytes* raw = made.release();
    LiveMetafiles().insert(raw);
    return reinterpret_cast<HMETAFILE>(raw);
}

BOOL WINAPI DeleteMetaFile(HMETAFILE metafile)
{
    std::lock_guard lock(Lock());
    auto* raw = reinterpret_cast<MetafileBytes*>(metafile);
    // The address is looked up before anything is read through it, so a second delete finds no
    // entry and returns FALSE.
    if (!LiveMetafiles().erase(raw))
        return FALSE;
    delete raw;
    return TRUE;
}

BOOL WINAPI PlayMetaFile(HDC dc, HMETAFILE metafile)
{
    std::vector<uint8_t> bytes;
    {
        std::lock_guard lock(Lock());
        auto* raw = reinterpret_cast<MetafileBytes*>(metafile);
        if (!LiveMetafiles().count(raw) || !FindDc(dc))
            return FALSE;
        // Playing from a copy lets the lock go while drawing, and a DeleteMetaFile on another
        // thread can't take the bytes away meanwhile.
        bytes = raw->bytes;
    }
    return PlayMetafileBytes(dc, bytes);
}

BOOL WINAPI SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return MetafileSetDcPair(dc, &DcState::windowOrg, POINT{x, y}, previous);
}

BOOL WINAPI GetWindowOrgEx(HDC dc, LPPOINT origin)
{
    return MetafileGetDcPair(dc, &DcState::windowOrg, origin);
}

BOOL WINAPI SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous)
{
    // Zero is refused because the window extent is a divisor in the mapping. Negative extents are
    // accepted and mirror the axis.
    if (x == 0 || y == 0)
        return FALSE;
    return MetafileSetDcPair(dc, &DcState::windowExt, SIZE{x, y}, previous);
}

BOOL WINAPI GetWindowExtEx(HDC dc, LPSIZE extent)
{
    return MetafileGetDcPair(dc, &DcState::windowExt, extent);
}

BOOL WINAPI SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous)
{
    if (x == 0 || y == 0)
        return FALSE;
    return MetafileSetDcPair(dc, &DcState::viewportExt, SIZE{x, y}, previous);
}

BOOL WINAPI GetViewportExtEx(HDC dc, LPSIZE extent)
{
    return MetafileGetDcPair(dc, &DcState::viewportExt, extent);
}

}  // extern "C"

namespace stvgdip {

// Sizes a bitmap from the placeable header, then plays the rest of the file into it through a
// memory device context. The output pointer is written on success alone.
GpStatus LoadPlaceableMetafileImage(const std::string& path, GpImage** image)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return Win32Error;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got = 0;
    // Reading stops once more than 2^28 bytes are held.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && bytes.size() <= (size_t(1) << 28))
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    // Guarantees the fixed offsets read below and leaves at least a full standard header after the
    // placeable one.
    if (bytes.size() < kPlaceableHeaderBytes + kMetafileHeaderBytes)
        return GenericError;
    const int left = stvgdi::MetafileShort(&bytes[6]);
    const int top = stvgdi::MetafileShort(&bytes[8]);
    const int right = stvgdi::MetafileShort(&bytes[10]);
    const int bottom = stvgdi::MetafileShort(&bytes[12]);
    const int unitsPerInch = stvgdi::MetafileShort(&bytes[14]);
    if (unitsPerInch <= 0 || right == left || bottom == top)
        return GenericError;
    // Converts metafile units to pixels at 96 per inch: a width of 2880 units at 1440 per inch
    // gives 192.
    const int64_t width = (int64_t(right) - left) * 96 / unitsPerInch;
    const int64_t height = (int64_t(bottom) - top) * 96 / unitsPerInch;
    // Bounds may run backwards, so the bitmap takes the absolute size while the window extent
    // below keeps its sign. With top 1440, bottom 0 and 1440 units per inch, y = 1440 maps to row
    // 0 and y = 720 to row 48.
    const int64_t w = width < 0 ? -width : width;
    const int64_t h = height < 0 ? -height : height;
    if (w < 1 || h < 1 || w > 20000 || h > 20000)
        return GenericError;
    HMETAFILE metafile =
        SetMetaFileBitsEx(UINT(bytes.size() - kPlaceableHeaderBytes), bytes.data() + kPlaceableHeaderBytes);
    if (!metafile)
        return GenericError;
    void* handle = nullptr;
    BitmapObject* made = NewBitmap(int(w), int(h), PixelFormat32bppARGB, &handle);
    if (!made) {
        DeleteMetaFile(metafile);
        return OutOfMemory;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ kept = dc ? SelectObject(dc, made->hbitmap) : nullptr;
    BOOL played = FALSE;
    if (dc) {
        // The player scales in this mode, and it reads the mode, origin and extents when it
        // starts, so they must be set before PlayMetaFile.
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowOrgEx(dc, left, top, nullptr);
        SetWindowExtEx(dc, right - left, bottom - top, nullptr);
        SetViewportExtEx(dc, int(w), int(h), nullptr);
        played = PlayMetaFile(dc, metafile);
        // The bitmap leaves the device context before that is deleted, since it lives on as the
        // returned image.
        SelectObject(dc, kept);
        DeleteDC(dc);
    }
    DeleteMetaFile(metafile);
    // Reached also when no device context could be made. A partly drawn image is removed rather
    // than returned.
    if (!played) {
        RemoveObject(handle);
        return GenericError;
    }
    *image = static_cast<GpImage*>(handle);
    return Ok;
}

}  // namespace stvgdip
