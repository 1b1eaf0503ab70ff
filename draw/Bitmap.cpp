/*
 * Bitmaps are handed out as raw pointers, and a mutex-guarded set of live handles lets every entry
 * point reject null, deleted or unknown ones. Pixels sit in a PixelStore that clones share through
 * shared_ptr. MutablePixels copies the store when it is shared and renews the version number. Each
 * creation path allocates the store, then the Bitmap, then registers it, and frees what it made
 * when a later step fails. BitmapObject owns one handle and deletes it through DeleteBitmap.
 */
#include "draw/Bitmap.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

namespace draw {

class PixelStore {
 public:
  // The store releases its block on destruction unless Disown has emptied it first.
  explicit PixelStore(PixelBlock block) : block_(block) {}
  ~PixelStore() { ReleasePixels(block_); }
  PixelStore(const PixelStore&) = delete;
  PixelStore& operator=(const PixelStore&) = delete;
  std::uint32_t* data() const { return block_.data; }
  // Gives the block back without releasing it.
  void Disown() { block_ = {}; }

 private:
  PixelBlock block_;
};

namespace {

// Bitmaps are made on more than one thread (the two views of a stereo file
// decode side by side), so the set of live handles is kept under a lock.
struct LiveSet {
  std::mutex lock;
  std::unordered_set<const Bitmap*> handles;
};

LiveSet& LiveBitmaps() {
  static LiveSet live;
  return live;
}

bool IsLive(const Bitmap* bitmap) {
  LiveSet& live = LiveBitmaps();
  const std::lock_guard<std::mutex> held(live.lock);
  return live.handles.count(bitmap) != 0;
}

// Adds the handle; FALSE when the set cannot grow.
bool AddLive(const Bitmap* bitmap) {
  LiveSet& live = LiveBitmaps();
  const std::lock_guard<std::mutex> held(live.lock);
  try {
    live.handles.insert(bitmap);
    return true;
  } catch (...) {
    return false;
  }
}

// Removes the handle; FALSE when it was not live.
bool RemoveLive(const Bitmap* bitmap) {
  LiveSet& live = LiveBitmaps();
  const std::lock_guard<std::mutex> held(live.lock);
  return live.handles.erase(bitmap) != 0;
}

std::shared_ptr<PixelStore> NewStore(std::size_t count, Fill fill) {
  PixelBlock block = AcquirePixels(count, fill);
  if (block.data == nullptr) return nullptr;
  try {
    // If make_shared throws, no store owns the block yet, so it is released here.
    return std::make_shared<PixelStore>(block);
  } catch (...) {
    ReleasePixels(block);
    return nullptr;
  }
}

// The counter starts at 0, so the first version handed out is 1. The atomic increment gives
// concurrent creators distinct numbers.
std::uint64_t NewVersion() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

HBITMAP Register(Bitmap* bitmap) {
  if (!AddLive(bitmap)) {
    // Deleting the unregistered Bitmap drops its reference to the store. For CreateBitmap that
    // frees the pixels; for a clone only the shared count falls.
    delete bitmap;
    return nullptr;
  }
  return bitmap;
}

}  // namespace

Bitmap::Bitmap(int width, int height, std::shared_ptr<PixelStore> store)
    : width_(width), height_(height), store_(std::move(store)), version_(NewVersion()) {}

Bitmap::~Bitmap() = default;

const std::uint32_t* Bitmap::Pixels() const { return store_->data(); }

std::uint32_t* Bitmap::MutablePixels() {
  // The version is renewed on every call because the caller may write through the returned
  // pointer.
  version_ = NewVersion();
  // Another clone shares the pixels, so this bitmap copies them first and writes do not show
  // through the clone. Undefined fill is enough because memcpy overwrites every pixel.
  if (store_.use_count() > 1) {
    std::shared_ptr<PixelStore> own = NewStore(PixelCount(), Fill::Undefined);
    if (!own) return nullptr;
    std::memcpy(own->data(), store_->data(), PixelCount() * 4);
    store_ = std::move(own);
  }
  return store_->data();
}

HBITMAP CreateBitmap(int width, int height, Fill fill) {
  if (width <= 0 || height <= 0) return nullptr;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // For example, 32768 × 16384 is exactly 2^29 and is accepted, while one more row is refused.
  if (count > kMaxBitmapPixels) return nullptr;
  std::shared_ptr<PixelStore> store = NewStore(count, fill);
  if (!store) return nullptr;
  Bitmap* bitmap = new (std::nothrow) Bitmap(width, height, std::move(store));
  if (bitmap == nullptr) return nullptr;
  return Register(bitmap);
}

HBITMAP CreateBitmapOver(int width, int height, PixelBlock block) {
  if (width <= 0 || height <= 0 || block.data == nullptr) return nullptr;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (count > kMaxBitmapPixels || block.capacity < count) return nullptr;
  std::shared_ptr<PixelStore> store;
  try {
    store = std::make_shared<PixelStore>(block);
  } catch (...) {
    return nullptr;
  }
  Bitmap* bitmap = new (std::nothrow) Bitmap(width, height, store);
  if (bitmap != nullptr) {
    if (AddLive(bitmap)) return bitmap;
    delete bitmap;
  }
  // The local store still holds a reference here, so Disown runs before the last one is dropped.
  // The block is therefore not released and stays the caller's.
  store->Disown();
  return nullptr;
}

HBITMAP CloneBitmap(HBITMAP source) {
  if (!IsBitmap(source)) return nullptr;
  // The clone takes the source's store directly (friend access) but gets a fresh version.
  Bitmap* bitmap = new (std::nothrow) Bitmap(source->Width(), source->Height(), source->store_);
  if (bitmap == nullptr) return nullptr;
  return Register(bitmap);
}

bool DeleteBitmap(HBITMAP bitmap) {
  // Removing from the live set first means a second delete of the same pointer returns false
  // instead of deleting twice.
  if (bitmap == nullptr || !RemoveLive(bitmap)) return false;
  delete bitmap;
  return true;
}

bool IsBitmap(HBITMAP bitmap) { return bitmap != nullptr && IsLive(bitmap); }

bool DescribeBitmap(HBITMAP bitmap, Size& size) {
  if (!IsBitmap(bitmap)) return false;
  size = Size{bitmap->Width(), bitmap->Height()};
  return true;
}

namespace {
bool RowRangeValid(HBITMAP bitmap, int firstRow, int rows, const void* buffer) {
  return IsBitmap(bitmap) && buffer != nullptr && firstRow >= 0 && rows > 0 &&
         firstRow < bitmap->Height();
}
}  // namespace

int ReadBitmapRows(HBITMAP bitmap, int firstRow, int rows, void* dst) {
  if (!RowRangeValid(bitmap, firstRow, rows, dst)) return 0;
  // The row count is clamped to the rows that remain. With height 100, firstRow 90 and rows 20, 10
  // rows are copied.
  const int n = rows < bitmap->Height() - firstRow ? rows : bitmap->Height() - firstRow;
  std::memcpy(dst, bitmap->Row(firstRow), static_cast<std::size_t>(n) * bitmap->Width() * 4);
  return n;
}

int WriteBitmapRows(HBITMAP bitmap, int firstRow, int rows, const void* src) {
  if (!RowRangeValid(bitmap, firstRow, rows, src)) return 0;
  const int n = rows < bitmap->Height() - firstRow ? rows : bitmap->Height() - firstRow;
  // This may copy shared pixels; if that copy cannot be allocated, nothing is written and 0 is
  // returned.
  std::uint32_t* pixels = bitmap->MutablePixels();
  if (pixels == nullptr) return 0;
  std::memcpy(pixels + static_cast<std::size_t>(firstRow) * bitmap->Width(), src,
              static_cast<std::size_t>(n) * bitmap->Width() * 4);
  return n;
}

std::size_t LiveBitmapCount() {
  LiveSet& live = LiveBitmaps();
  const std::lock_guard<std::mutex> held(live.lock);
  return live.handles.size();
}

BitmapObject::~BitmapObject() { DeleteObject(); }

bool BitmapObject::Attach(HBITMAP bitmap) {
  // An occupied object refuses a new handle rather than dropping the one it owns.
  if (bitmap == nullptr || m_hObject != nullptr) return false;
  m_hObject = bitmap;
  return true;
}

HBITMAP BitmapObject::Detach() {
  HBITMAP h = m_hObject;
  m_hObject = nullptr;
  return h;
}

bool BitmapObject::DeleteObject() {
  if (m_hObject == nullptr) return false;
  // Detaching first leaves m_hObject null after the delete, so a second call returns false.
  DeleteBitmap(Detach());
  return true;
}

}  // namespace draw
