/*
 * Loads and saves the shared list of preference sets, stores a set inside a document, imports sets
 * from elsewhere and picks the set for a run. These paths meet in the list that PrefSets returns.
 * For a run, SelectRunPrefSet reads the file, lets the document's attached set become current,
 * then copies the current set into RunSet and its modes into the shared state. Sets read from a
 * file or a document go through UpgradePrefSet. An import changes the list in memory and leaves
 * saving to a separate WritePrefSetFile call.
 */
#include "kinetica/settings/kn_file.h"

#include <cstring>

#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/toolkit/file_access.h"
#include "win32/commdlg.h"
#include "win32/winbase.h"

namespace kinetica {

namespace {

constexpr int16_t kDataFolderKind = 15;
constexpr const char* kFolderName = "Kinetica";
constexpr const char* kFileName = "Kinetica:KN.dat";
constexpr const char* kTempFileName = "Kinetica:KN.dat.new";
constexpr uint32_t kAttachedSetTag = Tag4('O', 3, 'k', 'n');
constexpr int16_t kAttachedSetKey = 2;
constexpr int32_t kBlobRecordSize = 12;
// The chain never grows past the incis a 16-bit key can name.
constexpr int32_t kMaxBlobRecords = 0x7FFF;
constexpr int32_t kListString = 200;
constexpr int32_t kEditString = 203;
constexpr int32_t kAttachEditItem = 5;
constexpr int32_t kDetachEditItem = 6;
constexpr int32_t kImportTitleItem = 40;
constexpr int32_t kCorruptItem = 42;
constexpr int32_t kNoSetItem = 43;
constexpr int32_t kImportedSuffixItem = 44;
constexpr int16_t kAlertStop = 0x40;
constexpr int16_t kAlertExclamation = 0x30;

// Falls back to built-in English text, so that a title or an alert is not blank when the string
// table lacks the item.
KnString ItemOr(int32_t id, int32_t item, const char* fallback)
{
    KnString text = StringItem(id, item);
    return text.IsEmpty() ? KnString(fallback) : text;
}

// The file names here use ":" between folders, while the Win32 calls need "\": "Kinetica:KN.dat"
// becomes "Kinetica\KN.dat" under the base.
KnString JoinPath(const KnString& base, const char* relative)
{
    KnString path(base);
    path.Append("\\");
    KnString rest(relative);
    rest.ColonsToBackslashes();
    path.Append(rest);
    return path;
}

// The file's whole content; false when it cannot be opened or read whole.
bool ReadWholeFile(HANDLE handle, int32_t size, std::vector<uint8_t>* out)
{
    out->assign(size_t(size), 0);
    return ReadFileAt(handle, out->data(), size, 0) == size;
}

void Alert(HWND owner, int16_t style, const KnString& text)
{
    AlertMessage(owner, style, 0, text.CStr());
}

// Appends a copy of `set` with the import suffix unless an equal one is
// held; true when it was appended.
bool AppendImported(PrefSetList& list, PrefSet set)
{
    for (const PrefSet& held : list.sets) {
        if (SameTechniqueLists(held, set))
            return false;
    }
    // An imported set belongs to the list, not to the active document, so it must not carry the
    // attached mark.
    set.settings.setState &= ~kSetAttached;
    KnString name(set.name);
    name.Append(ItemOr(kListString, kImportedSuffixItem, " (imported)"));
    SetPrefSetName(set, name.CStr());
    list.Append(set);
    return true;
}

}  // namespace

KnString PrefDataFolder()
{
    char buffer[260] = {};
    GetStavioPath(kDataFolderKind, buffer);
    buffer[sizeof buffer - 1] = '\0';
    return KnString(buffer);
}

bool ReadPrefSetFile()
{
    PrefSetList& list = PrefSets();
    const uint32_t hostVersion = State().hostVersion;
    const KnString base = PrefDataFolder();
    bool writeDefaults = false;
    bool read = false;
    // Without a data folder the sets stay in memory: no file is made at the
    // top of the file system.
    if (!base.IsEmpty() && EnsureFolder(base.CStr(), kFolderName, 0)) {
        HANDLE handle = INVALID_HANDLE_VALUE;
        const int32_t size = OpenRelativeFile(&handle, base.CStr(), kFileName, kOpenCreate | kOpenUnused);
        if (size > 0) {
            std::vector<uint8_t> bytes;
            read = ReadWholeFile(handle, size, &bytes) && UnpackPrefSetList(list, bytes.data(), bytes.size()) &&
                   list.Count() > 0;
        } else if (size == 0) {
            // Defaults go to disk just for an empty file. A file that fails to open or unpack is
            // left as it is, so its contents are not lost to the defaults.
            writeDefaults = true;
        }
        // Must come before WritePrefSetFile below, which opens the same file again and then
        // renames another over it.
        CloseFileHandle(handle);
    }
    if (!read)
        BuildDefaultPrefSetList(list, hostVersion);
    list.ClampCurrent();
    if (writeDefaults)
        WritePrefSetFile();
    bool upgraded = false;
    // The call stands left of the "||" so that it runs for each set; the other way round, the
    // first upgraded set would stop the rest from being upgraded.
    for (PrefSet& set : list.sets)
        upgraded = UpgradePrefSet(set) || upgraded;
    return upgraded;
}

bool WritePrefSetFile()
{
    PrefSetList& list = PrefSets();
    const KnString base = PrefDataFolder();
    if (base.IsEmpty() || !EnsureFolder(base.CStr(), kFolderName, 0))
        return false;
    HANDLE existing = INVALID_HANDLE_VALUE;
    // Opened without the create flag, just to see whether a file with content exists; the version
    // is stamped in that case alone.
    if (OpenRelativeFile(&existing, base.CStr(), kFileName, 0) > 0)
        list.StampHostVersion(State().hostVersion);
    CloseFileHandle(existing);

    const std::vector<uint8_t> bytes = PackPrefSetList(list);
    HANDLE handle = INVALID_HANDLE_VALUE;
    // A size of 0 is normal for a new file, so only a negative result counts as failure.
    if (OpenRelativeFile(&handle, base.CStr(), kTempFileName, kOpenCreate) < 0)
        return false;
    // Flushing before the rename makes sure the data has been handed to the disk before the new
    // file takes the old one's name.
    const bool written = WriteFileAt(handle, bytes.data(), int32_t(bytes.size()), 0) == int32_t(bytes.size()) &&
                         FlushFileBuffers(handle);
    CloseFileHandle(handle);
    const KnString temp = JoinPath(base, kTempFileName);
    if (!written || !MoveFileExA(temp.CStr(), JoinPath(base, kFileName).CStr(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temp.CStr());
        return false;
    }
    return true;
}

// Reads until the first missing inci, so a gap ends the chain. The result is a multiple of 12
// bytes: a 30-byte set comes back as 36, with the padding at its end.
std::vector<uint8_t> ReadDocumentBlob(uint32_t tag, int16_t key)
{
    std::vector<uint8_t> bytes;
    for (int32_t inci = 0; inci < kMaxBlobRecords; ++inci) {
        OtherKey k;
        k.cmper = key;
        k.incident = int16_t(inci);
        uint8_t record[kBlobRecordSize] = {};
        uint32_t size = sizeof record;
        if (!LoadRecord(tag, &k, record, &size))
            break;
        bytes.insert(bytes.end(), record, record + kBlobRecordSize);
    }
    return bytes;
}

bool WriteDocumentBlob(uint32_t tag, int16_t key, const std::vector<uint8_t>& bytes)
{
    // Rounds up: 30 bytes give 41 / 12 = 3 records, the last holding 6 bytes of data and 6 zeros.
    // The most a chain can hold is 32767 records, or 393204 bytes.
    const size_t records = (bytes.size() + kBlobRecordSize - 1) / kBlobRecordSize;
    if (records > size_t(kMaxBlobRecords))
        return false;
    for (size_t i = 0; i < records; ++i) {
        uint8_t record[kBlobRecordSize] = {};
        const size_t first = i * kBlobRecordSize;
        const size_t n = bytes.size() - first < size_t(kBlobRecordSize) ? bytes.size() - first : kBlobRecordSize;
        std::memcpy(record, bytes.data() + first, n);
        OtherKey k;
        k.cmper = key;
        k.incident = int16_t(i);
        if (!SaveRecord(tag, &k, record, kBlobRecordSize))
            return false;
    }
    return true;
}

void DeleteDocumentBlob(uint32_t tag, int16_t key)
{
    int32_t count = 0;
    for (; count < kMaxBlobRecords; ++count) {
        OtherKey k;
        k.cmper = key;
        k.incident = int16_t(count);
        uint32_t size = 0;
        // A null buffer with size 0 asks whether the record exists without fetching it.
        if (!LoadRecord(tag, &k, nullptr, &size))
            break;
    }
    // Going from the last inci down to 0 keeps the numbers still to be deleted valid, whatever a
    // deletion does to those above.
    for (int32_t inci = count - 1; inci >= 0; --inci) {
        OtherKey k;
        k.cmper = key;
        k.incident = int16_t(inci);
        DeleteEData(tag, &k);
    }
}

bool LoadAttachedPrefSet()
{
    const std::vector<uint8_t> bytes = ReadDocumentBlob(kAttachedSetTag, kAttachedSetKey);
    if (bytes.empty())
        return false;
    PrefSet set;
    // The list is not touched until the set has unpacked, so a bad record leaves the current
    // choice in force.
    if (UnpackPrefSet(set, bytes.data(), bytes.size()) == 0)
        return false;
    UpgradePrefSet(set);
    set.settings.setState |= kSetAttached;
    PrefSetList& list = PrefSets();
    // Must precede the append, or it would clear the new set's mark as well.
    list.ClearAttachedBits();
    list.Append(set);
    list.currentIndex = int16_t(list.Count() - 1);
    return true;
}

// Looks no further than the first record, so LoadAttachedPrefSet can still fail on a document that
// passes here.
bool DocumentHasAttachedPrefSet()
{
    OtherKey k;
    k.cmper = kAttachedSetKey;
    k.incident = 0;
    uint32_t size = 0;
    return LoadRecord(kAttachedSetTag, &k, nullptr, &size) != 0;
}

void AttachPrefSetToDocument(const PrefSet& set)
{
    BeginEdit(ItemOr(kEditString, kAttachEditItem, "KN: Attaching Pref Set").CStr());
    WriteDocumentBlob(kAttachedSetTag, kAttachedSetKey, PackPrefSet(set));
    EndEdit();
}

void DetachPrefSetFromDocument()
{
    BeginEdit(ItemOr(kEditString, kDetachEditItem, "KN: Detaching Pref Set").CStr());
    DeleteDocumentBlob(kAttachedSetTag, kAttachedSetKey);
    EndEdit();
}

bool ImportPrefSetsFromFile(const char* path)
{
    PrefSetList& list = PrefSets();
    const HWND owner = State().hostWindow;
    KnString name(path ? path : "");
    // Lower case makes "KN.DAT" count as a preference-set file; a path with another ending is
    // opened as a document.
    name.ToLower();
    if (name.EndsWith(KnString(".dat"))) {
        HANDLE handle = INVALID_HANDLE_VALUE;
        const int32_t size = OpenFileWithFlags(&handle, path, KnString(), 0);
        std::vector<uint8_t> bytes;
        // Unpacked into a list of its own, so a corrupt file cannot disturb the shared one.
        PrefSetList imported;
        const bool read = size > 0 && ReadWholeFile(handle, size, &bytes) &&
                          UnpackPrefSetList(imported, bytes.data(), bytes.size());
        CloseFileHandle(handle);
        if (!read) {
            Alert(owner, kAlertStop, ItemOr(kListString, kCorruptItem, "File is corrupt or bad format!"));
            return false;
        }
        for (PrefSet& set : imported.sets) {
            UpgradePrefSet(set);
            AppendImported(list, set);
        }
        // True even when the sets were held already and nothing was appended.
        return true;
    }
    const int16_t previous = GetCurrentVelmarDocument();
    const int16_t document = OpenDocument(path, 0, 0, 0, 0, 0);
    if (document == 0) {
        Alert(owner, kAlertStop, ItemOr(kListString, kCorruptItem, "File is corrupt or bad format!"));
        return false;
    }
    // ReadDocumentBlob reads from the current document, so the opened one is made current first.
    // Its set is copied out before the document is closed, and the previous document is current
    // again before an alert appears.
    SetCurrentVelmarDocument(document);
    const std::vector<uint8_t> bytes = ReadDocumentBlob(kAttachedSetTag, kAttachedSetKey);
    PrefSet set;
    const bool found = !bytes.empty() && UnpackPrefSet(set, bytes.data(), bytes.size()) != 0;
    CloseVelmarDocument(document);
    SetCurrentVelmarDocument(previous);
    if (!found) {
        Alert(owner, kAlertExclamation,
              ItemOr(kListString, kNoSetItem, "This file has no KN prefs attached. Nothing was imported."));
        return false;
    }
    UpgradePrefSet(set);
    AppendImported(list, set);
    return true;
}

bool ImportPrefSetDialog(HWND owner)
{
    // Pairs of description and patterns, separated by zero bytes; the literal's own terminator
    // supplies the second zero that ends the list.
    static const char kFilter[] = "KN prefs file ( KN.dat, AKN.dat ), Stavio files\0KN.dat; *.stv; *.stm; *.vtf\0";
    char path[MAX_PATH] = {};
    const KnString title = ItemOr(kListString, kImportTitleItem,
                                  "Choose a KN.dat file or a Stavio file to import the prefs from:");
    OPENFILENAMEA info{};
    info.lStructSize = sizeof info;
    info.hwndOwner = owner;
    info.lpstrFilter = kFilter;
    info.nFilterIndex = 1;
    info.lpstrFile = path;
    info.nMaxFile = sizeof path;
    info.lpstrTitle = title.CStr();
    info.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameA(&info))
        return false;
    ImportPrefSetsFromFile(path);
    // True once a file was chosen, whether or not the import succeeded; ImportPrefSetsFromFile has
    // already shown its own alert.
    return true;
}

void SelectRunPrefSet()
{
    ReadPrefSetFile();
    PrefSetList& list = PrefSets();
    // LoadAttachedPrefSet makes the attached set current, so Current is the right one in both
    // cases. With neither, RunSet keeps what it held, and the modes below are taken from that.
    if (LoadAttachedPrefSet() || list.Current())
        RunSet() = *list.Current();
    RunPreferences& prefs = State().preferences;
    prefs.tempoMode = RunSet().settings.tempoMode;
    prefs.continuousMode = RunSet().settings.continuousDataMode;
    prefs.listOptions = list.listOptions;
}

}  // namespace kinetica
