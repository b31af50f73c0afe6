// Printer device contexts. A file printer writes a file: a PDF printer draws
// its pages on a Cairo PDF surface; a PostScript printer writes a PostScript
// document of its own, in which the bytes of the POSTSCRIPT_DATA escape go
// out as they are and each stretch of GDI drawing between them is placed as
// an encapsulated PostScript picture that Cairo makes. A print queue (driver
// "cups") draws its pages as a PDF document in memory and hands it to the
// print service when the document ends. All have 600 dots per inch on the
// paper of their device mode (US Letter when it names none); drawing is in
// those device units, Cairo's surfaces being in points.
#include "win32/gdi_batch.h"
#include "win32/gdi_internal.h"
#include "win32/commdlg.h"
#include "win32/print_queues.h"
#include "win32/path_map.h"
#include "win32/replacing_file.h"
#include "win32/winbase.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace stvgdi {

namespace {

constexpr int kPrinterDpi = 600;
constexpr double kPageWidthPoints = 612;   // 8.5 inches: US Letter, without a paper named
constexpr double kPageHeightPoints = 792;  // 11 inches
constexpr double kPointsPerTenthMm = 72.0 / 254.0;

}  // namespace

struct PrintJob {
    ~PrintJob() { DropSurfaces(); }

    void DropSurfaces()
    {
        FlushBatch(recording);
        FlushBatch(pdf);
        if (recording)
            cairo_surface_destroy(recording);
        recording = nullptr;
        if (pdf) {
            // Finishing writes what is left; the file may be gone already.
            cairo_surface_destroy(pdf);
        }
        pdf = nullptr;
    }

    bool postscript = false;
    // The sheet, in points.
    double widthPoints = kPageWidthPoints;
    double heightPoints = kPageHeightPoints;
    // A print queue's job: its name, the paper's keyword and the document
    // drawn so far.
    std::string queue;
    std::string media;
    std::string queued;
    std::string title;
    std::string defaultOutput;
    std::string output;  // the file this job writes
    ABORTPROC abortProc = nullptr;
    bool started = false;
    bool pageOpen = false;
    int pages = 0;
    int jobId = 0;
    ReplacingFile file;
    cairo_surface_t* pdf = nullptr;
    cairo_surface_t* recording = nullptr;  // PostScript: drawing since the last escape
};

