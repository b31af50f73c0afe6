/*
 * Holds what placed graphics share: anchoring, converting the stored position to device and page
 * rectangles, hit testing, moving, and passing file requests on to an XFile. The record stores a
 * lower-left corner and a size; PositionInEffect picks the main or alternate corner and the
 * attacher converts it. The attacher is built from the key and the record, so it has to be rebuilt
 * when they change. SetDeviceRect hands its edit to Attach, which updates the copies in other
 * groups of the document first, then this graphic's own state, and then saves.
 * CreateGraphicForFile picks the class that suits a file.
 */
#include "velmar/placed/xgraphic.h"

#include "velmar/placed/graphic_tool_state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "velmar/util/music_window.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_files.h"
#include "velmar/graphics/gstate.h"
#include "velmar/docfile/graphic_file_kind.h"
#include "velmar/placed/graphic_group.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/platform_services.h"
#include "win32/gdiplus_flat.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// Display names of the file kinds.
int32_t XGraphicKindTextId(int32_t kind)
{
    // The numbers are string resource ids, which GetKindText passes to LoadResString. A kind
    // without a case of its own gets text 7570.
    switch (kind) {
    case kGraphicKindTiff: return 7571;
    case kGraphicKindMetafile: return 7574;
    case kGraphicKindEps: return 7572;
    case 17: return 7573;
    case kGraphicKindBitmap: return 7620;
    case kGraphicKindGif: return 7621;
    case kGraphicKindJpeg: return 7622;
    case kGraphicKindPng: return 7623;
    default: return 7570;
    }
}

}  // namespace

// Takes ownership of the file and stores its own copy of the key, so the caller's key may go away
// afterwards. The group is just pointed to and is not freed here.
XGraphic::XGraphic(const GraphicRecord& recordValue, XFile* fileValue, int16_t pageValue, int16_t sideValue,
                   const GraphicID* key, GraphicGroup* groupValue)
    : id(key ? key->Copy() : new NullGraphicID()), record(recordValue), group(groupValue), page(pageValue),
      side(sideValue), file(fileValue)
{
    // A page graphic with a page in its key belongs to that page alone: key1 = 3 forces firstPage
    // and lastPage to 3. With key1 = 0 the record's own range stands. This must come before
    // BuildAttacher, which is given the record.
    if (id->recordType == kPageGraphicType && id->key1 != 0) {
        record.firstPage = id->key1;
        record.lastPage = id->key1;
    }
    attacher.reset(BuildAttacher(*id, record));
}

XGraphic::~XGraphic()
{
    // Access ends while the XFile still exists; the unique_ptr frees it after this body has run.
    if (file)
        file->EndAccess();
    // The image is a raw GDI+ pointer, so no member destructor would free it.
    if (image)
        GdipDisposeImage(image);
}

// The copy is a plain XGraphic even when the original is a subclass without its own Clone, so it
// draws as a placeholder. The image pointer is left null in the copy, because both destructors
// would otherwise dispose of the same image. The caller owns the result.
XGraphic* XGraphic::Clone() const
{
    XFile* copiedFile = file ? new XFile(*file) : nullptr;
    auto* copy = new XGraphic(record, copiedFile, page, side, id.get(), group);
    copy->bounds = bounds;
    copy->displayObjectId = displayObjectId;
    copy->owner = owner;
    return copy;
}

bool XGraphic::ReadFile(POINT)
{
    // The base class reads nothing and sets no size; subclasses with a readable file override
    // this.
    return true;
}

void XGraphic::DrawScreen(int32_t x, int32_t y, int32_t width, int32_t height)
{
    DrawPlaceholder(x, y, width, height);
}

void XGraphic::DrawPrint(int32_t x, int32_t y, int32_t width, int32_t height)
{
    DrawPlaceholder(x, y, width, height);
}

void XGraphic::GetKindText(char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return;
    LoadResString(XGraphicKindTextId(GetFileKind()), buffer, size);
}

