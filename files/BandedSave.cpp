#include "files/BandedSave.h"

#include <cerrno>
#include <exception>
#include <new>
#include <system_error>
#include <thread>

#include "files/BandQueue.h"
#include "files/PictureBandWriter.h"
#include "files/PictureWriter.h"
#include "files/SaveName.h"

namespace files {
namespace {

// What the writer's side ended with, and the system's error number of its
// failed write (errno is the writing thread's own).
struct WriterEnd {
  EncodeStatus status = EncodeStatus::kOk;
  int systemError = 0;
};

// Writes the queued bands until the maker closes the queue, then finishes
// the file; stops the queue at its first failure.
WriterEnd WriteQueued(PictureBandWriter& writer, BandQueue& queue, std::size_t width) {
  WriterEnd end;
  errno = 0;
  try {
    BandQueue::Band band;
    while (end.status == EncodeStatus::kOk && queue.Take(band)) {
      end.status = writer.WriteRows(band.rows, width, band.count);
      queue.Release();
    }
    if (end.status == EncodeStatus::kOk && !queue.Stopped()) end.status = writer.Finish();
  } catch (const std::bad_alloc&) {
    end.status = EncodeStatus::kNoMemory;
  }
  end.systemError = errno;
  if (end.status != EncodeStatus::kOk) queue.Stop();
  return end;
}

// What ended the encoding: the writer's failure when it failed (the maker
// gives up then), else the maker's.
EncodeStatus Ended(const WriterEnd& end, bool makerDone, bool& made) {
  if (end.status != EncodeStatus::kOk) {
    errno = end.systemError;
    return end.status;
  }
  made = makerDone;
  return makerDone ? EncodeStatus::kOk : EncodeStatus::kWriteFailed;  // the file goes; the maker says why
}

// The encoding of one file, its writer on a thread of its own; the maker
// runs on the caller's.
EncodeStatus EncodeMade(PictureBandWriter& writer, draw::Size size, const BandMaker& make, bool& made,
                        std::exception_ptr& makerFailure) {
  const std::size_t width = static_cast<std::size_t>(size.width);
  BandQueue queue(width, kBandsHeld);
  WriterEnd end;
  const auto runMaker = [&](const BandPut& put) {
    try {
      return make(put);
    } catch (...) {
      makerFailure = std::current_exception();
      return false;
    }
  };
  std::thread writing;
  try {
    writing = std::thread([&] { end = WriteQueued(writer, queue, width); });
  } catch (const std::system_error&) {
    // No thread to be had: each band is written as it is made.
    const bool done = runMaker([&](const std::uint32_t* rows, std::size_t stride, int count) {
      end.status = writer.WriteRows(rows, stride, count);
      end.systemError = errno;
      return end.status == EncodeStatus::kOk;
    });
    if (done && end.status == EncodeStatus::kOk) {
      end.status = writer.Finish();
      end.systemError = errno;
    }
    return Ended(end, done, made);
  }
  const bool done = runMaker([&](const std::uint32_t* rows, std::size_t stride, int count) {
    return queue.Put(rows, stride, count);
  });
  if (done) {
    queue.Close();
  } else {
    queue.Stop();
  }
  writing.join();
  return Ended(end, done, made);
}

}  // namespace

BandedSaveResult SaveInBands(const std::string& path, draw::Size size, const PictureMetadata& metadata,
                             const BandMaker& make, const Ticker& tick, std::chrono::milliseconds interval) {
  if (const SaveError refused = CheckSaveName(path); refused != SaveError::kNone) return {{refused}};
  const PictureEncoder* encoder = ChooseEncoder(path);
  BandedSaveResult result;
  std::exception_ptr makerFailure;
  result.saved = RunTicking(
      [&] {
        try {
          return WriteAtomically(path, [&](int fd) {
            const std::unique_ptr<PictureBandWriter> writer = encoder->bands();
            const EncodeStatus begun = writer->Begin(size, metadata, fd);
            if (begun != EncodeStatus::kOk) return begun;
            return EncodeMade(*writer, size, make, result.made, makerFailure);
          });
        } catch (const std::bad_alloc&) {
          return SaveResult{SaveError::kNoMemory};
        }
      },
      tick, interval);
  if (makerFailure) std::rethrow_exception(makerFailure);
  return result;
}

}  // namespace files
