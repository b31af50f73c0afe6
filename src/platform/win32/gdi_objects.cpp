// The graphics object table: handles, stock objects, pens and brushes,
// GetObject, GetObjectType and DeleteObject.
//
// A handle is a small number, not an address: a slot index and the slot's
// generation, so a stale handle is refused once its slot is reused, and every
// handle fits in 32 bits as on 64-bit Windows. Handles stay above 0x40000000,
// clear of the system colour indices that FillRect accepts as brushes.
#include "win32/gdi_internal.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace stvgdi {

namespace {

// Bit 30 sits just above the 20 index bits and 10 generation bits, so the three fields never
// overlap and handles run from 0x40000001 up to at most 0x7FFFFFFF.
constexpr uintptr_t kHandleTag = 0x40000000u;
constexpr unsigned kIndexBits = 20;
constexpr uintptr_t kIndexMask = (uintptr_t(1) << kIndexBits) - 1;
constexpr uint32_t kGenerationMask = 0x3FF;
// The stored field is index + 1, so this limit keeps it within 20 bits.
constexpr size_t kMaxSlots = kIndexMask - 1;
constexpr int kStockCount = 18;

// A null object marks a free slot. The generation outlives the object, which is how the slot
// remembers how often it has been emptied.
struct Slot {
    std::unique_ptr<Object> object;
    uint32_t generation = 0;
};

struct Table {
    // Growing this vector moves the slots but not the objects they own, so an Object pointer
    // survives an insert while a Slot reference may not.
    std::vector<Slot> slots;
    std::vector<size_t> freeSlots;
    // Indexed by the stock constants; an index that MakeStockObjects leaves unset stays null.
    HGDIOBJ stock[kStockCount] = {};
    HBITMAP defaultBitmap = nullptr;
    bool stockMade = false;
};

// Recursive because locked entry points call each other: EndDoc holds it while calling EndPage,
// which locks again. The helpers in this namespace take no lock themselves and rely on the
// caller's.
std::recursive_mutex g_lock;

Table& TheTable()
{
    static Table* table = new Table;  // lives to the end, so late callers find it
    return *table;
}

// Index 2 with generation 1 gives 0x40000000 | 0x100000 | 3 = 0x40100003. Adding 1 to the index
// keeps the low field nonzero.
HGDIOBJ Encode(size_t index, uint32_t generation)
{
    uintptr_t value = kHandleTag | (uintptr_t(generation & kGenerationMask) << kIndexBits) |
                      uintptr_t(index + 1);
    return reinterpret_cast<HGDIOBJ>(value);
}

// Reuses the most recently freed slot before growing the table. It must not call Ready, since the
// stock objects are themselves built through it. When the table is full it returns null and the
// object is destroyed with the parameter.
HGDIOBJ InsertRaw(std::unique_ptr<Object> object)
{
    Table& table = TheTable();
    size_t index;
    if (!table.freeSlots.empty()) {
        index = table.freeSlots.back();
        table.freeSlots.pop_back();
    } else {
        if (table.slots.size() >= kMaxSlots)
            return nullptr;
        index = table.slots.size();
        table.slots.emplace_back();
    }
    Slot& slot = table.slots[index];
    slot.object = std::move(object);
    return Encode(index, slot.generation);
}

HGDIOBJ MakeStockBrush(UINT style, COLORREF color)
{
    auto brush = std::make_unique<BrushObject>();
    brush->stock = true;
    brush->brush.lbStyle = style;
    brush->brush.lbColor = color;
    return InsertRaw(std::move(brush));
}

HGDIOBJ MakeStockPen(UINT style, COLORREF color)
{
    auto pen = std::make_unique<PenObject>();
    pen->stock = true;
    pen->pen.lopnStyle = style;
    pen->pen.lopnWidth.x = style == PS_NULL ? 0 : 1;
    pen->pen.lopnColor = color;
    return InsertRaw(std::move(pen));
}

HGDIOBJ MakeStockFont(const char* face, LONG height, LONG weight, BYTE charSet, BYTE pitchAndFamily)
{
    auto font = std::make_unique<FontObject>();
    font->stock = true;
    LOGFONTA& a = font->logA;
    a.lfHeight = height;
    a.lfWeight = weight;
    a.lfCharSet = charSet;
    a.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(a.lfFaceName, face, LF_FACESIZE - 1);
    LOGFONTW& w = font->logW;
    // The two structures have the same layout up to the face name, so one copy covers those
    // fields; the name is then widened character by character, which suits the plain ASCII names
    // used here.
    std::memcpy(&w, &a, offsetof(LOGFONTA, lfFaceName));
    for (size_t i = 0; face[i] && i < LF_FACESIZE - 1; ++i)
        w.lfFaceName[i] = static_cast<unsigned char>(face[i]);
    return InsertRaw(std::move(font));
}

void MakeStockObjects(Table& table)
{
    // Set before anything is built, so that a call to Ready during the build returns the table
    // instead of starting a second build.
    table.stockMade = true;
    table.stock[WHITE_BRUSH] = MakeStockBrush(BS_SOLID, 0xFFFFFF);
    table.stock[LTGRAY_BRUSH] = MakeStockBrush(BS_SOLID, 0xC0C0C0);
    table.stock[GRAY_BRUSH] = MakeStockBrush(BS_SOLID, 0x808080);
    table.stock[DKGRAY_BRUSH] = MakeStockBrush(BS_SOLID, 0x404040);
    table.stock[BLACK_BRUSH] = MakeStockBrush(BS_SOLID, 0x000000);
    table.stock[NULL_BRUSH] = MakeStockBrush(BS_NULL, 0x000000);
    table.stock[WHITE_PEN] = MakeStockPen(PS_SOLID, 0xFFFFFF);
    table.stock[BLACK_PEN] = MakeStockPen(PS_SOLID, 0x000000);
    table.stock[NULL_PEN] = MakeStockPen(PS_NULL, 0x000000);
    // The fixed-pitch stock fonts name a monospaced face that is installed
    // with the proportional default, so that they stay fixed-pitch.
    table.stock[OEM_FIXED_FONT] =
        MakeStockFont("DejaVu Sans Mono", 12, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN);
    table.stock[ANSI_FIXED_FONT] =
        MakeStockFont("DejaVu Sans Mono", 12, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN);
    table.stock[ANSI_VAR_FONT] =
        MakeStockFont("MS Sans Serif", 12, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS);
    table.stock[SYSTEM_FONT] =
        MakeStockFont("System", 16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS);
    table.stock[DEVICE_DEFAULT_FONT] =
        MakeStockFont("System", 16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS);
    table.stock[SYSTEM_FIXED_FONT] =
        MakeStockFont("DejaVu Sans Mono", 16, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN);
    // A negative height asks for the character height, while the positive heights above ask for
    // the cell height.
    table.stock[DEFAULT_GUI_FONT] =
        MakeStockFont("MS Sans Serif", -11, FW_NORMAL, DEFAULT_CHARSET, VARIABLE_PITCH | FF_SWISS);

    // A one-pixel monochrome bitmap, marked as stock so that DeleteObject leaves it in place.
    auto bitmap = std::make_unique<BitmapObject>();
    bitmap->stock = true;
    bitmap->bitsPixel = 1;
    bitmap->surface = NewSurface(1, 1, 0x000000);
    table.defaultBitmap = static_cast<HBITMAP>(InsertRaw(std::move(bitmap)));
}

Table& Ready()
{
    Table& table = TheTable();
    if (!table.stockMade)
        MakeStockObjects(table);
    return table;
}

Object* FindRaw(HGDIOBJ handle)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    // Every bit outside the index and generation must match the tag exactly. A small colour index
    // such as 5, or an address with high bits set, fails here before the table is touched.
    if ((value & ~(kIndexMask | (uintptr_t(kGenerationMask) << kIndexBits))) != kHandleTag)
        return nullptr;
    size_t index = (value & kIndexMask);
    if (index == 0)
        return nullptr;
    --index;
    Table& table = Ready();
    if (index >= table.slots.size())
        return nullptr;
    Slot& slot = table.slots[index];
    // The slot counts in 32 bits but a handle carries only ten, so both sides are masked;
    // otherwise no handle would match once a slot's count passed 1023.
    if (!slot.object || ((value >> kIndexBits) & kGenerationMask) != (slot.generation & kGenerationMask))
        return nullptr;
    return slot.object.get();
}

