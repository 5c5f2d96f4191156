// The update-information document: recognising it and taking the newest version text out of it,
// and storing what was found. The document comes from the network and is not trusted: only a
// printable text of at most VERSION_FIELD_SIZE - 1 characters can come out of it.
#pragma once

#include <cstddef>
#include <cstdint>

// latestVersion's field, terminator included.
constexpr size_t VERSION_FIELD_SIZE = 32;
// Only this many characters of the signature are compared.
constexpr size_t SIGNATURE_LENGTH = 16;
constexpr size_t SECTION_MARKER_SIZE = 256;

// Finds key in text and copies the value after it (leading blanks and tabs skipped, up to the
// first CR, else the first LF, else the end of text, whose terminator counts towards the length)
// into out, without trailing blanks and tabs. out is zeroed first; returns false, out all zero,
// when the key is missing or the value needs outSize bytes or more.
bool FindField(const char* text, const char* key, char* out, size_t outSize);

// Checks a completed download of infoUrl (address byte for byte, signature, the program's section)
// and fills version (VERSION_FIELD_SIZE bytes) with its version text: all zero when the version
// line is missing, too long or not printable. Returns false when the document is not accepted.
// data ends with a 0 byte.
bool AcceptUpdateDocument(const char* address, const char* data, const char* infoUrl,
                          char* version);

// Writes latestVersion (all VERSION_FIELD_SIZE bytes) and updateChecked = 1 under the settings key.
void StoreUpdateResult(char* version);

// Whether a document was accepted before (updateChecked present under the settings key).
bool UpdateAlreadyChecked();
