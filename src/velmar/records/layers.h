// The layer state of the whole program: which of the four layers of music is
// being edited and which are shown, and the layer options record of each
// layer of the current document. Drawing, spacing, playback, region copies
// and plug-ins ask IsLayerShown. UI thread only.
#pragma once

#include <cstdint>

constexpr int16_t kLayerCount = 4;
// A layer filter with bit 0x8000 set (e.g. -1) passes every layer.
constexpr int16_t kEveryLayer = -1;
// The layer options records: other record 163, cmper = layer, incident 0.
constexpr uint16_t kLayerPrefsTag = 163;
// The flag word of a layer's options (LayerPrefs::flag, the sixth word).
// Drawing and layout freeze the layer's stems (and ties) and place its
// floating rests; spacing leaves out a layer without kLayerTakesPart;
// playback leaves out one without kLayerPrefsPlays.
// Rests of this layer opposite those of the other layers (kept for the
// layer page; nothing in the drawing reads it).
constexpr uint16_t kLayerRestsOpposite = 0x0001;
// The layer is hidden whenever it is not the current layer.
constexpr uint16_t kLayerHiddenWhenNotCurrent = 0x0002;
// With kLayerFreezeStems, the frozen entries' ties keep their direction too.
constexpr uint16_t kLayerFreezeTies = 0x0080;
// The stem and rest settings apply only where another layer has music.
constexpr uint16_t kLayerOnlyWithOtherLayers = 0x0100;
// Floating rests stand at the layer's rest offset (word 0).
constexpr uint16_t kLayerFloatingRests = 0x0200;
// The direction frozen stems take: up when set, down when clear.
constexpr uint16_t kLayerFrozenStemUp = 0x0400;
// The layer's stems are frozen in kLayerFrozenStemUp's direction.
constexpr uint16_t kLayerFreezeStems = 0x0800;
// The settings the layer's other-layers test may drop.
constexpr uint16_t kLayerSettingsBits = kLayerFloatingRests | kLayerFrozenStemUp | kLayerFreezeStems;
// The layer's music plays.
constexpr uint16_t kLayerPrefsPlays = 0x1000;
// The layer's music is spaced with the other layers.
constexpr uint16_t kLayerTakesPart = 0x2000;
// With kLayerOnlyWithOtherLayers, the settings are skipped where one layer
// is laid out alone.
constexpr uint16_t kLayerSkipUnlessAsked = 0x4000;

// The options record of one layer (12 bytes): word 0 the rest offset of
// floating rests, word 5 the flag word above; the other words are kept as
// loaded.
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
