/*
 * Fills a printer combo and a paper combo and turns what is selected in them into the program's
 * printer. The selection lives in the controls: devices_ and papers_ run parallel to the combo
 * rows, and each query asks for the current row. Attach comes first, then Fill; after that, a new
 * printer selection reaches HandleCommand, which fills the papers again. ApplyPrinterChoice hands
 * the result to ChoosePrinter.
 */
#include "stv/shell/printer_choice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "velmar/graphics/current_printer.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kNoServiceString = IDS_NO_SERVICE;
constexpr int kNoQueuesString = IDS_NO_QUEUES;
constexpr int kDefaultQueueString = IDS_DEFAULT_QUEUE;
constexpr int kPdfFileString = IDS_PDF_FILE;
constexpr int kPostScriptFileString = IDS_POST_SCRIPT_FILE;
constexpr int kPagesPaperString = IDS_PAGES_PAPER;
constexpr int kMostQueues = 64;
constexpr int kMostPapers = 128;


bool g_chosenByUser = false;

std::string Text(int id)
{
    char buffer[512] = {};
    LoadResString(id, buffer, sizeof buffer);
    return buffer;
}

void AddItem(HWND combo, const std::string& text)
{
    ::SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(text.c_str()));
}

}  // namespace

bool PrinterChosenByUser()
{
    return g_chosenByUser;
}

void SetPrinterChosenByUser(bool chosen)
{
    g_chosenByUser = chosen;
}

void PrinterChoice::Attach(HWND dialog, int printerCombo, int statusText, int paperCombo)
{
    dialog_ = dialog;
    printerCombo_ = printerCombo;
    statusText_ = statusText;
    paperCombo_ = paperCombo;
}

void PrinterChoice::Fill(const std::string& device, bool preferQueue, const std::string& paperName)
{
    HWND combo = ::GetDlgItem(dialog_, printerCombo_);
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    devices_.clear();
    StvPrintQueue queues[kMostQueues];
    const int found = StvListPrintQueues(queues, kMostQueues);
    // A negative result counts as no queues here, but `found` keeps its sign so that the status
    // line can tell a missing service from an empty list.
    queues_ = std::max(0, found);
    int defaultQueue = -1;
    for (int i = 0; i < queues_; ++i) {
        devices_.push_back(queues[i].name);
        // The description is display only: name "laser1" with description "Office" shows as
        // "laser1 - Office", while devices_ keeps the bare "laser1" that Select compares.
        AddItem(combo, queues[i].description[0] && std::strcmp(queues[i].description, queues[i].name) != 0
                           ? std::string(queues[i].name) + " - " + queues[i].description
                           : std::string(queues[i].name));
        if (queues[i].isDefault)
            defaultQueue = i;
    }
    // Row i of the combo must stay devices_[i]: after three queues, PDF is row 3 and PostScript
    // row 4. The combo must therefore not sort its rows.
    devices_.push_back(kPdfFilePrinter);
    AddItem(combo, Text(kPdfFileString));
    devices_.push_back(kPostScriptFilePrinter);
    AddItem(combo, Text(kPostScriptFileString));
    // What the service said: nothing to say when it lists printers, but
    // which is the system's default.
    std::string status;
    if (found < 0)
        status = Text(kNoServiceString);
    else if (found == 0)
        status = Text(kNoQueuesString);
    else if (defaultQueue >= 0) {
        char line[512] = {};
        std::snprintf(line, sizeof line, Text(kDefaultQueueString).c_str(), devices_[size_t(defaultQueue)].c_str());
        status = line;
    }
    ::SetDlgItemTextA(dialog_, statusText_, status.c_str());

    // The PDF entry is listed whatever the service answered, so the last fallback finds a row.
    if (!Select(device)) {
        const std::string fallback =
            preferQueue && defaultQueue >= 0 ? devices_[size_t(defaultQueue)] : std::string(kPdfFilePrinter);
        Select(fallback);
    }
    // Comes last because the papers depend on the printer now selected.
    FillPapers(paperName);
}

// CB_SETCURSEL sends no CBN_SELCHANGE, so a selection made here leaves the paper combo as it was;
// Fill refreshes it itself.
bool PrinterChoice::Select(const std::string& device)
{
    for (size_t i = 0; i < devices_.size(); ++i)
        if (devices_[i] == device) {
            ::SendMessageA(::GetDlgItem(dialog_, printerCombo_), CB_SETCURSEL, WPARAM(i), 0);
            return true;
        }
    return false;
}

int PrinterChoice::Selection(int combo) const
{
    return int(::SendMessageA(::GetDlgItem(dialog_, combo), CB_GETCURSEL, 0, 0));
}

void PrinterChoice::FillPapers(const std::string& paperName)
{
    HWND combo = ::GetDlgItem(dialog_, paperCombo_);
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    papers_.clear();
    // The single row is only a label in a disabled combo; papers_ stays empty, so Paper reports
    // none.
    if (IsFilePrinter()) {
        AddItem(combo, Text(kPagesPaperString));
        ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
        ::EnableWindow(combo, FALSE);
        return;
    }
    ::EnableWindow(combo, TRUE);
    StvPaper papers[kMostPapers];
    int defaultIndex = -1;
    const int count = StvListPrinterPapers(Device().c_str(), papers, kMostPapers, &defaultIndex);
    for (int i = 0; i < count; ++i) {
        papers_.push_back(papers[i]);
        AddItem(combo, papers[i].name);
    }
    int chosen = defaultIndex >= 0 ? defaultIndex : 0;
    // The wanted name may match a paper's name or its media, and the last match wins. An empty
    // name leaves the printer's default, or row 0 when it has none.
    for (size_t i = 0; i < papers_.size(); ++i)
        if (!paperName.empty() && (paperName == papers_[i].name || paperName == papers_[i].media))
            chosen = int(i);
    if (!papers_.empty())
        ::SendMessageA(combo, CB_SETCURSEL, WPARAM(chosen), 0);
}

bool PrinterChoice::HandleCommand(int item, int code)
{
    if (item != printerCombo_)
        return false;
    // The empty name drops the previous printer's paper in favour of the new printer's default.
    // Other notifications of this combo are claimed without effect.
    if (code == CBN_SELCHANGE)
        FillPapers("");
    return true;
}

std::string PrinterChoice::Device() const
{
    const int chosen = Selection(printerCombo_);
    // CB_GETCURSEL answers -1 when no row is selected; the PDF file printer then stands in.
    return chosen >= 0 && size_t(chosen) < devices_.size() ? devices_[size_t(chosen)] : std::string(kPdfFilePrinter);
}

bool PrinterChoice::IsFilePrinter() const
{
    return StvIsFilePrinter(Device().c_str()) != FALSE;
}

bool PrinterChoice::Paper(StvPaper* paper) const
{
    const int chosen = Selection(paperCombo_);
    if (IsFilePrinter() || chosen < 0 || size_t(chosen) >= papers_.size())
        return false;
    *paper = papers_[size_t(chosen)];
    return true;
}

bool ApplyPrinterChoice(const PrinterChoice& choice, bool landscape)
{
    StvPaper paper{};
    const bool hasPaper = choice.Paper(&paper);
    // Without a paper, the names go as null and the sizes as 0.
    const bool chosen = ChoosePrinter(choice.Device().c_str(), hasPaper ? paper.name : nullptr,
                                      hasPaper ? paper.media : nullptr, hasPaper ? paper.width : 0,
                                      hasPaper ? paper.height : 0, landscape);
    // Only a choice that ChoosePrinter accepted counts as made by the user.
    if (chosen)
        SetPrinterChosenByUser(true);
    return chosen;
}
