/*
 * Carries one undo step through its life: the images that a single edit collected are finalized,
 * applied backwards or forwards, merged and counted as one unit. UndoTransaction holds a list per
 * record type and hands each operation on to those lists, while StepProgress shows how far an undo
 * or redo has come. DocUndoInfo is a detached copy of a step's number, ids, name and data block,
 * looked up by number in the current document's history. Both classes own their block and
 * duplicate it when copied.
 */
#include "velmar/db/undo_transaction.h"

#include <cstring>
#include <new>

#include "velmar/services/progress_services.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_apply_target.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"

// BeginImplicit gives its transactions kImplicitUndoId, so changes filed outside an opened edit
// are passed over too.
bool IsHiddenUndoId(int32_t undoId)
{
    return undoId == 5279 || undoId == 5399 || undoId == kImplicitUndoId || undoId == 5709 || undoId == 5714;
}

DocUndoInfo::DocUndoInfo(uint32_t transactionNumber)
{
    LoadFrom(transactionNumber);
}

DocUndoInfo::DocUndoInfo(const DocUndoInfo& other)
    : number(other.number),
      toolId(other.toolId),
      savedUndoLevel(other.savedUndoLevel),
      undoId(other.undoId),
      name(other.name)
{
    SetData(other.data, other.dataLength);
}

DocUndoInfo& DocUndoInfo::operator=(const DocUndoInfo& other)
{
    // Without this test SetData would free the block and then copy from it.
    if (this == &other)
        return *this;
    number = other.number;
    toolId = other.toolId;
    savedUndoLevel = other.savedUndoLevel;
    undoId = other.undoId;
    name = other.name;
    SetData(other.data, other.dataLength);
    return *this;
}

DocUndoInfo::~DocUndoInfo()
{
    FreeData();
}

void DocUndoInfo::FreeData()
{
    delete[] data;
    data = nullptr;
    dataLength = 0;
}

// The old block goes first, so the new one must not point into this object's own data. When memory
// runs out the description has no data: the pointer is non-null exactly when dataLength is above
// 0.
void DocUndoInfo::SetData(const void* block, int32_t length)
{
    FreeData();
    if (!block || length <= 0)
        return;
    data = new (std::nothrow) unsigned char[size_t(length)];
    if (!data)
        return;
    std::memcpy(data, block, size_t(length));
    dataLength = length;
}

void DocUndoInfo::Clear()
{
    number = 0;
    toolId = 0;
    savedUndoLevel = 0;
    undoId = 0;
    name = "";
    FreeData();
}

bool DocUndoInfo::LoadFrom(uint32_t transactionNumber)
{
    // Cleared before the tests, so a false answer also wipes what an earlier load left.
    Clear();
    if (transactionNumber == 0 || CurrentDocumentNumber <= 0)
        return false;
    if (GetDocumentList().GetUndoTransactionInfo(transactionNumber, *this))
        return true;
    Clear();  // a half-filled description is no description
    return false;
}

// True only when a step is there, so callers need not look at the number:
// at the start of the history, also after an edit that changed nothing was
// dropped there, the answer is false with the description empty.
bool DocUndoInfo::LoadCurrent(uint8_t includeHidden)
{
    if (CurrentDocumentNumber <= 0) {
        Clear();
        return false;
    }
    const uint32_t level = uint32_t(GetUndoLevel());
    const bool found = LoadFrom(level);
    // With visible 5 followed by hidden 6 at the level, 5 is described. If nothing visible comes
    // before, the number 0 makes LoadFrom clear the hidden step's description and answer false.
    if (found && !includeHidden && IsHidden())
        return LoadFrom(GetPreviousUndoTransactionNumber(level, 0));
    return found;
}

bool DocUndoInfo::LoadNext(uint8_t includeHidden)
{
    if (CurrentDocumentNumber <= 0) {
        Clear();
        return false;
    }
    return LoadFrom(GetNextUndoTransactionNumber(uint32_t(GetUndoLevel()), includeHidden));
}

