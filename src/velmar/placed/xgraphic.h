// XGraphic: a placed graphic in memory (a picture file shown on a page, a
// range of pages, in a shape or on a staff in a measure): its key, its
// record, its anchoring, its file and, once the file has been read, what it
// needs to be drawn. The subclass follows the file's kind: EPSGraphic,
// TIFFGraphic (every bitmap image, and the TIFF preview of an EPS file),
// MetafileGraphic (the metafile preview of an EPS file), PICTGraphic.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "velmar/reports/report_objects.h"
#include "velmar/placed/attacher.h"
#include "velmar/docfile/graphic_file_open.h"
#include "velmar/placed/graphic_id.h"
#include "velmar/placed/graphic_records.h"
#include "velmar/util/erect.h"
#include "win32/wintypes.h"

namespace Gdiplus {
class GpImage;
}

class GraphicFrame;
class GraphicGroup;

// Kinds of the drawn graphic that the tools ask for.
constexpr int32_t kGraphicsToolId = 33072;

class XGraphic : public Report_Object {
public:
    // Takes the file; a null id keys the graphic with a NullGraphicID.
    XGraphic(const GraphicRecord& record, XFile* file, int16_t page, int16_t side, const GraphicID* id,
             GraphicGroup* group);
    ~XGraphic() override;
    XGraphic(const XGraphic&) = delete;
    XGraphic& operator=(const XGraphic&) = delete;

    // ---- Virtual operations ----
    // The device rectangle at scale 100, in page units.
    virtual ERECT GetRect();
    virtual int32_t GetOwnerToolId() const { return kGraphicsToolId; }
    // A copy: record, key, page, side, group, bounds and owner; a copy of
    // the file reference; no pin list, no decoded image.
    virtual XGraphic* Clone() const;
    // Reads the file for its size (and what drawing needs); the click point
    // places a graphic that has no size yet.
    virtual bool ReadFile(POINT click);
    // The rectangle in page units at the current drawing scale (x, y the
    // lower-left corner).
    virtual void DrawScreen(int32_t x, int32_t y, int32_t width, int32_t height);
    virtual void DrawPrint(int32_t x, int32_t y, int32_t width, int32_t height);
    virtual bool IsPostScript() const { return false; }
    virtual void OnFileChanged() {}
    virtual void GetKindText(char* buffer, int32_t size);
    // Moves or resizes the graphic to a device rectangle and saves it.
    virtual void SetDeviceRect(const ERECT& rect);

    // ---- The graphic ----
    int16_t GetPage() const { return page; }
    int16_t GetSide() const { return side; }
    void SetNaturalSize(int32_t width, int32_t height, POINT click);
    bool SaveRecord(int16_t linkFlag, int16_t partFlag);
    bool DeleteRecord();
    void Remove(bool keepRecord);
    void Attach(const GraphicRecord& newRecord, const GraphicID* newKey, bool relink, const XGraphic* source,
                bool save, int16_t linkFlag, int16_t partFlag, int16_t keepMode);
    void BeginDraw();
    void EndDraw();
    void GetDeviceRect(ERECT& out);
    void GetPageOrigin(int32_t* x, int32_t* y);
    bool IsVisible(int16_t visiblePage, int16_t visibleSide);
    bool ContainsRect(const ERECT& deviceRect, int16_t visiblePage, int16_t visibleSide);
    bool IsInsideRect(const ERECT& deviceRect);
    bool HasAlternateSide() const;
    // Paints the graphic's device rectangle in the music window with the
    // window's background colour.
    void Erase();
    void SetPinList(std::unique_ptr<std::vector<int32_t>> list) { pinList = std::move(list); }
    bool IsPinned() const { return pinList != nullptr; }
    // Draws the graphic (a width or height of 0: at its own place) and
    // records it; true when it was drawn and recorded.
    bool Draw(Report_Object* drawOwner, int32_t x, int32_t y, int32_t width, int32_t height);
    // The placeholder: a frame with the file name fitted to the width.
    void DrawPlaceholder(int32_t x, int32_t y, int32_t width, int32_t height);
    void DrawHiddenFrame(int32_t x, int32_t y, int32_t width, int32_t height);

    // ---- The file ----
    XFile* GetFile() const { return file.get(); }
    // Replaces the file (the previous one is freed).
    void SetFile(XFile* replacement);
    void GetFilePath(char* buffer, int32_t size, bool resolveFirst, bool useKeptCopy);
    void GetFileName(char* buffer, int32_t size);
    void SetFilePath(const char* path);
    void CopyFileFrom(const XFile& source);
    bool IsFileMissing();
    bool IsEmbedded() const;
    int16_t GetEmbeddedId() const;
    bool LocateFile(HWND parent, bool offerEmbed);
    bool SetEmbedded(HWND parent, bool embed, bool useStored);
    void SetEmbeddedId(int16_t embeddedIdValue);
    int32_t GetFileKind() const;

    std::unique_ptr<GraphicID> id;
    std::unique_ptr<std::vector<int32_t>> pinList;
    GraphicRecord record;
    GraphicGroup* group;
    std::unique_ptr<Attacher> attacher;
    int16_t page;
    int16_t side;
    std::unique_ptr<XFile> file;
    Gdiplus::GpImage* image = nullptr;  // owned
    Report_Object* owner = nullptr;
    // The graphics tool's frame while the instance is selected.
    std::unique_ptr<GraphicFrame> frame;

protected:
    // The position in effect (alternate side or main).
    void PositionInEffect(int32_t* x, int32_t* y);
};

// The EPS bounding box in points, rounded half away from zero.
struct EpsBoundingBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class EPSGraphic : public XGraphic {
public:
    using XGraphic::XGraphic;
    ~EPSGraphic() override;
    bool ReadFile(POINT click) override;
    void DrawScreen(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void DrawPrint(int32_t x, int32_t y, int32_t width, int32_t height) override;
    bool IsPostScript() const override { return true; }
    void OnFileChanged() override;
    void SetDeviceRect(const ERECT& rect) override;

    std::unique_ptr<XGraphic> preview;
    EpsBoundingBox boundingBox;
};

class TIFFGraphic : public XGraphic {
public:
    using XGraphic::XGraphic;
    ~TIFFGraphic() override;
    bool ReadFile(POINT click) override;
    void DrawScreen(int32_t x, int32_t y, int32_t width, int32_t height) override;

    std::string tempPath;
};

class MetafileGraphic : public XGraphic {
public:
    using XGraphic::XGraphic;
    bool ReadFile(POINT click) override;
    void DrawScreen(int32_t x, int32_t y, int32_t width, int32_t height) override;
};

class PICTGraphic : public XGraphic {
public:
    using XGraphic::XGraphic;
};

// The class for a file's kind: image kinds a TIFFGraphic, 15 an EPSGraphic,
// 17 a PICTGraphic, any other the plain XGraphic.
XGraphic* CreateGraphicForFile(const GraphicRecord& record, XFile* file, int16_t page, int16_t side,
                               const GraphicID* id, GraphicGroup* group);
