/*
 * Holds one fretboard diagram and moves it to and from its detail record: a header first, then the
 * cells, then the barres. A single incidence counter runs through both lists, so the barres begin
 * wherever the cells end, and reading and writing must keep the same order. The header repeats the
 * list lengths, and the methods here that add or remove entries keep the two in step. Save needs a
 * key, which comes from Load or SaveAs.
 */
#include "velmar/chords/fretboard.h"

#include <cstring>

#include "velmar/options/chord_options.h"
#include "velmar/chords/fret_style.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"

namespace {

constexpr int32_t kFretboardIncidenceBytes = 10;
constexpr int32_t kFretboardItemsPerIncidence = 2;
// Two items of 4 bytes leave the last 2 bytes of an incidence unused.
static_assert(kFretboardItemsPerIncidence * sizeof(SCFretCell) + 2 == kFretboardIncidenceBytes);

// Reads items two per incidence from incidence `next` on, while incidences
// exist; items past the stored ones stay zero. False when a read failed.
template <typename Item>
bool FretboardReadItems(int16_t cmp1, int16_t cmp2, STVLIST<Item>& list, int32_t count, int16_t& next,
                        int16_t stored)
{
    if (!list.SetCount(count))
        return false;
    for (int32_t i = 0; i < count; ++i)
        list.GetItems()[i] = Item();
    // An odd count needs a half-filled last incidence: 5 items take (5 + 1) / 2 = 3. The caller's
    // next advances too, so the list read afterwards carries on from there.
    for (int32_t k = 0; k < (count + 1) / kFretboardItemsPerIncidence && next < stored; ++k, ++next) {
        uint8_t block[kFretboardIncidenceBytes];
        if (!LoadDetailRecord(kFretboardTag, uint16_t(cmp1), uint16_t(cmp2), next, block, nullptr))
            return false;
        for (int32_t half = 0; half < kFretboardItemsPerIncidence; ++half)
            if (2 * k + half < count)
                std::memcpy(&list.GetItems()[2 * k + half], block + half * sizeof(Item), sizeof(Item));
    }
    return true;
}

// Writes items two per incidence from incidence `next` on.
template <typename Item>
bool FretboardWriteItems(int16_t cmp1, int16_t cmp2, const STVLIST<Item>& list, int16_t& next)
{
    bool stored = true;
    for (int32_t first = 0; first < list.GetCount(); first += kFretboardItemsPerIncidence) {
        // Zeroed for each incidence, so the spare bytes and the empty half after an odd last item
        // are stored as 0.
        uint8_t block[kFretboardIncidenceBytes] = {};
        for (int32_t half = 0; half < kFretboardItemsPerIncidence && first + half < list.GetCount(); ++half)
            std::memcpy(block + half * sizeof(Item), &list.GetItems()[first + half], sizeof(Item));
        // The save stands before the && so that it still runs after an earlier one failed;
        // swapped, the remaining items would be skipped.
        stored = SaveDetailRecord(kFretboardTag, uint16_t(cmp1), uint16_t(cmp2), next++, block) && stored;
    }
    return stored;
}

}  // namespace

Fretboard::Fretboard()
{
    SetDefaults();
}

Fretboard::Fretboard(const Fretboard& other) : rec(other.rec)
{
    cells.Assign(other.cells);
    barres.Assign(other.barres);
}

Fretboard& Fretboard::operator=(const Fretboard& other)
{
    if (&other != this) {
        rec = other.rec;
        cells.Assign(other.cells);
        barres.Assign(other.barres);
        // Dropping the key keeps a later Save from overwriting the record this object came from
        // with another diagram's content.
        cmp1 = -1;
        cmp2 = -1;
    }
    return *this;
}

bool Fretboard::operator==(const Fretboard& other) const
{
    // The key is not compared. The lists are compared by position, so the same cells in a
    // different order make two diagrams unequal.
    if (rec.numFrets != other.rec.numFrets || rec.fretNum != other.rec.fretNum ||
        rec.fretFlags != other.rec.fretFlags || rec.numFretCells != other.rec.numFretCells ||
        rec.numFretBarres != other.rec.numFretBarres)
        return false;
    if (cells.GetCount() != other.cells.GetCount() || barres.GetCount() != other.barres.GetCount())
        return false;
    for (int32_t i = 0; i < cells.GetCount(); ++i)
        if (!(cells.GetItems()[i] == other.cells.GetItems()[i]))
            return false;
    for (int32_t i = 0; i < barres.GetCount(); ++i)
        if (!(barres.GetItems()[i] == other.barres.GetItems()[i]))
            return false;
    return true;
}

void Fretboard::SetDefaults()
{
    // The style supplies only the number of fret rows. The key is not reset here, and Load relies
    // on that when it falls back to the defaults.
    const FretStyle style(GetDefaultFretStyleID());
    rec = FretboardRec();
    rec.numFrets = style.rec.defNumFrets;
    cells.SetCount(0);
    barres.SetCount(0);
}

