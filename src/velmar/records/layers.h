// The layer state of the whole program: which of the four layers of music is
// being edited and which are shown, and the layer options record of each
// layer of the current document. Drawing, spacing, playback, region copies
// and plug-ins ask IsLayerShown. UI thread only.
#pragma once

#include <cstdint>

constexpr int16_t kLayerCount = 4;
// The layer options records: other record 163, cmper = layer, incident 0.
constexpr uint16_t kLayerPrefsTag = 163;
// Flag of LayerPrefs::flag: the layer is hidden whenever it is not the
// current layer.
constexpr uint16_t kLayerHiddenWhenNotCurrent = 0x0002;
// Flag of LayerPrefs::flag: the layer's music plays.
constexpr uint16_t kLayerPrefsPlays = 0x1000;

// The options record of one layer (12 bytes). Only the flag word's hiding
// flag is read here; the other words belong to the layer options.
struct LayerPrefs {
    int16_t restOffset;
    int16_t words[4];
    uint16_t flag;

    LayerPrefs() = default;
    // Zero-filled, then loaded from the layer's record.
    explicit LayerPrefs(int16_t layer);
    // Loads the layer's record (zeros when it is missing); true when it was there.
    bool Load(int16_t layer);
    // Stores the record as the layer's; the record layer keeps the undo.
    bool Save(int16_t layer) const;
};
static_assert(sizeof(LayerPrefs) == 12);

int16_t GetCurrentLayer();
// No check: callers keep it within 0 to 3.
void SetCurrentLayer(int16_t layer);
bool GetShowActiveLayerOnly();
void SetShowActiveLayerOnly(bool on);
// The shown flag of one layer; a layer outside 0 to 3 is ignored.
void SetLayerShown(int16_t layer, bool shown);
void SetAllLayersShown(bool shown);
// The caller's four layer flags of a staff measure all set to 1 (where
// expressions show on the current layer, every layer is prepared).
void SetAllLayersShown(int16_t staff, int16_t measure, uint8_t shown[kLayerCount]);
// With show-active-only on, only the current layer is shown. Otherwise the
// current layer always is; another layer is hidden when its record (the one
// given, else the stored one) hides it when not current, is never shown
// outside 0 to 3, and otherwise follows its shown flag.
bool IsLayerShown(int16_t layer, const LayerPrefs* prefs);

// Layers 0 to 3 into or from the four records.
void LoadAllLayerPrefs(LayerPrefs prefs[kLayerCount]);
void SaveAllLayerPrefs(const LayerPrefs prefs[kLayerCount]);
