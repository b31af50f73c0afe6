/*
 * Caches loaded graphics in lists sorted by key and page, and enters each group in a process-wide
 * registry, through which counting, purging and closing a document reach all of them. GetGraphic
 * serves existing graphics: it looks in the list, else reads the record, opens its file, builds
 * the graphic and inserts it. AddGraphic starts from a file and makes sure a record is stored
 * before inserting. The drawing methods go through GetGraphic, so they load what they need. Find,
 * Insert and Remove depend on the list order.
 */
#include "velmar/placed/graphic_group.h"

#include <algorithm>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/measuredraw/measure_draw_options.h"
#include "velmar/docfile/graphic_file_open.h"
#include "velmar/placed/graphic_records.h"
#include "velmar/placed/xgraphic.h"

namespace {

constexpr int32_t kGraphicGroupPlaceDialog = 115;
constexpr uint16_t kGraphicGroupNewPlacement = 0x149;

// Construction, copying and assignment each take the next value, so a group that is assigned to
// does not keep its old serial.
int32_t g_graphicGroupSerial = 0;

// The measure drawer draws each staff measure's graphics through the drawer
// this subsystem installs.
const bool kGraphicGroupMeasureDrawerInstalled = [] {
    // Runs while the constant is being initialized; the bool exists only to give that initializer
    // a result to store.
    SetStaffMeasureGraphicsDrawer(&DrawMeasureGraphics);
    return true;
}();

std::vector<GraphicGroup*>& AllGraphicGroups()
{
    // Built on first use, so a group constructed during another file's static initialization still
    // finds a working registry.
    static std::vector<GraphicGroup*> groups;
    return groups;
}

bool GraphicNodeBefore(const XGraphic& graphic, const GraphicID& key, int16_t page)
{
    return GraphicKeyPageLess(*graphic.id, graphic.page, key, page);
}

bool GraphicNodeEquals(const XGraphic& graphic, const GraphicID& key, int16_t page)
{
    return *graphic.id == key && graphic.page == page;
}

}  // namespace

GraphicGroup::GraphicGroup() : serial(g_graphicGroupSerial++), document(CurrentDocumentNumber)
{
    AllGraphicGroups().push_back(this);
}

// Takes over the document only: the copy starts with an empty list and registers under its own
// address. Assignment likewise empties the target and brings no graphics across.
GraphicGroup::GraphicGroup(const GraphicGroup& other) : serial(g_graphicGroupSerial++), document(other.document)
{
    AllGraphicGroups().push_back(this);
}

GraphicGroup& GraphicGroup::operator=(const GraphicGroup& other)
{
    if (this != &other) {
        FreeAll();
        document = other.document;
        serial = g_graphicGroupSerial++;
    }
    return *this;
}

GraphicGroup::~GraphicGroup()
{
    FreeAll();
    auto& groups = AllGraphicGroups();
    groups.erase(std::remove(groups.begin(), groups.end(), this), groups.end());
}

void GraphicGroup::FreeAll()
{
    // Callers may still share these graphics after the list lets go, so their back pointer is
    // cleared first. The test leaves alone a graphic that meanwhile belongs to another group.
    for (const auto& graphic : graphics)
        if (graphic->group == this)
            graphic->group = nullptr;
    graphics.clear();
}

void GraphicGroup::FreeDocument(int16_t closed)
{
    for (auto at = graphics.begin(); at != graphics.end();) {
        // Goes by the document in the graphic's own key, not the group's `document`, since one
        // group can hold graphics of several documents.
        if ((*at)->id->document != closed) {
            ++at;
            continue;
        }
        if ((*at)->group == this)
            (*at)->group = nullptr;
        at = graphics.erase(at);
    }
}

std::shared_ptr<XGraphic> GraphicGroup::Find(const GraphicID& key, int16_t page)
{
    // The first node that does not sort before (key, page) is either the match or proof that there
    // is none, so the walk can stop there.
    for (const auto& graphic : graphics) {
        if (GraphicNodeBefore(*graphic, key, page))
            continue;
        if (GraphicNodeEquals(*graphic, key, page))
            return graphic;
        break;
    }
    return nullptr;
}