int32_t DocUndoInfo::GetName(char* text, int32_t size) const
{
    if (!text || size <= 0)
        return 0;
    // Terminated first, so that strlen below has a valid text even if no resource text gets
    // written.
    text[0] = 0;
    if (undoId != 0)
        LoadResString(undoId, text, size);
    else
        CopyStringBounded(text, size_t(size), name.GetText(), size_t(size - 1));
    return int32_t(std::strlen(text));
}

UndoTransaction::UndoTransaction(const UndoTransaction& other)
    : eDatabaseObject(),
      otherImages(other.otherImages),
      detailImages(other.detailImages),
      entryImages(other.entryImages),
      graphicImages(other.graphicImages),
      presetImages(other.presetImages),
      textImages(other.textImages),
      specialEdits(other.specialEdits),
      name(other.name),
      number(other.number),
      undoId(other.undoId),
      toolId(other.toolId)
{
    CopyData(other.data, other.dataLength);
}

UndoTransaction& UndoTransaction::operator=(const UndoTransaction& other)
{
    if (this == &other)
        return *this;
    otherImages = other.otherImages;
    detailImages = other.detailImages;
    entryImages = other.entryImages;
    graphicImages = other.graphicImages;
    presetImages = other.presetImages;
    textImages = other.textImages;
    specialEdits = other.specialEdits;
    name = other.name;
    number = other.number;
    undoId = other.undoId;
    toolId = other.toolId;
    CopyData(other.data, other.dataLength);
    return *this;
}

UndoTransaction::~UndoTransaction()
{
    delete[] data;
}

// Frees before copying, as SetData does, so the block must not be the transaction's own; operator=
// tests for self-assignment for this reason. After a failed allocation the step keeps its images
// but has no data.
void UndoTransaction::CopyData(const void* block, int16_t length)
{
    delete[] data;
    data = nullptr;
    dataLength = 0;
    if (!block || length <= 0)
        return;
    data = new (std::nothrow) unsigned char[size_t(length)];
    if (!data)
        return;
    std::memcpy(data, block, size_t(length));
    dataLength = length;
}

void UndoTransaction::SetDescription(uint32_t newNumber, int32_t newUndoId, int32_t newToolId, const void* block,
                                     int16_t length, const char* newName)
{
    number = newNumber;
    undoId = newUndoId;
    toolId = newToolId;
    name = newName ? newName : "";
    CopyData(block, length);
}

// CloseOpen and Cancel call this before they test for emptiness or undo, so cancelled images
// neither keep an edit alive nor get applied.
void UndoTransaction::Finalize()
{
    otherImages.Finalize();
    detailImages.Finalize();
    entryImages.Finalize();
    graphicImages.Finalize();
    presetImages.Finalize();
    textImages.Finalize();
}

void UndoApplyProgress::Step()
{
    // With 25 images the status bar moves at 10 and at 20.
    ++applied;
    if (applied % 10 == 0)
        SetStatusProgressPos(applied);
}

namespace {

// A step shows its own progress over its images and gives the status bar
// back as it found it, also inside a longer walk that has its own.
class StepProgress {
public:
    explicit StepProgress(int32_t images)
    {
        // Saved before the range and position are overwritten; the destructor puts them back when
        // the apply ends.
        saved.Save();
        SetStatusProgressRange(images);
        SetStatusProgressPos(0);
    }
    ~StepProgress() { saved.Restore(); }
    StepProgress(const StepProgress&) = delete;
    StepProgress& operator=(const StepProgress&) = delete;

    UndoApplyProgress count;

private:
    StatusProgressState saved;
};

}  // namespace

