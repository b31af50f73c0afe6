// zaLib::PrefStore: typed settings (integer, float, boolean, text, binary)
// in one section of an INI file or of the registry, the place chosen by a
// numeric kind:
//   0        the shared data folder \ Tessitron \ Tutorix Studio \ UserPrefs.ini
//   1        the registry, HKEY_LOCAL_MACHINE \ name (loaded into memory,
//            written back when the store goes)
//   2        ... \ Tutorix Studio \ RootPrefs.ini, marked hidden
//   3 - 15   ... \ Tutorix Studio \ RootPrefs.ini
//   16       ... \ Tessitron \ Tutorix 2010 \ Components \ Assessment
//            \ IRCAMLib.dat, resolved once per process
//   17 up    only a file registered for the kind (RegisterFile)
// For files the section is the name; folders on the way are made. Without a
// place every getter answers its default and every setter does nothing.
// Binary values are kept as two upper-case hexadecimal digits per byte.
#pragma once

#include <cstdint>
#include <memory>

#include "velmar/util/zalib/char_string.h"

class PtrArray;

namespace zaLib {

class IniStore;

constexpr int32_t kPrefKindUser = 0;
constexpr int32_t kPrefKindRegistry = 1;
constexpr int32_t kPrefKindRootHidden = 2;
constexpr int32_t kPrefKindCalibration = 16;

constexpr int32_t kPrefRead = 1;
constexpr int32_t kPrefWrite = 2;

class PrefStore {
public:
    PrefStore(int32_t kind, const CharString& name, int32_t access);
    // Writes a changed registry section back to its key, saves a changed
    // file, then lets the settings go.
    ~PrefStore();

    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    int32_t GetInt(const CharString& key, int32_t def) const;
    float GetFloat(const CharString& key, float def) const;
    bool GetBool(const CharString& key, bool def) const;
    void GetString(CharString& out, const CharString& key, const CharString& def) const;

    void SetInt(const CharString& key, int32_t value);
    void SetFloat(const CharString& key, float value);
    void SetBool(const CharString& key, bool value);
    void SetString(const CharString& key, const CharString& value);

    // False also for the value "~+#&*-", the marker of a missing key.
    bool HasKey(const CharString& key) const;
    // Decodes the key's text into the buffer and sets `size` to the bytes
    // decoded, answering them; 0 with the buffer untouched when the text
    // holds more than `size` bytes, has an odd length or a character that is
    // not a hexadecimal digit.
    int32_t GetBinary(const CharString& key, void* buffer, int32_t& size) const;
    // Answers the length stored, 0 when the store cannot be written.
    int32_t SetBinary(const CharString& key, const void* data, int32_t length);
    bool RemoveKey(const CharString& key);
    // Every section of the name, with its keys.
    bool ClearSection();
    // Empties the list, then appends every key of the section; the count.
    int32_t GetKeyNames(PtrArray& list) const;

    bool HasStore() const { return store != nullptr; }
    bool IsModified() const { return modified; }

private:
    bool CanRead() const { return store != nullptr && (access & kPrefRead) != 0; }
    bool CanWrite() const { return store != nullptr && (access & kPrefWrite) != 0; }
    void LoadRegistry();
    void WriteRegistry();

    CharString name;
    int32_t kind = 0;
    int32_t access = 0;
    std::unique_ptr<IniStore> store;
    bool modified = false;
};

}  // namespace zaLib
