// The record objects whose plug-in layouts are their own: page
// records ('SOPS'), staff groups ('SDNG'), shape definitions
// ('SOSD'), the clef definition table ('gbcf') and measure number regions
// ('SOMN'). They run the record objects' protocols (edata.h).
#pragma once

#include "stv/plugins/edata.h"

// Their objects come from NewOwnLayoutEData (edata.h).

class PageSpecData : public FixedSizeEData {
public:
    PageSpecData(uint32_t version, const void* key);
    bool Load(EDataId& id, EDataBuf& engine) override;
    bool Save(EDataId& id, EDataBuf& engine) override;
    bool Delete(EDataId& id) override;
    bool Create(EDataId& id, EDataBuf& engine, bool blank) override;
    bool Step(EDataId& id, EDataBuf& engine, bool forward) override;
    bool Exists(EDataId& id) override;
};

class GroupSpecData : public FixedSizeEData {
public:
    GroupSpecData(uint32_t version, const void* key);
    bool Load(EDataId& id, EDataBuf& engine) override;
    bool Save(EDataId& id, EDataBuf& engine) override;
    bool Delete(EDataId& id) override;
    bool Create(EDataId& id, EDataBuf& engine, bool blank) override;
    bool Step(EDataId& id, EDataBuf& engine, bool forward) override;
    bool Exists(EDataId& id) override;
    // The oldest layout lacks the last word: it keeps the stored group's bar
    // shape and a new group's run-time words.
    bool FromPlugInLayout(EDataBuf& engine, EDataBuf& plugIn) override;
};

// A shape with its two lists, packed: 66 bytes of fixed fields, offsets and
// counts, then 8 bytes per instruction and 9 per data entry.
class ShapeData : public VariableSizeEData {
public:
    ShapeData(uint32_t version, const void* key);
    bool Load(EDataId& id, EDataBuf& engine) override;
    bool Save(EDataId& id, EDataBuf& engine) override;
    bool Delete(EDataId& id) override;
    bool Create(EDataId& id, EDataBuf& engine, bool blank) override;
    bool Step(EDataId& id, EDataBuf& engine, bool forward) override;
    bool GetPlugInSize(EDataId& id, int32_t* size) override;
    bool Exists(EDataId& id) override;
};

// One entry of the document's clef definitions (the engine's table is
// ClefDefData, hence the longer name).
class ClefDefinitionData : public GlobalsBaseEData {
public:
    ClefDefinitionData(uint32_t version, const void* key);
    bool Load(EDataId& id, EDataBuf& engine) override;
    bool Save(EDataId& id, EDataBuf& engine) override;
    bool ToPlugInLayout(EDataBuf& engine, EDataBuf& plugIn) override;
    bool FromPlugInLayout(EDataBuf& engine, EDataBuf& plugIn) override;
};

class MeasNumberRegionData : public FixedSizeEData {
public:
    MeasNumberRegionData(uint32_t version, const void* key);
    // The caller's buffer size is kept: the older layout is not exchanged
    // through a buffer shorter than it.
    bool PrepareReadBuffer(EDataBuf& plugIn, EDataBuf& engine) override;
    bool PrepareWriteBuffer(EDataBuf& plugIn, EDataBuf& engine) override;
    bool Load(EDataId& id, EDataBuf& engine) override;
    bool Save(EDataId& id, EDataBuf& engine) override;
    bool Delete(EDataId& id) override;
    bool Create(EDataId& id, EDataBuf& engine, bool blank) override;
    bool Step(EDataId& id, EDataBuf& engine, bool forward) override;
    bool Exists(EDataId& id) override;
    bool GetPlugInSize(EDataId& id, int32_t* size) override;
    bool ToPlugInLayout(EDataBuf& engine, EDataBuf& plugIn) override;
    bool FromPlugInLayout(EDataBuf& engine, EDataBuf& plugIn) override;

    int32_t callerSize = 0;
    bool callerHasBuffer = false;
};