// A null target skips the record images, but the special edits still run. They come last, so they
// act on a document whose records are already restored. The progress range is CountRecords, to
// which special edits add 0.
void UndoTransaction::ApplyUndo(UndoApplyTarget* target, UndoTransactionList* history) const
{
    StepProgress progress(CountRecords());
    if (target) {
        otherImages.ApplyUndo(*target, history, &progress.count);
        detailImages.ApplyUndo(*target, history, &progress.count);
        entryImages.ApplyUndo(*target, &progress.count);
        textImages.ApplyUndo(*target, &progress.count);
        graphicImages.ApplyUndo(*target, &progress.count);
        presetImages.ApplyUndo(*target, &progress.count);
    }
    specialEdits.ApplyUndo(target, &progress.count);
}

// The record types are taken in the same order as for undo; the direction inside the lists is what
// differs.
void UndoTransaction::ApplyRedo(UndoApplyTarget* target, UndoTransactionList* history) const
{
    StepProgress progress(CountRecords());
    if (target) {
        otherImages.ApplyRedo(*target, history, &progress.count);
        detailImages.ApplyRedo(*target, history, &progress.count);
        entryImages.ApplyRedo(*target, &progress.count);
        textImages.ApplyRedo(*target, &progress.count);
        graphicImages.ApplyRedo(*target, &progress.count);
        presetImages.ApplyRedo(*target, &progress.count);
    }
    specialEdits.ApplyRedo(target, &progress.count);
}

// Takes over images and special edits alone: number, ids, name and data stay this transaction's
// own. The caller removes the other one from the history, and FinishMerge sets the new undo id.
void UndoTransaction::MergeFrom(const UndoTransaction& other)
{
    otherImages.MergeFrom(other.otherImages);
    detailImages.MergeFrom(other.detailImages);
    entryImages.MergeFrom(other.entryImages);
    graphicImages.MergeFrom(other.graphicImages);
    presetImages.MergeFrom(other.presetImages);
    textImages.MergeFrom(other.textImages);
    specialEdits.MergeFrom(other.specialEdits);
}

// Unlike CountRecords this counts special edits: a step holding one special edit and no image
// gives 1 here and 0 there.
int32_t UndoTransaction::CountChanges() const
{
    return otherImages.CountChanges() + detailImages.CountChanges() + entryImages.CountChanges() + graphicImages.CountChanges() + presetImages.CountChanges() +
           textImages.CountChanges() + specialEdits.GetCount();
}

// savedUndoLevel is not touched, since a transaction does not hold it; whoever wants it in the
// description has to set it. SetData duplicates the block, so the description may outlive the
// transaction.
void UndoTransaction::Describe(DocUndoInfo& info) const
{
    info.number = number;
    info.undoId = undoId;
    info.toolId = toolId;
    info.SetData(data, dataLength);
    info.name = name;
}

int32_t UndoTransaction::GetMemorySize() const
{
    return int32_t(sizeof(UndoTransaction)) + otherImages.GetMemorySize() + detailImages.GetMemorySize() +
           entryImages.GetMemorySize() + graphicImages.GetMemorySize() + presetImages.GetMemorySize() + textImages.GetMemorySize() + specialEdits.GetMemorySize();
}

int32_t UndoTransaction::CountObjects() const
{
    return 1 + otherImages.CountObjects() + detailImages.CountObjects() + entryImages.CountObjects() + graphicImages.CountObjects() + presetImages.CountObjects() +
           textImages.CountObjects() + specialEdits.CountObjects();
}

// The history's measure of emptiness: CloseOpen drops a step that gives 0 here unless told to keep
// it.
int32_t UndoTransaction::CountRecords() const
{
    return otherImages.CountRecords() + detailImages.CountRecords() + entryImages.CountRecords() + graphicImages.CountRecords() + presetImages.CountRecords() +
           textImages.CountRecords() + specialEdits.CountRecords();
}

int32_t UndoTransaction::GetUnusedMemory() const
{
    return otherImages.GetUnusedMemory() + detailImages.GetUnusedMemory() + entryImages.GetUnusedMemory() + graphicImages.GetUnusedMemory() + presetImages.GetUnusedMemory() +
           textImages.GetUnusedMemory() + specialEdits.GetUnusedMemory();
}
