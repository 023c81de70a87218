// The reader's own GIF decoder: the first image of a GIF file from the
// archive, decoded by variable-width LZW into one palette index per pixel.
// The hit map is read in this form; document pictures are converted to
// RGB555 from it by LoadGIFPicture.
#pragma once

#include <cstdint>

// width x height palette indices in the order the code stream delivers them
// (an interlaced file keeps its stream order). pixels is an AllocOrDie block
// owned by the caller.
struct GifImage {
  int32_t width;
  int32_t height;
  uint8_t* pixels;
};

// Decodes the archive entry name into *image. When palette is not null it
// receives 256 entries of R, G, B (768 bytes): the image's colours, the rest
// 0, 0, 0. Every failure is fatal ("ERROR LOADING GIF !" for a file that is
// not a GIF or whose data is damaged); on return the image is complete.
void LoadGIF(const char* name, GifImage* image, uint8_t* palette);

// Where the parts of a GIF file lie, as LoadGIF finds them before it
// decodes: the screen descriptor's colour table, the first image's
// descriptor and table (extension blocks before it skipped), and the start
// of its code stream. Offsets are from the start of the file; a table that
// is not there has 0 bytes.
struct GifFileLayout {
  int32_t width;  // of the first image
  int32_t height;
  int32_t globalTable;
  int32_t globalTableBytes;
  int32_t localTable;
  int32_t localTableBytes;
  int32_t minCodeSize;  // 2 to 9
  int32_t dataPos;      // the first sub-block of the image data
};

// Reads the layout of length bytes of a GIF file; false when LoadGIF would
// refuse the file before decoding it (not a GIF, cut short before its code
// stream, a code size outside 2 to 9, more than kPictureMaxPixels pixels).
bool Gif_ReadLayout(const uint8_t* file, int32_t length, GifFileLayout* out);

// Reads LZW codes least significant bit first out of the image data's
// sub-blocks (a length byte, then that many bytes; length 0 ends the data).
struct GifBitReader {
  const uint8_t* data;   // the file image
  int32_t size;          // its length in bytes
  int32_t pos;           // file position of the next sub-block's length byte
  const uint8_t* block;  // the next unread byte of the current sub-block
  int32_t blockLeft;     // bytes of the current sub-block not yet taken
  uint32_t current;      // the byte whose bits are being taken
  int32_t bitsLeft;      // bits of current not yet consumed, 0 to 8
  int32_t codeWidth;     // bits per code, 2 to 12
};

// Starts a reader on the sub-block at pos, with no bits and bytes left.
void GifBitReader_Init(GifBitReader* reader, const uint8_t* data, int32_t size, int32_t pos,
                       int32_t codeWidth);

// The next code of codeWidth bits, or -1 once the data has run out (the
// terminating sub-block or the end of the file image came first). Never
// reads outside data[0, size).
int32_t Gif_ReadCode(GifBitReader* reader);
