// Print queues through libcups. The connection is opened for each question
// with a short time limit, so that a machine without a print service says
// so at once instead of waiting.
#include "win32/print_queues.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <cups/pwg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace stvprint {

namespace {

// Milliseconds that httpConnect2 may spend on reaching the service.
constexpr int kConnectMs = 3000;
// libcups gives sizes in hundredths of a millimetre, StvPaper holds tenths: an A4 width of 21000
// becomes 2100.
constexpr int kHundredthsPerTenth = 10;

// Guards g_serviceError, which SetServiceError writes and StvGetPrintServiceError reads, possibly
// on different threads.
std::mutex g_errorLock;
std::string g_serviceError;

// A connection to the print service, closed when it goes.
class Connection {
public:
    Connection()
    {
        // The service is looked up again each time: the environment may
        // name another since the last question.
        cupsSetServer(nullptr);
        // Leaves http_ null when the service can't be reached; users of the class find that out
        // through get().
        http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMs, nullptr);
    }
    ~Connection()
    {
        if (http_)
            httpClose(http_);
    }
    // A copy would close the same connection a second time.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    http_t* get() const { return http_; }

private:
    http_t* http_ = nullptr;
};

// The destinations of the service, freed when they go.
class Destinations {
public:
    // A null connection must not reach cupsGetDests2, which would take it as the default
    // connection. The list is then simply empty, and find() answers null.
    explicit Destinations(http_t* http) : count_(http ? cupsGetDests2(http, &dests_) : 0) {}
    ~Destinations() { cupsFreeDests(count_, dests_); }
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;
    int count() const { return count_; }
    cups_dest_t* at(int i) const { return dests_ + i; }
    cups_dest_t* find(const std::string& name) const
    {
        // The null instance asks for the queue itself, not for a named set of saved options on it.
        return cupsGetDest(name.c_str(), nullptr, count_, dests_);
    }

private:
    // Must stay declared before count_: members are initialised in this order, and the constructor
    // fills dests_ while it computes count_. The other way round, this null would overwrite the
    // list.
    cups_dest_t* dests_ = nullptr;
    int count_;
};

// A text cut to the field it goes into.
void Copy(char* to, size_t size, const char* from)
{
    // One byte is kept for the closing zero, so size must be at least 1. A null source gives an
    // empty text.
    const size_t length = from ? strnlen(from, size - 1) : 0;
    if (length)
        std::memcpy(to, from, length);
    to[length] = 0;
}

// A queue's paper as a person reads it: the standard name when the size is
// one, else the service's own words for it.
StvPaper PaperOf(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, cups_size_t& size)
{
    StvPaper paper{};
    paper.width = size.width / kHundredthsPerTenth;
    paper.height = size.length / kHundredthsPerTenth;
    Copy(paper.media, sizeof paper.media, size.media);
    int count = 0;
    const StvPaper* standard = StvStandardPapers(&count);
    // The queue's size and the standard sizes go through the same id function, so they are matched
    // by paper id and not by exact measurements. DMPAPER_USER means no standard paper fits, and
    // the loop is skipped.
    const short id = StvPaperIdForSize(paper.width, paper.height);
    for (int i = 0; i < count && id != DMPAPER_USER; ++i)
        if (StvPaperIdForSize(standard[i].width, standard[i].height) == id) {
            Copy(paper.name, sizeof paper.name, standard[i].name);
            return paper;
        }
    const char* words = cupsLocalizeDestMedia(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
    Copy(paper.name, sizeof paper.name, words && *words ? words : size.media);
    return paper;
}

}  // namespace

void SetServiceError(const std::string& text)
{
    std::lock_guard lock(g_errorLock);
    g_serviceError = text;
}