int32_t XGraphic::GetFileKind() const
{
    return file ? file->GetFile().fileKind : 0;
}

ERECT XGraphic::GetRect()
{
    ERECT device;
    GetDeviceRect(device);
    // The scale belongs to the global graphics state, so the value in force is kept here and put
    // back before returning. A return added between the two calls would leave later drawing at
    // 100.
    const float kept = GlobalGState.GetScale();
    GlobalGState.SetScale(100.0f, false, true);
    const GState& gs = GlobalGState;
    ERECT out(gs.DevToVvpuX(device.left - gs.xDisplacement),
              gs.DevToVvpuY(gs.yBase + gs.yDisplacement - device.top),
              gs.DevToVvpuX(device.right - gs.xDisplacement),
              gs.DevToVvpuY(gs.yBase + gs.yDisplacement - device.bottom));
    GlobalGState.SetScale(kept, false, true);
    return out;
}

// ---- Size, record and key ----

void XGraphic::SetNaturalSize(int32_t width, int32_t height, POINT click)
{
    // Works once: a record that already has both sizes keeps its size and position, so reading the
    // file again does not undo a user's resizing. A single zero size is enough to set everything
    // anew.
    if (record.width != 0 && record.height != 0)
        return;
    // The record keeps 16-bit sizes: a larger size (a damaged file's box) is
    // held at the record's range, and so is the position worked out from it.
    width = std::clamp<int32_t>(width, INT16_MIN, INT16_MAX);
    height = std::clamp<int32_t>(height, INT16_MIN, INT16_MAX);
    record.width = int16_t(width);
    record.height = int16_t(height);
    record.naturalWidth = int16_t(width);
    record.naturalHeight = int16_t(height);
    record.marker = 0x0100;
    // The click goes through the attacher as an empty rectangle, since the attacher converts
    // rectangles and not points.
    ERECT device(click.x, click.y, click.x, click.y);
    ERECT anchored;
    attacher->DevRectToAnchor(page, side, device, anchored);
    // The record's y is the lower edge. For anchors other than a page the height is taken off,
    // which puts the upper edge at the click: an anchored top of 500 and a height of 120 give y =
    // 380. The 64-bit type keeps the subtraction from overflowing before the clamp.
    int64_t y = anchored.top;
    if (id->recordType != kPageGraphicType)
        y -= height;
    record.x = int16_t(anchored.left);
    record.y = int16_t(std::clamp<int64_t>(y, INT16_MIN, INT16_MAX));
    SaveRecord(0, 0);
}

bool XGraphic::SaveRecord(int16_t linkFlag, int16_t partFlag)
{
    // Set before the save so that the record handed to the key already carries the mark.
    record.saved = 1;
    return id->Save(record, linkFlag, partFlag);
}

bool XGraphic::DeleteRecord()
{
    return id->Delete();
}

void XGraphic::PositionInEffect(int32_t* x, int32_t* y)
{
    const bool alternate = attacher->UsesAlternateSide(page, side);
    *x = alternate ? record.alternateX : record.x;
    *y = alternate ? record.alternateY : record.y;
}

void XGraphic::GetDeviceRect(ERECT& out)
{
    int32_t x = 0;
    int32_t y = 0;
    PositionInEffect(&x, &y);
    // Page y grows upwards, so the top is the larger value: x = 100, y = 200, width 50 and height
    // 30 give left 100, top 230, right 150, bottom 200.
    const ERECT stored(x, y + record.height, x + record.width, y);
    attacher->PageRectToDev(page, side, stored, out);
}

void XGraphic::GetPageOrigin(int32_t* outX, int32_t* outY)
{
    int32_t x = 0;
    int32_t y = 0;
    PositionInEffect(&x, &y);
    const ERECT stored(x, y + record.height, x + record.width, y);
    ERECT placed;
    // Stays in page units, unlike GetDeviceRect, which makes the result usable for output that has
    // no window. Either out pointer may be null.
    attacher->AnchorRectToPage(page, side, stored, placed);
    if (outX)
        *outX = placed.left;
    if (outY)
        *outY = placed.bottom;
}