void GraphicGroup::Insert(const std::shared_ptr<XGraphic>& graphic)
{
    if (!graphic || !GetGraphicCacheEnabled())
        return;
    // The limit counts all groups together, so all are purged. This happens before the new graphic
    // is linked: with 20 held, the 21st triggers the purge but is not itself a candidate for it.
    if (CountCachedGraphics() >= kGraphicCacheMostGraphics)
        for (GraphicGroup* group : std::vector<GraphicGroup*>(AllGraphicGroups()))
            group->Purge();
    auto at = graphics.begin();
    // Stops at the first node not less than the new one, so a graphic with an equal key and page
    // goes in front of the older one and is what Find returns.
    while (at != graphics.end() && GraphicNodeBefore(**at, *graphic->id, graphic->page))
        ++at;
    graphics.insert(at, graphic);
    graphic->group = this;
}

bool GraphicGroup::Remove(const XGraphic* graphic)
{
    if (!graphic)
        return false;
    for (auto at = graphics.begin(); at != graphics.end(); ++at) {
        if (GraphicNodeBefore(**at, *graphic->id, graphic->page))
            continue;
        if (!GraphicNodeEquals(**at, *graphic->id, graphic->page))
            return false;
        graphics.erase(at);
        return true;
    }
    return false;
}

void GraphicGroup::Purge()
{
    const bool currentView = this == GetGraphicGroup();
    for (auto at = graphics.begin(); at != graphics.end();) {
        XGraphic& graphic = **at;
        // Visibility is asked with the page and side the graphic was loaded for, and counts only
        // in the current view's group; elsewhere only pinning keeps a graphic.
        const bool keep = graphic.IsPinned() || (currentView && graphic.IsVisible(graphic.page, graphic.side));
        if (keep) {
            ++at;
            continue;
        }
        if (graphic.group == this)
            graphic.group = nullptr;
        at = graphics.erase(at);
    }
}

void GraphicGroup::ClearOwners()
{
    for (const auto& graphic : graphics)
        graphic->owner = nullptr;
}

void GraphicGroup::DropCopies(const XGraphic& graphic, bool all)
{
    for (auto at = graphics.begin(); at != graphics.end();) {
        const XGraphic& cached = **at;
        // For a graphic loaded for page 5, `all` false erases the copies of its key for page 6 and
        // keeps those for page 5; `all` true erases both.
        if (*cached.id == *graphic.id && (all || cached.page != graphic.page))
            at = graphics.erase(at);
        else
            ++at;
    }
}

void GraphicGroup::DropOtherCopies(const XGraphic& graphic)
{
    for (auto at = graphics.begin(); at != graphics.end();) {
        if (at->get() != &graphic && GraphicNodeEquals(**at, *graphic.id, graphic.page))
            at = graphics.erase(at);
        else
            ++at;
    }
}

void GraphicGroup::RenumberAfter(const GraphicID& removed)
{
    for (const auto& graphic : graphics)
        graphic->id->DecrementIfAfter(removed);
}

std::shared_ptr<XGraphic> GraphicGroup::GetGraphic(const GraphicID& key, int16_t page, int16_t side,
                                                   GraphicRecord* record)
{
    GraphicRecord loaded;
    // Cleared beforehand because a Load can succeed without writing the record, as NullGraphicID's
    // does.
    ClearRecord40(loaded);
    if (std::shared_ptr<XGraphic> cached = Find(key, page)) {
        // A hit is confirmed against the stored record each time. The `side` argument has no
        // effect here: the cached graphic keeps the side it was loaded with.
        if (cached->id->Load(&loaded)) {
            if (record)
                *record = loaded;
            return cached;
        }
        Remove(cached.get());  // its record went away in another window
        return nullptr;
    }
    if (!key.Load(&loaded))
        return nullptr;
    XFile* file = OpenGraphicFile(loaded.fileRef, nullptr, loaded.embeddedId, kFileRefGraphic);
    if (!file)
        return nullptr;
    std::shared_ptr<XGraphic> made(CreateGraphicForFile(loaded, file, page, side, &key, this));
    if (!made->ReadFile(POINT{0, 0}))
        return nullptr;  // frees the graphic and its file
    made->page = page;
    made->side = side;
    if (record)
        *record = made->record;
    Insert(made);
    if (made->group != this)
        made->group = nullptr;
    return made;
}

