// The byte streams a document carries beside its records: per document, a
// 16-bit id mapped to a file object naming the file that holds the stream
// (a temporary file). The store only names the files; they stay on disk
// when an entry is replaced or removed. Nothing writes the store into a
// document file. UI thread only.
#pragma once

#include <cstdint>

class VELMARFILE;

// False when the current document is below 1 or beyond the document table,
// or has no stream under the id; otherwise the stored file object is copied out.
bool GetDocumentStream(uint16_t id, VELMARFILE* file);
// Stores a copy of the file object under the id in the current document,
// replacing an earlier one; nothing when there is no such document.
void PutDocumentStream(uint16_t id, const VELMARFILE& file);
// False when the id had no entry.
bool RemoveDocumentStream(uint16_t id);
// Forgets every stream of a document (its row is freed).
void ClearDocumentStreams(int16_t document);
// Forgets the streams of every document (the table starts afresh).
void ClearAllDocumentStreams();