void XGraphic::Erase()
{
    HWND view = GetMusicWindowItem(50);
    if (!view)
        return;
    ERECT device;
    GetDeviceRect(device);
    // The edges are sorted because the conversion to device units may leave top and bottom in
    // either order.
    const RECT area{std::min(device.left, device.right), std::min(device.top, device.bottom),
                    std::max(device.left, device.right), std::max(device.top, device.bottom)};
    HDC dc = GetDC(view);
    if (!dc)
        return;
    FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
    ReleaseDC(view, dc);
}

bool XGraphic::HasAlternateSide() const
{
    // The cast yields null for other kinds of anchor and for a missing attacher, so both answer
    // false.
    const auto* pageAnchor = dynamic_cast<const PageAttacher*>(attacher.get());
    return pageAnchor && pageAnchor->alternatePlacement != 0;
}

bool XGraphic::IsVisible(int16_t visiblePage, int16_t visibleSide)
{
    // Page 0 skips the page test and leaves just the clipping test below.
    if (visiblePage != 0 && !attacher->AppliesTo(visiblePage, visibleSide))
        return false;
    const GState& gs = GlobalGState;
    if (gs.outputKind & kOutputScreen) {
        HWND view = GetMusicWindowItem(50);
        if (!view)
            return true;  // no window to clip against: everything may show
        RECT client{};
        if (!GetClientRect(view, &client))
            return true;
        ERECT device;
        GetDeviceRect(device);
        const int32_t top = std::min(device.top, device.bottom);
        const int32_t bottom = std::max(device.top, device.bottom);
        // Edges that merely touch do not count as overlap: a graphic whose right edge equals the
        // client's left edge is not visible.
        return device.left < client.right && device.right > client.left && top < client.bottom &&
               bottom > client.top;
    }
    int32_t x = 0;
    int32_t y = 0;
    GetPageOrigin(&x, &y);
    // Without the screen bit the test is made in page units against the graphics state's clip
    // area; a result of 0 from both tests means visible.
    return gs.ClipTestVert(y, y + record.height) == 0 && gs.ClipTestHorz(x, x + record.width) == 0;
}

// Tells whether the graphic encloses the given rectangle, which may also be a single clicked
// point. Both rectangles go through the same conversion and rounding, so their edges can be
// compared directly.
bool XGraphic::ContainsRect(const ERECT& deviceRect, int16_t visiblePage, int16_t visibleSide)
{
    if (!IsVisible(visiblePage, visibleSide))
        return false;
    const GState& gs = GlobalGState;
    const auto toPageX = [&](int32_t v) {
        return RoundHalfAwayToInt32(double(gs.DevToVvpuX(v - gs.xDisplacement)) * gs.GetHorizontalScale() / 100.0);
    };
    const auto toPageY = [&](int32_t v) {
        return RoundHalfAwayToInt32(double(gs.DevToVvpuY(gs.yBase + gs.yDisplacement - v)) * gs.GetVerticalScale() /
                                    100.0);
    };
    ERECT probe(toPageX(deviceRect.left), toPageY(deviceRect.top), toPageX(deviceRect.right),
                toPageY(deviceRect.bottom));
    // A bare click is widened by one page unit on each side: the point (100, 200) becomes left 99,
    // top 201, right 101, bottom 199. As a result, a click exactly on the graphic's edge misses
    // it.
    if (probe.left == probe.right && probe.top == probe.bottom) {
        --probe.left;
        ++probe.right;
        ++probe.top;
        --probe.bottom;
    }
    ERECT device;
    GetDeviceRect(device);
    ERECT mine(toPageX(device.left), toPageY(device.top), toPageX(device.right), toPageY(device.bottom));
    // Top and bottom are sorted by value for both rectangles, so the comparison holds whichever
    // way y ran before the conversion.
    const int32_t mineTop = std::max(mine.top, mine.bottom);
    const int32_t mineBottom = std::min(mine.top, mine.bottom);
    const int32_t probeTop = std::max(probe.top, probe.bottom);
    const int32_t probeBottom = std::min(probe.top, probe.bottom);
    return probe.left >= mine.left && probe.right <= mine.right && probeTop <= mineTop && probeBottom >= mineBottom;
}