std::shared_ptr<XGraphic> GraphicGroup::AddGraphic(HWND parent, const GraphicID& key, int16_t page, int16_t side,
                                                   POINT click, XFile* file, const GraphicRecord* initial)
{
    GraphicRecord record;
    ClearRecord40(record);
    record.fileRef = -1;
    record.flags = kGraphicRangeOnePage;
    record.placement = kGraphicGroupNewPlacement;
    if (initial)
        record = *initial;
    if (!file)
        file = ChooseFileReference(parent, kGraphicGroupPlaceDialog, true, false, kFileRefGraphic);
    if (!file)
        return nullptr;
    // The reference is stored now, so that the graphic can be loaded again
    // from its record once the cache has let it go.
    if (file->refNumber == -1)
        file->SaveReference(false, true);
    // These two fields come from the file even when `initial` supplied a record, so the values
    // given there are overwritten.
    record.fileRef = file->refNumber;
    record.embeddedId = file->embeddedId;
    GraphicID newKey = key;
    // With -1 as number, saving appends a new record instead of overwriting the one the caller's
    // key may name.
    newKey.number = -1;
    std::shared_ptr<XGraphic> made(CreateGraphicForFile(record, file, page, side, &newKey, this));
    if (!made->ReadFile(click))
        return nullptr;
    // Saves only if the graphic still has no number after reading, so a record already stored is
    // not appended twice.
    if (made->id->number < 0 && !made->SaveRecord(0, 0))
        return nullptr;
    Insert(made);
    if (made->group != this)
        made->group = nullptr;
    return made;
}

bool GraphicGroup::DrawGraphic(const GraphicID& key, int16_t page, int16_t side, int32_t x, int32_t y, int32_t width,
                               int32_t height)
{
    // The local pointer keeps the graphic alive while it draws, even if it leaves the cache
    // meanwhile.
    std::shared_ptr<XGraphic> graphic = GetGraphic(key, page, side, nullptr);
    if (!graphic)
        return false;
    return graphic->Draw(graphic->owner, x, y, width, height);
}

void GraphicGroup::DrawAll(const GraphicID& key, int16_t page, int16_t side)
{
    GraphicID numbered = key;
    // Numbers run from 0 whatever number the key carries, and the first one that yields no graphic
    // ends the loop. The upper bound stops the int16_t counter before it could overflow.
    for (int16_t number = 0; number >= 0 && number < 0x7FFF; ++number) {
        numbered.number = number;
        std::shared_ptr<XGraphic> graphic = GetGraphic(numbered, page, side, nullptr);
        if (!graphic)
            break;
        // Page 0 skips the visibility test. A graphic that is not visible or fails to draw leaves
        // the cache at once, so it takes up none of the shared limit.
        if ((page != 0 && !graphic->IsVisible(page, side)) || !graphic->Draw(nullptr, 0, 0, 0, 0))
            Remove(graphic.get());
    }
}

GraphicGroup* GetGraphicGroup()
{
    static GraphicGroup* group = new GraphicGroup();  // lives for the process
    return group;
}

void ReleaseGraphicGroups(const GraphicGroup& group)
{
    // Selects whole groups by their `document` and empties them, whereas ForgetDocumentGraphics
    // picks out single graphics by the document in their keys.
    for (GraphicGroup* other : AllGraphicGroups())
        if (other->document == group.document)
            other->FreeAll();
}

void ForgetDocumentGraphics(int16_t document)
{
    for (GraphicGroup* group : AllGraphicGroups())
        group->FreeDocument(document);
}

void DrawMeasureGraphics(int16_t cmp1, int16_t cmp2)
{
    GetGraphicGroup()->DrawAll(GraphicID(CurrentDocumentNumber, kMeasureGraphicType, cmp1, cmp2, -1), 0, 0);
}

int32_t CountCachedGraphics()
{
    int32_t total = 0;
    for (const GraphicGroup* group : AllGraphicGroups())
        total += group->GetCount();
    return total;
}

void ForEachGraphicGroup(void (*visit)(GraphicGroup&, void*), void* data)
{
    // Walks a copy of the registry, so a group built during a visit does not disturb the loop and
    // is not visited itself.
    for (GraphicGroup* group : std::vector<GraphicGroup*>(AllGraphicGroups()))
        visit(*group, data);
}
