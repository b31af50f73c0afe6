// The system's print queues, through the CUPS client library: which queues
// there are, the papers each offers, and a job sent to one. Every call opens
// its own connection to the print service named by the environment
// ($CUPS_SERVER: a host or a local socket), so a test's own service serves
// the program it starts. Internal to the platform layer.
#pragma once

#include <string>
#include <vector>

#include "win32/commdlg.h"

namespace stvprint {

// The queues; false (and none) when the service does not answer.
bool ListQueues(std::vector<StvPrintQueue>* queues);
bool IsPrintQueue(const std::string& name);
// The queue's papers and the index of its default (-1: none named).
bool ListQueuePapers(const std::string& queue, std::vector<StvPaper>* papers, int* defaultIndex);
// Sends a finished PDF document to the queue as one job on the paper
// `media` (the queue's keyword; empty: the paper of the sheet's size, in
// points). False, with the service's words kept for
// StvGetPrintServiceError, when it is refused.
bool SubmitPdf(const std::string& queue, const std::string& title, const std::string& pdf, std::string media,
               double widthPoints, double heightPoints);
void SetServiceError(const std::string& text);

}  // namespace stvprint