bool XGraphic::IsInsideRect(const ERECT& deviceRect)
{
    ERECT device;
    GetDeviceRect(device);
    // As PtInRect counts: the left and top edges inside, the right and
    // bottom edges outside.
    const auto inside = [&](int32_t x, int32_t y) {
        return x >= std::min(deviceRect.left, deviceRect.right) && x < std::max(deviceRect.left, deviceRect.right) &&
               y >= std::min(deviceRect.top, deviceRect.bottom) && y < std::max(deviceRect.top, deviceRect.bottom);
    };
    // Two opposite corners settle it for an upright rectangle. With a rectangle from 0 to 100, a
    // graphic whose right edge is at 99 is inside and one at 100 is not.
    return inside(device.left, device.top) && inside(device.right, device.bottom);
}

void XGraphic::BeginDraw()
{
    // The attacher keeps what EndDraw needs to restore, so each BeginDraw has to be paired with an
    // EndDraw.
    attacher->ApplyScale(page, side);
}

void XGraphic::EndDraw()
{
    attacher->RestoreScale();
}

// Gives the graphic a new record and, if asked, a new key or file. The order matters: copies in
// other groups are found by the old key, so they are updated before the key changes here, and
// saving waits until key, record and attacher agree.
void XGraphic::Attach(const GraphicRecord& newRecord, const GraphicID* newKey, bool relink, const XGraphic* source,
                      bool save, int16_t linkFlag, int16_t partFlag, int16_t keepMode)
{
    // The other caches of the document that hold this graphic follow.
    if (save) {
        // Bundles the arguments for the callback, which takes a plain data pointer and so cannot
        // capture them.
        struct Follow {
            XGraphic* self;
            const GraphicRecord* newRecord;
            const GraphicID* newKey;
            bool relink;
            const XGraphic* source;
            int16_t keepMode;
        } follow{this, &newRecord, newKey, relink, source, keepMode};
        ForEachGraphicGroup(
            [](GraphicGroup& other, void* data) {
                auto& f = *static_cast<Follow*>(data);
                if (&other == f.self->group || other.document != f.self->id->document)
                    return;
                // The copies are attached with save off, which keeps them from walking the groups
                // again and from writing the record a second time.
                if (std::shared_ptr<XGraphic> copy = other.Find(*f.self->id, f.self->page))
                    if (copy.get() != f.self)
                        copy->Attach(*f.newRecord, f.newKey, f.relink, f.source, false, 0, 0, f.keepMode);
            },
            &follow);
    }
    // Removing the graphic from its group may drop the last shared pointer to it. This one keeps
    // the object alive until it is inserted again under the new key.
    std::shared_ptr<XGraphic> held;
    const bool rekey = newKey || relink;
    if (rekey && group) {
        held = group->Find(*id, page);
        group->Remove(this);
        // Only a graphic that leaves its key moves the later ones down.
        if (newKey && !(*newKey == *id))
            group->RenumberAfter(*id);
    }
    if (newKey && !(*newKey == *id)) {
        // The number stays -1 unless one of the two move calls below supplies the graphic's number
        // under its new key.
        int16_t number = -1;
        if (save && newKey->recordType == id->recordType && newKey->document == id->document) {
            if (id->recordType == kPageGraphicType)
                number = MovePageGraphic(id->key1, id->number, newKey->key1);
            else if (id->recordType == kMeasureGraphicType)
                number = MoveMeasureGraphic(id->key1, id->key2, id->number, newKey->key1, newKey->key2);
            else
                id->Delete();
        } else {
            id->Delete();
        }
        id.reset(newKey->Copy());
        id->number = number;
    }
    // Mode 1 keeps the old alternate position and mode 2 the old main position, so an edit on one
    // side leaves the other alone. Other modes take the new record whole.
    const GraphicRecord kept = record;
    record = newRecord;
    if (keepMode == 1) {
        record.alternateX = kept.alternateX;
        record.alternateY = kept.alternateY;
    } else if (keepMode == 2) {
        record.x = kept.x;
        record.y = kept.y;
    }
    // The anchoring depends on both key and record, so it is rebuilt once both are final and
    // before anything is saved.
    attacher.reset(BuildAttacher(*id, record));
    if (relink) {
        if (source && source->file)
            CopyFileFrom(*source->file);
        if (file)
            file->SaveReference(true, false);
    }
    if (save)
        SaveRecord(linkFlag, partFlag);
    // A graphic that was not found in the group beforehand is not added to it here.
    if (rekey && group && held)
        group->Insert(held);
}

