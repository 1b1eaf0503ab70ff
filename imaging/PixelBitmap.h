#pragma once
#include <string>

#include "draw/Bitmap.h"
#include "draw/Color.h"
#include "draw/DibHeader.h"
#include "imaging/Pixel32.h"

namespace imaging {

using draw::HBITMAP;

class CPixelFilter;
class FilterList;

// Every picture the program holds: a bitmap that owns its handle, carries a
// fill colour and is rewritten through pixel filters. All filter runs pass
// through the two process-wide working arrays below, which exist while any
// CPixelBitmap exists and only grow.
class CPixelBitmap : public draw::BitmapObject {
 public:
  explicit CPixelBitmap(COLORREF fillColor);
  ~CPixelBitmap() override;

  // Replaces the picture by a copy of the source (same size, its pixels as
  // 32-bit colour). FALSE, picture kept, for a null or indescribable source
  // or when the copy cannot be made.
  bool CopyFrom(HBITMAP source);
  bool CopyFrom(const CPixelBitmap* source);

  // Describes the bitmap (this object's own when null) as a 32-bit top-down
  // array; returns its height, 0 on failure with the header untouched.
  int MakeDibHeader(draw::BITMAPINFOHEADER& header, HBITMAP bitmap = nullptr) const;

  // Copies the own picture into s_sourcePixels, growing it when needed.
  void ReadPixels();
  // Grows s_sourcePixels as ReadPixels does, without the copy; FALSE when
  // the own picture cannot be described (nothing changed).
  bool ReserveSourceForPicture();

  // The filter chain: runs the filters in order and replaces the picture by
  // the last one's output. FALSE, picture unchanged, on any failure.
  bool ApplyFilters(const FilterList& filters);
  bool ApplyFilter(CPixelFilter* filter);

  // The corners a turn adds take the fill colour given (not m_fillColor,
  // which prepares the working arrays).
  bool Rotate(double angle, bool weighted, COLORREF fill = draw::kDialogFaceColor);
  bool Gray();
  bool Scale(double factor);
  bool Channel(bool keepCyan);

  const COLORREF m_fillColor;

  // The shared working arrays (class-wide state, shared by all objects).
  static Pixel32* s_sourcePixels;
  static int s_sourceCapacity;
  static Pixel32* s_destPixels;
  static int s_destCapacity;
  static int s_instanceCount;
};

// Sets width*height pixels of the buffer to the colour (white and black as
// plain byte fills, so white pixels get a fourth byte of 255). FALSE only for
// a null buffer; nothing is written for a side of 0 or less.
bool FillPixels(Pixel32* buffer, int width, int height, COLORREF color);

}  // namespace imaging