namespace {

int g_nextJob = 1;
std::string g_lastPrintedFile;

cairo_status_t WriteToJob(void* closure, const unsigned char* data, unsigned int length)
{
    auto* job = static_cast<PrintJob*>(closure);
    if (!job->queue.empty()) {
        job->queued.append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    }
    return job->file.Write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

int DeviceUnits(double points)
{
    return int(points * kPrinterDpi / 72.0 + 0.5);
}

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool WriteText(PrintJob& job, const std::string& text)
{
    return job.file.Write(text.data(), text.size());
}

PrintJob* JobOf(HDC handle, DcObject** found = nullptr)
{
    DcObject* dc = FindDc(handle);
    if (!dc || dc->dcKind != DcKind::Printer || !dc->print)
        return nullptr;
    if (found)
        *found = dc;
    return dc->print.get();
}

void SetTarget(DcObject& dc, cairo_surface_t* surface)
{
    if (dc.target)
        FlushBatch(dc.target);
    if (dc.target)
        cairo_surface_destroy(dc.target);
    dc.target = surface ? cairo_surface_reference(surface) : nullptr;
}

cairo_surface_t* NewRecording(const PrintJob& job)
{
    cairo_rectangle_t page{0, 0, job.widthPoints, job.heightPoints};
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &page);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// Writes the drawing of a PostScript page made since the last escape as an
// encapsulated picture over the whole page, and starts a fresh recording.
bool FlushDrawing(DcObject& dc, PrintJob& job)
{
    if (!job.recording)
        return true;
    FlushBatch(job.recording);
    double x = 0, y = 0, width = 0, height = 0;
    cairo_recording_surface_ink_extents(job.recording, &x, &y, &width, &height);
    bool ok = true;
    if (width > 0 && height > 0) {
        std::string eps;
        cairo_surface_t* ps =
            cairo_ps_surface_create_for_stream(AppendToString, &eps, job.widthPoints, job.heightPoints);
        cairo_ps_surface_set_eps(ps, 1);
        cairo_t* cr = cairo_create(ps);
        cairo_set_source_surface(cr, job.recording, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_finish(ps);
        ok = cairo_surface_status(ps) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(ps);
        ok = ok && WriteText(job,
                             "gsave matrix defaultmatrix setmatrix save\n"
                             "userdict begin /showpage {} def\n%%BeginDocument: drawing\n") &&
             WriteText(job, eps) && WriteText(job, "\n%%EndDocument\nend restore grestore\n");
        cairo_surface_destroy(job.recording);
        job.recording = NewRecording(job);
        SetTarget(dc, job.recording);
        ok = ok && job.recording;
    }
    return ok;
}

std::string DefaultOutput(const DOCINFOA* info, const PrintJob& job)
{
    if (info && info->lpszOutput && *info->lpszOutput)
        return StvPosixPathFromAnsi(info->lpszOutput);
    if (!job.defaultOutput.empty())
        return job.defaultOutput;
    // A job without a file of its own is named by its title in the print
    // folder ($STV_PRINT_DIR, else the current folder), as a person finds it.
    const char* folder = std::getenv("STV_PRINT_DIR");
    std::string name = info && info->lpszDocName && *info->lpszDocName ? info->lpszDocName : "print";
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    if (name == "." || name == "..")
        name = "print";
    const std::string base = folder && *folder ? StvPosixPathFromAnsi(folder) + "/" : std::string();
    return base + name + (job.postscript ? ".ps" : ".pdf");
}

void EndJob(DcObject& dc, PrintJob& job)
{
    SetTarget(dc, nullptr);
    job.DropSurfaces();
    job.file.Abandon();
    job.started = false;
    job.pageOpen = false;
}

bool ContainsNoCase(const char* text, const char* word)
{
    if (!text)
        return false;
    std::string a(text), b(word);
    std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return std::tolower(c); });
    std::transform(b.begin(), b.end(), b.begin(), [](unsigned char c) { return std::tolower(c); });
    return a.find(b) != std::string::npos;
}

}  // namespace

DeviceTraits PrinterTraits(const DcObject& dc)
{
    // ASPECTXY: the diagonal of a square dot.
    return DeviceTraits{DT_RASPRINTER, dc.deviceWidth, dc.deviceHeight, kPrinterDpi, 24, kPrinterDpi, 849,
                        RC_BITBLT | RC_BITMAP64 | RC_STRETCHBLT, true};
}

}  // namespace stvgdi

using namespace stvgdi;