void XGraphic::Remove(bool keepRecord)
{
    struct Drop {
        XGraphic* self;
    } drop{this};
    // The other groups of the same document drop their copies first, whether or not the record is
    // kept.
    ForEachGraphicGroup(
        [](GraphicGroup& other, void* data) {
            auto& d = *static_cast<Drop*>(data);
            if (&other != d.self->group && other.document == d.self->id->document)
                other.DropOtherCopies(*d.self);
        },
        &drop);
    // Keeps the object alive through DeleteRecord below. If the group held the last reference, the
    // graphic is destroyed when this method returns, so a caller that goes on using it needs its
    // own shared pointer.
    std::shared_ptr<XGraphic> held;
    if (group) {
        held = group->Find(*id, page);
        group->Remove(this);
        // Later graphics move down just when the record goes; with the record kept, their numbers
        // must still match what is stored.
        if (!keepRecord)
            group->RenumberAfter(*id);
    }
    if (!keepRecord)
        DeleteRecord();
}

void XGraphic::SetDeviceRect(const ERECT& rect)
{
    if (!(rect.top < rect.bottom) || !(rect.left < rect.right))
        return;  // device y grows downwards: the top lies above the bottom
    ERECT current;
    GetDeviceRect(current);
    ERECT placed;
    attacher->DevRectToAnchor(page, side, rect, placed);
    // The current rectangle takes the same conversion as the new one, so an edge that did not move
    // gives the same rounded value and is recognised as unmoved.
    ERECT old;
    attacher->DevRectToAnchor(page, side, current, old);
    int32_t x = 0;
    int32_t y = 0;
    PositionInEffect(&x, &y);
    const ERECT stored(x, y + record.height, x + record.width, y);
    // Edges that did not move keep their page values. An edge is matched
    // with its page value by its converted position, not by its name: the
    // anchor's y may run either way from the device's.
    ERECT result = placed;
    if (placed.left == old.left)
        result.left = stored.left;
    if (placed.right == old.right)
        result.right = stored.right;
    if (placed.bottom == old.bottom)
        result.bottom = stored.bottom;
    if (placed.top == old.top)
        result.top = stored.top;
    // A pure move takes its size from the record and not from the rounded device edges. Otherwise
    // repeated dragging could change a graphic's size a little at a time.
    const bool sameWidth = (rect.right - rect.left) == (current.right - current.left);
    const bool sameHeight = (rect.bottom - rect.top) == (current.bottom - current.top);
    if (sameWidth)
        result.right = result.left + record.width;
    if (sameHeight)
        result.top = result.bottom + record.height;
    const bool alternate = attacher->UsesAlternateSide(page, side);
    GraphicRecord next = record;
    if (alternate) {
        next.alternateX = int16_t(result.left);
        next.alternateY = int16_t(result.bottom);
    } else {
        next.x = int16_t(result.left);
        next.y = int16_t(result.bottom);
    }
    next.width = int16_t(result.right - result.left);
    next.height = int16_t(result.top - result.bottom);
    // Keeps the position on the side not being edited: moving the alternate side keeps the main
    // position (2), moving the main side keeps the alternate one (1). Without an alternate side
    // there is nothing to keep.
    const int16_t keepMode = !HasAlternateSide() ? 0 : (alternate ? 2 : 1);
    Attach(next, nullptr, false, nullptr, true, 0, 2, keepMode);
}