bool Fretboard::Load(int16_t firstKey, int16_t secondKey)
{
    FretboardRec header;
    int16_t stored = 0;
    bool complete = LoadDetailRecord(kFretboardTag, uint16_t(firstKey), uint16_t(secondKey), 0, &header, &stored);
    if (complete) {
        rec = header;
        int16_t next = 1;
        // The && reads the cells first and leaves next at the first barre incidence.
        complete = FretboardReadItems(firstKey, secondKey, cells, rec.numFretCells, next, stored) &&
                   FretboardReadItems(firstKey, secondKey, barres, rec.numFretBarres, next, stored);
    }
    // Set before the failure branch, so a diagram that fell back to the defaults can still be
    // saved under this key.
    cmp1 = firstKey;
    cmp2 = secondKey;
    if (!complete) {
        SetDefaults();
        return false;
    }
    return true;
}

bool Fretboard::Save()
{
    // The first key alone decides whether there is a key.
    if (cmp1 == -1)
        return false;
    // The lists are authoritative; the counts are taken from them again because cells and barres
    // are public and can change without the methods here.
    rec.numFretCells = uint16_t(cells.GetCount());
    rec.numFretBarres = uint16_t(barres.GetCount());
    if (!SaveDetailRecords(kFretboardTag, uint16_t(cmp1), uint16_t(cmp2), 0, 1, &rec))
        return false;
    int16_t next = 1;
    FretboardWriteItems(cmp1, cmp2, cells, next);
    FretboardWriteItems(cmp1, cmp2, barres, next);
    // By now next is the first incidence past the diagram. With 5 cells and 1 barre, the cells
    // fill 1 to 3 and the barre 4, so anything from 5 on belongs to a longer diagram stored
    // earlier.
    if (!DetailRecordExists(kFretboardTag, uint16_t(cmp1), uint16_t(cmp2), next))
        return true;
    return DeleteDetailRecords(kFretboardTag, uint16_t(cmp1), uint16_t(cmp2), next, kIncidentAfterLast);
}

bool Fretboard::SaveAs(int16_t firstKey, int16_t secondKey)
{
    cmp1 = firstKey;
    cmp2 = secondKey;
    return Save();
}

int32_t Fretboard::AddCell(uint16_t string, uint16_t fret, uint16_t finger, uint16_t items)
{
    SCFretCell cell;
    // String 3 in row 2 gives 3 * 2048 + 2 = 6146. The string has 5 bits, so it can be at most 31.
    cell.cellLocation = uint16_t(uint32_t(string) * 2048u + (fret & kFretCellRowMask));
    // Finger 2 with a dot gives 2 * 8192 + 1 = 16385. The items are not masked, so they must stay
    // within the low 13 bits or they alter the finger.
    cell.cellFingItems = uint16_t((uint32_t(finger) * 8192u) | items);
    const int32_t index = cells.Add(cell);
    if (index >= 0)
        rec.numFretCells = uint16_t(cells.GetCount());
    return index;
}

int32_t Fretboard::AddBarre(uint16_t stringA, uint16_t stringB, uint16_t fret)
{
    // Sorting the strings lets callers pass them in either order: 5 and 2 are stored as 2 * 256 +
    // 5 = 517.
    const uint16_t low = stringA < stringB ? stringA : stringB;
    const uint16_t high = stringA < stringB ? stringB : stringA;
    SCFretBarre barre;
    barre.barreFret = fret;
    barre.barreStrings = uint16_t(uint32_t(low) * 256u + (high & 0xFFu));
    const int32_t index = barres.Add(barre);
    if (index >= 0)
        rec.numFretBarres = uint16_t(barres.GetCount());
    return index;
}

int32_t Fretboard::FindCell(uint16_t string, uint16_t fret, bool create)
{
    for (int32_t i = 0; i < cells.GetCount(); ++i) {
        const SCFretCell& cell = cells.GetItems()[i];
        // The row is masked as AddCell masks it, so a cell is found again under the value it was
        // added with.
        if (cell.String() == string && cell.Row() == (fret & kFretCellRowMask))
            return i;
    }
    return create ? AddCell(string, fret, 0, 0) : -1;
}

void Fretboard::PurgeEmptyCells()
{
    // Runs from the back because a removal shifts the later cells down, which would make a forward
    // loop skip one.
    for (int32_t i = cells.GetCount() - 1; i >= 0; --i)
        if (cells.GetItems()[i].cellFingItems == 0)
            cells.RemoveAt(i);
    rec.numFretCells = uint16_t(cells.GetCount());
}

void Fretboard::Clear()
{
    // Unlike SetDefaults, this keeps the number of rows, the first fret and the other flags.
    cells.SetCount(0);
    barres.SetCount(0);
    rec.numFretCells = 0;
    rec.numFretBarres = 0;
    SetEdited(false);
}

void Fretboard::SetEdited(bool on)
{
    rec.fretFlags = on ? uint16_t(rec.fretFlags | kFretboardEdited) : uint16_t(rec.fretFlags & ~kFretboardEdited);
}

void Fretboard::SetNotAtNut(bool on)
{
    rec.fretFlags = on ? uint16_t(rec.fretFlags | kFretboardNotAtNut) : uint16_t(rec.fretFlags & ~kFretboardNotAtNut);
}

bool FretboardDiagramExists(int16_t cmp1, int16_t cmp2)
{
    // Save writes the header before anything else, so incidence 0 stands for the whole diagram.
    return DetailRecordExists(kFretboardTag, uint16_t(cmp1), uint16_t(cmp2), 0);
}

bool DeleteFretboardDiagram(int16_t cmp1, int16_t cmp2)
{
    return DeleteDetailRecords(kFretboardTag, uint16_t(cmp1), uint16_t(cmp2), 0, kIncidentAfterLast);
}
