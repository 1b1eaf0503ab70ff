#pragma once
#include <memory>
#include <string>

#include "draw/Bitmap.h"
#include "draw/Color.h"
#include "draw/DibHeader.h"
#include "imaging/Pixel32.h"
#include "imaging/Warp.h"
#include "imaging/WorkingArrays.h"

namespace imaging {

using draw::HBITMAP;

class CPixelFilter;
class FilterList;

// Every picture the program holds: a bitmap that owns its handle, carries a
// fill colour and is rewritten through pixel filters. Its filter runs pass
// through the working arrays it was given, which the owner's other pictures
// share; a picture given none makes its own when it first needs them.
class CPixelBitmap : public draw::BitmapObject {
 public:
  explicit CPixelBitmap(COLORREF fillColor, std::shared_ptr<WorkingArrays> arrays = nullptr);
  ~CPixelBitmap() override;

  // Replaces the picture by a copy of the source (same size, its pixels as
  // 32-bit colour). FALSE, picture kept, for a null or indescribable source
  // or when the copy cannot be made.
  bool CopyFrom(HBITMAP source);
  bool CopyFrom(const CPixelBitmap* source);

  // Describes the bitmap (this object's own when null) as a 32-bit top-down
  // array; returns its height, 0 on failure with the header untouched.
  int MakeDibHeader(draw::BITMAPINFOHEADER& header, HBITMAP bitmap = nullptr) const;

  // The arrays this picture's filter runs pass through (made on first use
  // when none were given; throws std::bad_alloc when they cannot be).
  WorkingArrays& workingArrays();

  // Copies the own picture into the source array, growing it when needed.
  void ReadPixels();
  // Grows the source array as ReadPixels does, without the copy; FALSE when
  // the own picture cannot be described (nothing changed).
  bool ReserveSourceForPicture();

  // The filter chain: runs the filters in order and replaces the picture by
  // the last one's output. FALSE, picture unchanged, on any failure.
  bool ApplyFilters(const FilterList& filters);
  bool ApplyFilter(CPixelFilter* filter);

  // The corners a turn adds take the fill colour given (not m_fillColor,
  // which prepares the working arrays).
  bool Rotate(double angle, bool weighted, COLORREF fill = draw::kDialogFaceColor);
  // Turn, zoom and keystone in one pass; a pure turn is Rotate's.
  bool ApplyWarp(const Warp& warp, bool weighted, COLORREF fill = draw::kDialogFaceColor);
  bool Gray();
  bool Scale(double factor);
  bool Channel(bool keepCyan);

  const COLORREF m_fillColor;

 private:
  std::shared_ptr<WorkingArrays> arrays_;
};

// Sets width*height pixels of the buffer to the colour (white and black as
// plain byte fills, so white pixels get a fourth byte of 255). FALSE only for
// a null buffer; nothing is written for a side of 0 or less.
bool FillPixels(Pixel32* buffer, int width, int height, COLORREF color);

}  // namespace imaging