// The byte size and copy of an object's description for GetObject.
int DescribeObject(Object* object, bool wide, int size, LPVOID buffer)
{
    union {
        LOGFONTA fontA;
        LOGFONTW fontW;
        LOGPEN pen;
        LOGBRUSH brush;
        BITMAP bitmap;
    } data;
    // Fields that no case fills in, such as a bitmap's bits pointer, reach the caller as zero.
    std::memset(&data, 0, sizeof data);
    int length = 0;
    switch (object->kind) {
    case Kind::Font: {
        auto* font = static_cast<FontObject*>(object);
        if (wide) {
            data.fontW = font->logW;
            length = sizeof(LOGFONTW);
        } else {
            data.fontA = font->logA;
            length = sizeof(LOGFONTA);
        }
        break;
    }
    case Kind::Pen:
        data.pen = static_cast<PenObject*>(object)->pen;
        length = sizeof(LOGPEN);
        break;
    case Kind::Brush:
        data.brush = static_cast<BrushObject*>(object)->brush;
        length = sizeof(LOGBRUSH);
        break;
    case Kind::Bitmap: {
        auto* bitmap = static_cast<BitmapObject*>(object);
        int width = bitmap->surface ? cairo_image_surface_get_width(bitmap->surface) : 0;
        int height = bitmap->surface ? cairo_image_surface_get_height(bitmap->surface) : 0;
        data.bitmap.bmWidth = width;
        data.bitmap.bmHeight = height;
        // Rows are rounded up to whole 16-bit words: 17 pixels at 1 bit give (17 + 15) / 16 = 2
        // words, so 4 bytes.
        data.bitmap.bmWidthBytes = ((width * bitmap->bitsPixel + 15) / 16) * 2;
        data.bitmap.bmPlanes = 1;
        data.bitmap.bmBitsPixel = static_cast<WORD>(bitmap->bitsPixel);
        length = sizeof(BITMAP);
        break;
    }
    case Kind::Dc:
    case Kind::Region:
    case Kind::Icon:
        return 0;
    }
    // A null buffer asks for the needed size, so this comes before the size check and ignores the
    // size passed.
    if (!buffer)
        return length;
    if (size <= 0)
        return 0;
    // A short buffer receives the leading part of the structure, and the result is the number of
    // bytes written.
    int copied = std::min(size, length);
    std::memcpy(buffer, &data, static_cast<size_t>(copied));
    return copied;
}

}  // namespace

