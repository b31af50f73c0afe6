/*
 * Keeps the current layer, the show-active-only switch and four shown flags in file-level
 * variables, which the setters write and IsLayerShown reads. A layer's own options live in records
 * of the document instead, which LayerPrefs loads and saves by layer number. IsLayerShown joins
 * both sources, so its answer can change with either.
 */
#include "velmar/records/layers.h"

#include <cstring>

#include "velmar/db/record_access_other.h"

namespace {

int16_t g_currentLayer = 0;
bool g_showActiveLayerOnly = false;
bool g_layerShown[kLayerCount] = {true, true, true, true};

bool IsLayerInRange(int16_t layer)
{
    return layer >= 0 && layer < kLayerCount;
}

}  // namespace

LayerPrefs::LayerPrefs(int16_t layer)
{
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    Load(layer);
}

bool LayerPrefs::Load(int16_t layer)
{
    return LoadOtherRecord(kLayerPrefsTag, uint16_t(layer), 0, this, nullptr);
}

bool LayerPrefs::Save(int16_t layer) const
{
    return SaveOtherRecord(kLayerPrefsTag, uint16_t(layer), 0, this);
}

int16_t GetCurrentLayer()
{
    return g_currentLayer;
}

void SetCurrentLayer(int16_t layer)
{
    g_currentLayer = layer;
}

bool GetShowActiveLayerOnly()
{
    return g_showActiveLayerOnly;
}

void SetShowActiveLayerOnly(bool on)
{
    g_showActiveLayerOnly = on;
}

void SetLayerShown(int16_t layer, bool shown)
{
    if (IsLayerInRange(layer))
        g_layerShown[layer] = shown;
}

void SetAllLayersShown(bool shown)
{
    for (bool& flag : g_layerShown)
        flag = shown;
}

// Fills only the caller's array; the program-wide shown flags stay as they are.
void SetAllLayersShown(int16_t /*staff*/, int16_t /*measure*/, uint8_t shown[kLayerCount])
{
    if (!shown)
        return;
    for (int16_t layer = 0; layer < kLayerCount; ++layer)
        shown[layer] = 1;
}

// The order of the tests decides: with layer 2 current, layer 2 shows even when its shown flag is
// off, while layer 1 must first get past the hiding bit of its record and then have its own flag
// on.
bool IsLayerShown(int16_t layer, const LayerPrefs* prefs)
{
    if (g_showActiveLayerOnly)
        return layer == g_currentLayer;
    if (layer == g_currentLayer)
        return true;
    // Outside 0 to 3 the answer is no whatever a record says: no record is
    // looked up for such a layer.
    if (!IsLayerInRange(layer))
        return false;
    if (prefs) {
        if (prefs->flag & kLayerHiddenWhenNotCurrent)
            return false;
    } else {
        LayerPrefs stored;
        std::memset(static_cast<void*>(&stored), 0, sizeof stored);
        // A layer without a stored record is not hidden here and falls through to its shown flag.
        if (stored.Load(layer) && (stored.flag & kLayerHiddenWhenNotCurrent))
            return false;
    }
    return g_layerShown[layer];
}

void LoadAllLayerPrefs(LayerPrefs prefs[kLayerCount])
{
    if (!prefs)
        return;
    for (int16_t layer = 0; layer < kLayerCount; ++layer)
        prefs[layer].Load(layer);
}

void SaveAllLayerPrefs(const LayerPrefs prefs[kLayerCount])
{
    if (!prefs)
        return;
    for (int16_t layer = 0; layer < kLayerCount; ++layer)
        prefs[layer].Save(layer);
}
