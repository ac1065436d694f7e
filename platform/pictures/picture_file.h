// Picture files: metafiles (placeable or plain) read and placeable metafiles written, and Windows bitmap files
// read. Writing replaces the file only when everything was written: the picture goes to a new file beside the
// target, which takes the target's name at PictFileFinish; on any failure the old file stays as it was.
#pragma once
#include <cstdint>

#include "host/raster/dib.h"
#include "platform/files/file_object.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/rect16.h"

struct FileReplacement;
struct HostMetafile;
struct MetafilePort;

constexpr uint32_t BmpFileHeaderBytes = 14;

struct PictureFile {
  FileObject* file;
  uint16_t kind;  // FileKindMetafile or FileKindBitmap
  uint8_t writing;
  uint16_t colorCount;                    // bitmaps: entries of the colour table
  uint8_t fileHeader[BmpFileHeaderBytes];  // bitmaps, as read
  HostDibHeader* info;                    // bitmaps: the info header with its colour table after it
  HostMetafile* metafile;                 // metafiles read
  Rect16 bounds;
  HostDc* recording;    // writing
  MetafilePort* port;   // writing: the recording port, once drawing began
  uint8_t flag;       // handed to the recording port
  FileReplacement* replacement;  // writing: the new file beside the target
  uint32_t bitsOffset;           // bitmaps: where the rows start
  uint32_t bitsBytes;            // bitmaps: the bytes of the rows
};

// Kind 13 or 17 with its headers read and checked against the file's length; null for other kinds and for
// unreadable or damaged files (and bitmaps the host cannot draw: compressed ones, other depths).
PictureFile* PictFileOpen(const FileSpec* desc, const FileAccessMode* mode);
// A metafile to be written over {0, 0, height, width}; null for a kind other than 13 (checked before the disk
// is touched) or when the new file cannot be made. An existing file of the name is replaced at the finish.
PictureFile* PictFileCreate(const FileSpec* desc, const FileAccessMode* mode, int16_t width, int16_t height,
                            uint8_t flag);
// The recording port (width = bounds right, height = bounds bottom); null when not writing.
MetafilePort* PictFileBeginDrawing(PictureFile* file);
// Ends the recording, writes the placeable metafile, syncs it and puts it in the target's place; frees the
// record. False, with the old file kept and the new one removed, when any write, sync, close or rename failed.
bool PictFileFinish(PictureFile* file);
// For reading: frees the metafile or the bitmap header, closes the file, frees the record.
void PictFileClose(PictureFile* file);
// Draws the picture file into the current port. A metafile on a display of 8 bits goes through the screen
// palette when the current port is a bitmap port (the picture's own size), else it is played directly; a
// bitmap file's rows are stretched into the destination.
void PictFileDraw(PictureFile* file, Rect16 destination);
void PictFileDrawWmfViaDib(PictureFile* file, Rect16 destination);
void PictFileDrawWmfDirect(PictureFile* file, Rect16 destination);
void PictFileDrawBmp(PictureFile* file, Rect16 destination);

// A new desc (freed by PictFileSpecFree), or null for other kinds: a metafile's is of the screen's format and
// the size bounds right x bounds bottom; a bitmap's of its depth above 8 bits, else indexed with its colours.
BitmapSpec* PictFileGetSpec(const PictureFile* file);
BitmapSpec* PictFileWmfSpec(const PictureFile* file);
BitmapSpec* PictFileBmpSpec(const PictureFile* file);
void PictFileSpecFree(BitmapSpec* desc);
void PictFileGetRect(const PictureFile* file, Rect16* out);  // {0, 0, height, width} of the desc, else zeros

// Reads and checks a bitmap file's headers and colour table into the record.
bool PictFileReadBmpHeader(PictureFile* file);

// Picture files carry no embedded document data here.
uint32_t PictFileEmbedCapacity(PictureFile* file);
FileObject* PictFileEmbedOpen(PictureFile* file, uint32_t size);
const void* PictFileEmbeddedData(PictureFile* file, uint32_t* size);