std::recursive_mutex& Lock()
{
    return g_lock;
}

HGDIOBJ Insert(std::unique_ptr<Object> object)
{
    Ready();
    return InsertRaw(std::move(object));
}

// The pointer is borrowed from the table and is valid only until the handle is erased, so callers
// hold the lock while using it.
Object* Find(HGDIOBJ handle)
{
    return FindRaw(handle);
}

// Checks neither the stock flag nor the selection count; DeleteObject does that before calling. An
// unknown handle is ignored.
void Erase(HGDIOBJ handle)
{
    if (!FindRaw(handle))
        return;
    size_t index = (reinterpret_cast<uintptr_t>(handle) & kIndexMask) - 1;
    Table& table = TheTable();
    Slot& slot = table.slots[index];
    slot.object.reset();
    // Retires the old handle: after 0x40000003 is erased, the next insert into that slot returns
    // 0x40100003, and the old value no longer matches.
    ++slot.generation;
    table.freeSlots.push_back(index);
}

HGDIOBJ StockObject(int index)
{
    if (index < 0 || index >= kStockCount)
        return nullptr;
    return Ready().stock[index];
}

HBITMAP DefaultBitmap()
{
    return Ready().defaultBitmap;
}

// Counts the places where an object is selected; DeleteObject refuses while the count is above
// zero.
void Retain(HGDIOBJ handle)
{
    if (Object* object = FindRaw(handle))
        ++object->selected;
}

