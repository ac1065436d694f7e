// The preferences file (".cxr"): a 16-bit length L and L scrambled bytes holding version 202, the redirect
// byte, the panel records from 12 down to 0 and the password record. Loading finds the file (the current
// folder first, then the per-user folder), refuses a damaged one silently and fills the record; saving
// writes the whole file anew and reports a failure with a blocking alert, never as success.
#pragma once
#include <cstdint>

#include "app/preferences_record.h"

struct ByteStream;
struct FileObject;
struct FileSpec;
struct FileKind;

constexpr uint16_t PrefsFileVersion = 202;
constexpr uint16_t PrefsSaveFailedText = 3000;  // "The preferences file could not be saved."
constexpr uint16_t PrefsSaveFailedButton = 3001;  // "Ok"

// Start-up: the preferences kind, then PrefsLoad; the file record of the file read is kept for saving.
void PrefsInit();
// Finds and reads the file and fills the record panel by panel (factory defaults without a file), each panel's
// effects (PrefsApplyPanel) following its read. Returns
// the file record of the last file that could be opened (the caller's), or null.
FileSpec* PrefsLoad();
const FileSpec* PrefsFileSpec();  // the file kept by PrefsInit, or null
const FileKind* PrefsFileKind();

// A new stream of the record: with the header (version and redirect byte) as the file holds it, or without
// (the copy the Preferences window restores from).
ByteStream* PrefsSerialize(bool withHeader);
// The plain content of a preferences file positioned behind its version, or null when the file is short,
// its block is damaged, its version is not 202 or a panel record is cut short.
ByteStream* PrefsFileRead(FileObject* file);
// Writes L and the L bytes of a scrambled block at the file position; false when L does not fit 16 bits or a
// write fails.
bool PrefsFileWrite(FileObject* file, ByteStream* scrambled);
// Creates the file when missing, writes the record scrambled, cuts the file behind it. On failure a blocking
// alert says so (text PrefsSaveFailedText, button PrefsSaveFailedButton) and false is returned; the record is
// not changed.
bool PrefsSaveTo(const FileSpec* desc);