// ---- The file ----

void XGraphic::SetFile(XFile* replacement)
{
    // Takes ownership of the replacement. A pointer obtained earlier from GetFile must not be used
    // afterwards.
    file.reset(replacement);
}

void XGraphic::GetFilePath(char* buffer, int32_t size, bool resolveFirst, bool useKeptCopy)
{
    if (!buffer || size <= 0)
        return;
    // Ended at once, so a graphic without a file answers an empty text and not whatever the buffer
    // held.
    buffer[0] = '\0';
    if (file)
        file->GetPath(buffer, size, resolveFirst, useKeptCopy);
}

void XGraphic::GetFileName(char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = '\0';
    if (file)
        file->GetFileName(buffer, size);
}

void XGraphic::SetFilePath(const char* path)
{
    if (file)
        file->SetPath(path);
}

void XGraphic::CopyFileFrom(const XFile& source)
{
    // An existing XFile is overwritten in place, so pointers to it stay valid; a new one is made
    // just when there is none.
    if (file)
        file->CopyFrom(source, true, true);
    else
        file.reset(new XFile(source, true));
}

bool XGraphic::IsFileMissing()
{
    return !file || file->IsMissing();
}

bool XGraphic::IsEmbedded() const
{
    return file && file->embeddedId != 0;
}

int16_t XGraphic::GetEmbeddedId() const
{
    return file ? file->embeddedId : 0;
}

bool XGraphic::LocateFile(HWND parent, bool offerEmbed)
{
    return file && file->Locate(parent, offerEmbed);
}

bool XGraphic::SetEmbedded(HWND parent, bool embed, bool useStored)
{
    if (!file)
        return false;
    int16_t result = 0;
    if (useStored) {
        file->SaveReference(true, true);
        result = file->embeddedId;
    } else {
        result = file->SetEmbedded(parent, embed);
    }
    record.embeddedId = result;
    // A request to unembed that still leaves an id answers false before OnFileChanged and before
    // the save, although the record in memory already holds that id.
    if (!embed && result != 0)
        return false;
    OnFileChanged();
    SaveRecord(0, 0);
    return true;
}

void XGraphic::SetEmbeddedId(int16_t embeddedIdValue)
{
    // The file reference and the record both carry the id, so both are updated and saved.
    if (file) {
        file->embeddedId = embeddedIdValue;
        file->SaveReference(true, true);
    }
    record.embeddedId = embeddedIdValue;
    SaveRecord(0, 0);
}

XGraphic* CreateGraphicForFile(const GraphicRecord& record, XFile* file, int16_t page, int16_t side,
                               const GraphicID* id, GraphicGroup* group)
{
    // Image kinds are tested before the switch, so they become a TIFFGraphic whatever their
    // number. Without a file the kind is 0 and the plain XGraphic results. The new graphic owns
    // the file, and the caller owns the graphic.
    if (file && file->IsImageKind())
        return new TIFFGraphic(record, file, page, side, id, group);
    switch (file ? file->GetFile().fileKind : 0) {
    case kGraphicKindEps: return new EPSGraphic(record, file, page, side, id, group);
    case 17: return new PICTGraphic(record, file, page, side, id, group);
    default: return new XGraphic(record, file, page, side, id, group);
    }
}