// False means that the service could not be reached, with the reason kept for
// StvGetPrintServiceError; a service without queues gives true and an empty list.
bool ListQueues(std::vector<StvPrintQueue>* queues)
{
    queues->clear();
    Connection connection;
    if (!connection.get()) {
        SetServiceError(cupsLastErrorString());
        return false;
    }
    Destinations dests(connection.get());
    for (int i = 0; i < dests.count(); ++i) {
        const cups_dest_t* dest = dests.at(i);
        // An instance repeats its queue's name with other saved options, so listing it would show
        // the queue twice.
        if (dest->instance)
            continue;
        StvPrintQueue queue{};
        Copy(queue.name, sizeof queue.name, dest->name);
        // A queue without this option yields null, which Copy turns into an empty description.
        Copy(queue.description, sizeof queue.description,
             cupsGetOption("printer-info", dest->num_options, dest->options));
        queue.isDefault = dest->is_default ? TRUE : FALSE;
        queues->push_back(queue);
    }
    return true;
}

bool IsPrintQueue(const std::string& name)
{
    std::vector<StvPrintQueue> queues;
    // An unreachable service counts as "not a queue" here.
    if (!ListQueues(&queues))
        return false;
    return std::any_of(queues.begin(), queues.end(), [&](const StvPrintQueue& q) { return name == q.name; });
}