void Release(HGDIOBJ handle)
{
    // Stops at zero, so a surplus release cannot cancel out a later Retain.
    if (Object* object = FindRaw(handle))
        object->selected = std::max(0, object->selected - 1);
}

BitmapObject::~BitmapObject()
{
    // Drops this object's reference only; Cairo frees the surface when the last holder lets go.
    if (surface)
        cairo_surface_destroy(surface);
}

IconObject::~IconObject()
{
    if (surface)
        cairo_surface_destroy(surface);
}

}  // namespace stvgdi

using namespace stvgdi;

extern "C" {

HGDIOBJ WINAPI GetStockObject(int index)
{
    std::lock_guard lock(Lock());
    return StockObject(index);
}

HPEN WINAPI CreatePen(int style, int width, COLORREF color)
{
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return nullptr;
    std::lock_guard lock(Lock());
    // Null pens share the stock object, which a caller may still pass to DeleteObject without
    // destroying it.
    if (style == PS_NULL)
        return static_cast<HPEN>(StockObject(NULL_PEN));
    auto pen = std::make_unique<PenObject>();
    pen->pen.lopnStyle = static_cast<UINT>(style);
    // A width of -3 becomes 0 and 5000 becomes 4096.
    pen->pen.lopnWidth.x = std::clamp(width, 0, 4096);
    // Keeps the three colour bytes and drops the flag byte at the top of a COLORREF.
    pen->pen.lopnColor = color & 0xFFFFFF;
    return static_cast<HPEN>(Insert(std::move(pen)));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    std::lock_guard lock(Lock());
    auto brush = std::make_unique<BrushObject>();
    brush->brush.lbStyle = BS_SOLID;
    brush->brush.lbColor = color & 0xFFFFFF;
    return static_cast<HBRUSH>(Insert(std::move(brush)));
}

// Differs from GetObjectW only for fonts, whose description has a narrow and a wide form.
int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    std::lock_guard lock(Lock());
    Object* found = Find(object);
    return found ? DescribeObject(found, false, size, buffer) : 0;
}

int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID buffer)
{
    std::lock_guard lock(Lock());
    Object* found = Find(object);
    return found ? DescribeObject(found, true, size, buffer) : 0;
}

DWORD WINAPI GetObjectType(HGDIOBJ object)
{
    std::lock_guard lock(Lock());
    Object* found = Find(object);
    if (!found)
        return 0;
    switch (found->kind) {
    case Kind::Pen:
        return OBJ_PEN;
    case Kind::Brush:
        return OBJ_BRUSH;
    case Kind::Font:
        return OBJ_FONT;
    case Kind::Bitmap:
        return OBJ_BITMAP;
    case Kind::Dc:
        // Screen and printer contexts both report OBJ_DC.
        return static_cast<DcObject*>(found)->dcKind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    case Kind::Region:
        return OBJ_REGION;
    // Icons live in this table but have no GDI type, so they answer as an unknown handle does.
    case Kind::Icon:
        return 0;
    }
    return 0;
}

BOOL WINAPI DeleteObject(HGDIOBJ object)
{
    std::lock_guard lock(Lock());
    Object* found = Find(object);
    // Contexts and icons are refused here although they share the table.
    if (!found || found->kind == Kind::Dc || found->kind == Kind::Icon)
        return FALSE;
    // Reports success but keeps the object, because its handle is shared by all callers.
    if (found->stock)
        return TRUE;
    if (found->selected > 0)
        return FALSE;
    Erase(object);
    return TRUE;
}

}  // extern "C"
