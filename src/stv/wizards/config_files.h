// The program's configuration files: small INI-form texts that users may
// edit (page sizes, answer lists, instrument lists …), each found in a
// program folder by name. A missing user-level file is filled in from the
// shared copy when its handle is made (see OpenFileWithOptions).
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"
#include "velmar/util/zalib/char_string.h"
#include "zalib/za_file.h"

class DirectoryContentsList;
class VELMARFILE;
namespace zaLib {
class IniStore;
}

class ConfigFile : public zaLib::zaFile {
public:
    // A handle on the folder's path + "\" + name; a missing user-level file
    // is copied from the shared folder first, and with `create` a file that
    // is still missing is made empty. Never fails: test with VerifyConfigFile.
    ConfigFile(const char* fileName, int32_t folderId, bool create);
    ~ConfigFile() override = default;

    // True when the path is an existing plain file. Otherwise false, after a
    // message (string `messageId` filled with the name and the folder's name
    // of string `folderNameStringId`) when `report` is set.
    bool VerifyConfigFile(bool report, int messageId, int folderNameStringId) const;

    const zaLib::CharString& GetFileName() const { return name; }

private:
    zaLib::CharString name;
};

// Appends the items of a comma-separated text: blanks at the start of an
// item are dropped, blanks after its first other character are kept; an
// empty text gives one empty item, two commas in a row an empty item.
void SplitCommaList(const char* text, STVLIST<zaLib::CharString>& list);

// A handle on the path of an engine file object; a handle on the empty path;
// the path of a handle.
void MakeFileHandleFromVelmarFile(zaLib::zaFile& out, const VELMARFILE& file);
void MakeEmptyFileHandle(zaLib::zaFile& out);
void GetFilePath(const zaLib::zaFile& file, zaLib::CharString& out);

// Makes sure of a user-level folder the first time a caller asks (`done`
// keeps that), with neither creation without a source nor a refresh.
void EnsureConfigFolderOnce(int32_t folderId, bool& done);

// The program's folder joined with the text of string 57529 (the exercise
// documents' folder).
void GetProgramFolderFilePath(zaLib::CharString& out);

// The document styles: the user-level style folder (10) made sure of once a
// run, then listed with sub-folders descended into, paths kept relative and
// empty folders pruned, only style files accepted.
void ListDocumentStyleFiles(DirectoryContentsList& list);
// The listing's filter: the file of `name` beside the pattern's folder (the
// pattern up to its first "*") is a binary document that is a style.
bool AcceptDocumentStyleFile(const char* pattern, const char* name);
// A binary document container that opens, whose header reads, that this
// program family created and that none other saved last. The file is
// closed again in every case.
bool IsDocumentStyleFile(VELMARFILE& file);

// The default-files folder (15) made sure of once a run, then the default
// document of string 2142 looked for in it; when it is missing, message
// 9612 names it and the folder, and the answer is false.
bool CheckDefaultFontFile();

// Reads the file into a settings store and hands it to the store hook; the
// program sets none, so nothing else happens.
using ConfigStoreHook = void (*)(const zaLib::IniStore& store);
void SetConfigStoreHook(ConfigStoreHook hook);
void LoadConfigStoreFromFile(const VELMARFILE& file);

// The document number the wizards keep between their runs; 0 until set.
int16_t GetWizardPreviousDocument();
void SetWizardPreviousDocument(int16_t document);