bool ListQueuePapers(const std::string& queue, std::vector<StvPaper>* papers, int* defaultIndex)
{
    papers->clear();
    *defaultIndex = -1;
    Connection connection;
    // A failed connection needs no check of its own: the list is empty, the queue isn't found and
    // the function returns false.
    Destinations dests(connection.get());
    cups_dest_t* dest = dests.find(queue);
    if (!dest)
        return false;
    // Owned by this function from here until cupsFreeDestInfo; PaperOf only borrows it.
    cups_dinfo_t* info = cupsCopyDestInfo(connection.get(), dest);
    if (!info)
        return false;
    const int count = cupsGetDestMediaCount(connection.get(), dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < count; ++i) {
        cups_size_t size{};
        if (!cupsGetDestMediaByIndex(connection.get(), dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
            continue;
        // A paper the service lists twice (with and without borders) is offered once.
        StvPaper paper = PaperOf(connection.get(), dest, info, size);
        // Papers are compared by the name shown, so the first entry of a name stays, together with
        // its media keyword.
        const bool listed = std::any_of(papers->begin(), papers->end(),
                                        [&](const StvPaper& p) { return std::strcmp(p.name, paper.name) == 0; });
        if (!listed)
            papers->push_back(paper);
    }
    cups_size_t chosen{};
    if (cupsGetDestMediaDefault(connection.get(), dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &chosen)) {
        // The default goes through PaperOf too and is looked up by name, because its own media
        // keyword may belong to an entry dropped as a repeat. The index stays -1 when no name
        // matches.
        const StvPaper paper = PaperOf(connection.get(), dest, info, chosen);
        for (size_t i = 0; i < papers->size(); ++i)
            if (std::strcmp((*papers)[i].name, paper.name) == 0)
                *defaultIndex = int(i);
    }
    cupsFreeDestInfo(info);
    return true;
}

// Sends a finished PDF as a job of one document. A media name from the caller wins; otherwise the
// sheet size in points selects one, and if that finds none the job carries no media option,
// leaving the paper to the queue.
bool SubmitPdf(const std::string& queue, const std::string& title, const std::string& pdf, std::string media,
               double widthPoints, double heightPoints)
{
    // The paper the sheets were drawn on, by its standard name.
    if (media.empty() && widthPoints > 0 && heightPoints > 0) {
        const double hundredthsPerPoint = 2540.0 / 72.0;
        // The shorter side is taken as the width, so a landscape sheet finds the same paper as a
        // portrait one: 792 x 612 points gives 21590 x 27940, which is Letter.
        const int width = int(std::min(widthPoints, heightPoints) * hundredthsPerPoint + 0.5);
        const int length = int(std::max(widthPoints, heightPoints) * hundredthsPerPoint + 0.5);
        // Queues with a driver know the paper by its short name ("Letter").
        if (pwg_media_t* known = pwgMediaForSize(width, length); known)
            media = known->ppd && *known->ppd ? known->ppd : (known->pwg ? known->pwg : "");
    }
    Connection connection;
    if (!connection.get()) {
        SetServiceError(cupsLastErrorString());
        return false;
    }
    int optionCount = 0;
    cups_option_t* options = nullptr;
    if (!media.empty())
        optionCount = cupsAddOption("media", media.c_str(), optionCount, &options);
    const int job = cupsCreateJob(connection.get(), queue.c_str(), title.c_str(), optionCount, options);
    // The job has been created with these options by now, so they can be freed before the result
    // is looked at.
    cupsFreeOptions(optionCount, options);
    if (job <= 0) {
        SetServiceError(cupsLastErrorString());
        return false;
    }
    // The final 1 marks this as the job's last document.
    bool ok = cupsStartDocument(connection.get(), queue.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1) ==
              HTTP_STATUS_CONTINUE;
    // Nothing is written when the document could not be started.
    ok = ok && cupsWriteRequestData(connection.get(), pdf.data(), pdf.size()) == HTTP_STATUS_CONTINUE;
    // The finishing call stands left of && so that it runs even after a failed write; an earlier
    // failure still keeps ok false.
    ok = cupsFinishDocument(connection.get(), queue.c_str()) == IPP_STATUS_OK && ok;
    if (!ok) {
        // The error text is taken before the cancel, a further request that may replace it.
        // Cancelling keeps an incomplete job from staying in the queue.
        SetServiceError(cupsLastErrorString());
        cupsCancelJob2(connection.get(), queue.c_str(), job, 0);
        return false;
    }
    // Success clears the text left by an earlier failure.
    SetServiceError("");
    return true;
}

}  // namespace stvprint

extern "C" {

// Returns -1 when the service can't be reached. With a null array it returns the number of queues,
// so a caller can ask for the size first; otherwise it returns how many were copied: 5 found with
// room for 3 gives 3.
int StvListPrintQueues(StvPrintQueue* queues, int capacity)
{
    std::vector<StvPrintQueue> found;
    if (!stvprint::ListQueues(&found))
        return -1;
    // A negative capacity is treated as 0.
    const int count = std::min<int>(int(found.size()), std::max(0, capacity));
    for (int i = 0; i < count && queues; ++i)
        queues[i] = found[size_t(i)];
    return queues ? count : int(found.size());
}

int StvListPrinterPapers(const char* device, StvPaper* papers, int capacity, int* defaultIndex)
{
    std::vector<StvPaper> found;
    int chosen = -1;
    // No device, or a file printer, gets the standard papers without asking the service; the
    // default is then the entry named like the system's paper, or -1.
    if (!device || StvIsFilePrinter(device)) {
        int count = 0;
        const StvPaper* standard = StvStandardPapers(&count);
        found.assign(standard, standard + count);
        StvPaper system{};
        if (StvGetSystemPaper(&system))
            for (size_t i = 0; i < found.size(); ++i)
                if (std::strcmp(found[i].name, system.name) == 0)
                    chosen = int(i);
    } else if (!stvprint::ListQueuePapers(device, &found, &chosen)) {
        return -1;
    }
    if (defaultIndex)
        *defaultIndex = chosen;
    const int count = std::min<int>(int(found.size()), std::max(0, capacity));
    for (int i = 0; i < count && papers; ++i)
        papers[i] = found[size_t(i)];
    return papers ? count : int(found.size());
}

DWORD StvGetPrintServiceError(LPSTR buffer, DWORD size)
{
    std::lock_guard lock(stvprint::g_errorLock);
    if (!buffer || size == 0)
        return 0;
    // One byte is left for the closing zero: with a size of 8, a longer text is cut to 7
    // characters and 7 is returned.
    const size_t length = std::min<size_t>(stvprint::g_serviceError.size(), size - 1);
    std::memcpy(buffer, stvprint::g_serviceError.data(), length);
    buffer[length] = 0;
    return DWORD(length);
}

}  // extern "C"