extern "C" {

HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devmode)
{
    bool display = (driver && ContainsNoCase(driver, "display") && std::strlen(driver) == 7) ||
                   (device && ContainsNoCase(device, "display") && std::strlen(device) == 7);
    std::lock_guard lock(Lock());
    if (display)
        return NewDc(DcKind::Screen, nullptr, nullptr);
    if (!device || !*device)
        return nullptr;
    auto job = std::make_shared<PrintJob>();
    if (driver && ContainsNoCase(driver, "cups") && std::strlen(driver) == 4)
        job->queue = device;
    else
        job->postscript = ContainsNoCase(device, "postscript");
    if (output && *output)
        job->defaultOutput = StvPosixPathFromAnsi(output);
    // The paper of the device mode, in its orientation.
    if (const auto* mode = static_cast<const DEVMODEA*>(devmode); mode && mode->dmSize >= sizeof(DEVMODEA)) {
        if ((mode->dmFields & DM_PAPERWIDTH) && (mode->dmFields & DM_PAPERLENGTH) && mode->dmPaperWidth > 0 &&
            mode->dmPaperLength > 0) {
            job->widthPoints = mode->dmPaperWidth * kPointsPerTenthMm;
            job->heightPoints = mode->dmPaperLength * kPointsPerTenthMm;
        }
        if ((mode->dmFields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE)
            std::swap(job->widthPoints, job->heightPoints);
        if (mode->dmFields & DM_FORMNAME)
            job->media.assign(mode->dmFormName, strnlen(mode->dmFormName, sizeof mode->dmFormName));
    }
    HDC handle = NewDc(DcKind::Printer, nullptr, nullptr);
    DcObject* dc = FindDc(handle);
    if (!dc)
        return nullptr;
    dc->scale = 72.0 / kPrinterDpi;
    dc->deviceWidth = DeviceUnits(job->widthPoints);
    dc->deviceHeight = DeviceUnits(job->heightPoints);
    dc->logPixels = kPrinterDpi;
    dc->print = std::move(job);
    return handle;
}

int WINAPI StartDocA(HDC handle, const DOCINFOA* info)
{
    std::lock_guard lock(Lock());
    DcObject* dc = nullptr;
    PrintJob* job = JobOf(handle, &dc);
    if (!job || job->started)
        return SP_ERROR;
    if (!job->queue.empty()) {
        // A queue's document is kept in memory until it goes to the service.
        job->queued.clear();
        job->title = info && info->lpszDocName ? info->lpszDocName : "StavioVistel";
    } else if (job->output = DefaultOutput(info, *job); !job->file.Open(job->output)) {
        return SP_ERROR;
    }
    if (job->postscript) {
        if (!WriteText(*job, "%!PS-Adobe-3.0\n%%Creator: StavioVistel\n%%Pages: (atend)\n%%BoundingBox: 0 0 " +
                                 std::to_string(DeviceUnits(job->widthPoints) * 72 / kPrinterDpi) + " " +
                                 std::to_string(DeviceUnits(job->heightPoints) * 72 / kPrinterDpi) +
                                 "\n%%EndComments\n")) {
            EndJob(*dc, *job);
            return SP_ERROR;
        }
    } else {
        job->pdf = cairo_pdf_surface_create_for_stream(WriteToJob, job, job->widthPoints, job->heightPoints);
        if (cairo_surface_status(job->pdf) != CAIRO_STATUS_SUCCESS) {
            EndJob(*dc, *job);
            return SP_ERROR;
        }
    }
    job->started = true;
    job->pages = 0;
    job->jobId = g_nextJob++;
    return job->jobId;
}

int WINAPI StartPage(HDC handle)
{
    std::lock_guard lock(Lock());
    DcObject* dc = nullptr;
    PrintJob* job = JobOf(handle, &dc);
    if (!job || !job->started || job->pageOpen)
        return SP_ERROR;
    ++job->pages;
    if (job->postscript) {
        // Device units of 1/600 inch from the top-left corner, y growing
        // downwards, as the drawing calls count them.
        std::string setup = "%%Page: " + std::to_string(job->pages) + " " + std::to_string(job->pages) +
                            "\nsave\n0 " + std::to_string(job->heightPoints) + " translate 0.12 -0.12 scale\n";
        job->recording = NewRecording(*job);
        if (!job->recording || !WriteText(*job, setup))
            return SP_ERROR;
        SetTarget(*dc, job->recording);
    } else {
        SetTarget(*dc, job->pdf);
    }
    // Each page starts with the device context's defaults for drawing.
    dc->path = PathState{};
    job->pageOpen = true;
    return 1;
}

int WINAPI EndPage(HDC handle)
{
    ABORTPROC abortProc = nullptr;
    {
        std::lock_guard lock(Lock());
        DcObject* dc = nullptr;
        PrintJob* job = JobOf(handle, &dc);
        if (!job || !job->pageOpen)
            return SP_ERROR;
        bool ok = true;
        if (job->postscript) {
            ok = FlushDrawing(*dc, *job) && WriteText(*job, "restore\nshowpage\n");
            cairo_surface_destroy(job->recording);
            job->recording = nullptr;
        } else {
            FlushBatch(job->pdf);
            cairo_surface_show_page(job->pdf);
            ok = cairo_surface_status(job->pdf) == CAIRO_STATUS_SUCCESS;
        }
        SetTarget(*dc, nullptr);
        job->pageOpen = false;
        if (!ok) {
            EndJob(*dc, *job);
            return SP_OUTOFDISK;
        }
        abortProc = job->abortProc;
    }
    // The abort procedure may call back into the graphics layer.
    if (abortProc && !abortProc(handle, 0)) {
        AbortDoc(handle);
        return SP_APPABORT;
    }
    return 1;
}

int WINAPI EndDoc(HDC handle)
{
    std::lock_guard lock(Lock());
    DcObject* dc = nullptr;
    PrintJob* job = JobOf(handle, &dc);
    if (!job || !job->started)
        return SP_ERROR;
    if (job->pageOpen)
        EndPage(handle);
    bool ok = job->started;
    if (ok && job->postscript) {
        ok = WriteText(*job, "%%Trailer\n%%Pages: " + std::to_string(job->pages) + "\n%%EOF\n");
    } else if (ok) {
        FlushBatch(job->pdf);
        cairo_surface_finish(job->pdf);
        ok = cairo_surface_status(job->pdf) == CAIRO_STATUS_SUCCESS;
    }
    job->DropSurfaces();
    if (!job->queue.empty()) {
        ok = ok && stvprint::SubmitPdf(job->queue, job->title, job->queued, job->media, job->widthPoints,
                                       job->heightPoints);
    } else {
        ok = ok && job->file.Commit();
        if (ok) {
            char* full = realpath(job->output.c_str(), nullptr);
            g_lastPrintedFile = full ? full : job->output;
            std::free(full);
        }
    }
    EndJob(*dc, *job);
    return ok ? 1 : SP_ERROR;
}

DWORD WINAPI StvGetLastPrintedFile(LPSTR buffer, DWORD size)
{
    std::lock_guard lock(Lock());
    if (!buffer || size == 0)
        return 0;
    const size_t length = std::min<size_t>(g_lastPrintedFile.size(), size - 1);
    std::memcpy(buffer, g_lastPrintedFile.data(), length);
    buffer[length] = 0;
    return DWORD(length);
}

int WINAPI AbortDoc(HDC handle)
{
    std::lock_guard lock(Lock());
    DcObject* dc = nullptr;
    PrintJob* job = JobOf(handle, &dc);
    if (!job || !job->started)
        return SP_ERROR;
    EndJob(*dc, *job);
    return 1;
}

int WINAPI SetAbortProc(HDC handle, ABORTPROC proc)
{
    std::lock_guard lock(Lock());
    PrintJob* job = JobOf(handle);
    if (!job)
        return SP_ERROR;
    job->abortProc = proc;
    return 1;
}

int WINAPI Escape(HDC handle, int escape, int count, LPCSTR in, LPVOID out)
{
    (void)out;
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc)
        return SP_ERROR;
    PrintJob* job = dc->dcKind == DcKind::Printer ? dc->print.get() : nullptr;
    bool passThrough = job && job->postscript;
    if (escape == QUERYESCSUPPORT) {
        if (!in || count < int(sizeof(int)))
            return SP_ERROR;
        int asked = 0;
        std::memcpy(&asked, in, sizeof asked);
        return asked == QUERYESCSUPPORT ||
               (passThrough && (asked == POSTSCRIPT_DATA || asked == PASSTHROUGH || asked == POSTSCRIPT_PASSTHROUGH));
    }
    if (escape != POSTSCRIPT_DATA && escape != PASSTHROUGH)
        return 0;
    if (!passThrough)
        return 0;
    if (!job->started || !in || count < 2)
        return SP_ERROR;
    unsigned length = static_cast<unsigned char>(in[0]) | (static_cast<unsigned char>(in[1]) << 8);
    if (length > static_cast<unsigned>(count - 2))
        return SP_ERROR;
    if ((job->pageOpen && !FlushDrawing(*dc, *job)) || !job->file.Write(in + 2, length))
        return SP_ERROR;
    return static_cast<int>(length);
}

}  // extern "C"
