// "Ochish Birinchi rasmni", "Ochish Ikkinchi rasmni" and "Ochish stereo
// juftlikni": picture files into one or both of the two slots.
#include <chrono>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "app/ComposerDlg.h"
#include "app/PictureDialogs.h"
#include "compose/JobMemory.h"
#include "files/FileBytes.h"
#include "files/LoadPicture.h"
#include "files/PairOrder.h"
#include "files/StereoFile.h"
#include "res/ResourceIds.h"
#include "res/WindowTexts.h"

namespace app {
namespace {

constexpr draw::COLORREF kWhite = 0xFFFFFF;  // shows through transparent parts

struct PictureSlot {
  int& loaded;
  CPixelBitmap& original;
  CPixelBitmap& preview;
  CPixelBitmap& layer;
  int& paneDirty;
  int& rescale;
  int paneId;
};

PictureSlot SlotOf(CComposerDlg& dlg, int slot) {
  if (slot == 1) {
    return PictureSlot{dlg.m_firstLoaded,     dlg.m_firstOriginal, dlg.m_firstPreview, dlg.m_firstLayer,
                       dlg.m_firstPaneDirty,  dlg.m_firstRescale,  res::IDC_FIRST_PANE};
  }
  return PictureSlot{dlg.m_secondLoaded,    dlg.m_secondOriginal, dlg.m_secondPreview, dlg.m_secondLayer,
                     dlg.m_secondPaneDirty, dlg.m_secondRescale,  res::IDC_SECOND_PANE};
}

// A picture with the copies a slot keeps of it, all made before anything of
// a slot is touched: running out of memory on the way changes nothing.
struct PreparedPicture {
  CPixelBitmap loaded{kWhite};
  CPixelBitmap preview{kWhite};
  CPixelBitmap layer{kWhite};
};

bool Prepare(draw::OwnedBitmap picture, PreparedPicture& prepared) {
  if (!picture) return false;
  prepared.loaded.Attach(picture.release());
  return prepared.preview.CopyFrom(&prepared.loaded) && prepared.layer.CopyFrom(&prepared.loaded);
}

// What installing a picture does to the state record, the same for every
// way a picture arrives.
void Install(CComposerDlg& dlg, const PictureSlot& slot, PreparedPicture& picture) {
  slot.loaded = 1;
  slot.original.DeleteObject();
  slot.original.Attach(picture.loaded.Detach());
  slot.preview.DeleteObject();
  slot.preview.Attach(picture.preview.Detach());
  slot.layer.DeleteObject();
  slot.layer.Attach(picture.layer.Detach());
  slot.paneDirty = 1;
  dlg.InvalidatePane(slot.paneId);
  if (dlg.m_created == 1) {
    dlg.InvalidatePane(res::IDC_COMPOSITE_PANE);
    dlg.m_created = 0;
  }
  slot.rescale = 1;
  // Steps taken on the pictures before, and what was measured on them, make
  // no sense on this one.
  dlg.m_measured.reset();
  dlg.StartAlignmentHistory();
}

// Both pictures into their slots, the first then the second, as two opens
// one after the other would; nothing at all unless both can go in.
bool InstallBoth(CComposerDlg& dlg, draw::OwnedBitmap first, draw::OwnedBitmap second) {
  try {
    PreparedPicture preparedFirst;
    PreparedPicture preparedSecond;
    if (!Prepare(std::move(first), preparedFirst) || !Prepare(std::move(second), preparedSecond)) return false;
    Install(dlg, SlotOf(dlg, 1), preparedFirst);
    Install(dlg, SlotOf(dlg, 2), preparedSecond);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

std::int64_t PixelsOf(const std::optional<files::PictureSize>& size) { return size ? size->Pixels() : 0; }

// Whether the machine has the memory a job on pictures of these sizes
// needs (also when it does not say). A pair that would meet the
// out-of-memory killer is refused before decoding, as an unreadable file is.
bool MemoryFor(std::int64_t firstPixels, std::int64_t secondPixels) {
  return compose::CheckJobMemory(firstPixels, secondPixels).fits;
}

// The pixels of the picture the other slot holds: the pair it will make.
std::int64_t OtherSlotPixels(CComposerDlg& dlg, int slot) {
  const draw::Bitmap* other = (slot == 1 ? dlg.m_secondOriginal : dlg.m_firstOriginal).m_hObject;
  return other != nullptr ? std::int64_t{other->Width()} * other->Height() : 0;
}

bool StereoMemoryFor(const std::string& path) {
  files::FileBytes bytes;
  if (!bytes.Map(path)) return true;  // the load says what is wrong
  const std::optional<files::StereoViewSizes> views = files::DeclaredStereoViews(bytes.Span(), path);
  return !views || MemoryFor(views->first.Pixels(), views->second.Pixels());
}

files::StereoLoad LoadStereo(const std::string& path, std::int64_t maxPixels) {
  try {
    if (!StereoMemoryFor(path)) return {};
    return files::LoadStereoFile(path, kWhite, maxPixels);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

// Asks for a file and installs its picture, with the open commands' own
// readers; a cancelled dialog changes nothing.
void OpenInto(CComposerDlg& dlg, WindowServices& services, int slot) {
  std::string path;
  if (!services.RunFileDialog(OpenPictureRequest(dlg.LastFolder()), path)) return;
  dlg.OpenPictureFile(slot, path, files::ReaderScope::kOpenCommands);
}

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? std::string() : absolute.lexically_normal().string();
}

}  // namespace

void CComposerDlg::NoteSlotFiles(const std::string& first, const std::string& second) {
  try {
    slotFiles_[0] = AbsolutePath(first);
    slotFiles_[1] = AbsolutePath(second);
    if (!slotFiles_[0].empty() && !slotFiles_[1].empty()) recentPairs_.Add({slotFiles_[0], slotFiles_[1]});
  } catch (const std::bad_alloc&) {
    // An unlisted pair costs the user a file dialog, never the open.
  }
}

void CComposerDlg::NoteStereoFile(const std::string& path) {
  try {
    slotFiles_[0].clear();
    slotFiles_[1].clear();
    const std::string absolute = AbsolutePath(path);
    if (!absolute.empty()) recentPairs_.Add({absolute});
  } catch (const std::bad_alloc&) {
  }
}

bool CComposerDlg::OpenRecentPair(const RecentPair& pair) {
  for (const std::string& path : pair) {
    std::error_code error;
    if (std::filesystem::exists(path, error)) continue;
    recentPairs_.Remove(pair);
    services_.ShowNotice(res::Text(res::TextId::kRecentPairs),
                         std::string(res::Text(res::TextId::kRecentFileGone)) + path);
    return false;
  }
  if (pair.size() == 1) return OpenStereoFile(pair.front());
  if (pair.size() != 2) return false;
  // In the slots they came from, not in name order.
  files::LoadResult first;
  files::LoadResult second;
  try {
    first = files::LoadPicture(pair[0], kWhite);
    if (!first.ok()) return false;
    second = files::LoadPicture(pair[1], kWhite);
    if (!second.ok()) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!InstallBoth(*this, std::move(first.picture), std::move(second.picture))) return false;
  NoteFolderOf(pair[1]);
  NoteSlotFiles(pair[0], pair[1]);
  return true;
}

bool CComposerDlg::InstallPicture(int slot, draw::OwnedBitmap picture) {
  try {
    PreparedPicture prepared;
    if (!Prepare(std::move(picture), prepared)) return false;
    Install(*this, SlotOf(*this, slot), prepared);
    slotFiles_[slot == 1 ? 0 : 1].clear();
    return true;
  } catch (const std::bad_alloc&) {
    // The open fails like any other: the composer stays as it was.
    return false;
  }
}

bool CComposerDlg::OpenPictureFile(int slot, const std::string& path, files::ReaderScope scope) {
  if (!MemoryFor(PixelsOf(files::DeclaredSizeOfFile(path)), OtherSlotPixels(*this, slot))) return false;
  // Decoded on another thread, so that a long load can show that it works.
  files::LoadResult file = files::LoadPicture(
      path, kWhite, [this](std::chrono::milliseconds elapsed) { services_.LoadInProgress(elapsed); },
      files::kTickInterval, scope, maxPicturePixels_);
  services_.LoadEnded();
  if (!file.ok() || !InstallPicture(slot, std::move(file.picture))) return false;
  if (slot == 1) firstSource_ = path;
  NoteFolderOf(path);
  NoteSlotFiles(slot == 1 ? path : slotFiles_[0], slot == 2 ? path : slotFiles_[1]);
  return true;
}

bool CComposerDlg::OpenStereoFile(const std::string& path, files::StereoRefusal* why) {
  files::StereoLoad load = LoadStereo(path, maxPicturePixels_);
  if (why != nullptr) *why = load.refusal;
  // A file that turns out to hold one picture gives no pair.
  if (load.status != files::StereoStatus::kPair) return false;
  if (!InstallBoth(*this, std::move(load.pair.first), std::move(load.pair.second))) return false;
  firstSource_ = path;
  NoteFolderOf(path);
  NoteStereoFile(path);
  return true;
}

bool CComposerDlg::OpenPaths(const std::vector<std::string>& paths) {
  if (paths.size() == 1) return OpenStereoFile(paths.front());
  if (paths.size() != 2) return false;
  const std::array<std::string, 2> ordered = files::OrderPicturePair(paths[0], paths[1]);
  files::LoadResult first;
  files::LoadResult second;
  try {
    if (!MemoryFor(PixelsOf(files::DeclaredSizeOfFile(ordered[0])), PixelsOf(files::DeclaredSizeOfFile(ordered[1])))) {
      return false;
    }
    first = files::LoadPicture(ordered[0], kWhite, files::ReaderScope::kEveryReader, maxPicturePixels_);
    if (!first.ok()) return false;
    second = files::LoadPicture(ordered[1], kWhite, files::ReaderScope::kEveryReader, maxPicturePixels_);
    if (!second.ok()) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!InstallBoth(*this, std::move(first.picture), std::move(second.picture))) return false;
  firstSource_ = ordered[0];
  NoteFolderOf(ordered[1]);
  NoteSlotFiles(ordered[0], ordered[1]);
  return true;
}

bool CComposerDlg::DropPaths(const std::vector<std::string>& paths, int slot) {
  if (paths.size() != 1 || (slot != 1 && slot != 2)) {
    files::StereoRefusal why = files::StereoRefusal::kNone;
    if (paths.size() == 1) {
      // A picture that is no stereo file, dropped beside the panes, changes
      // nothing and says nothing, as before; a stereo file says why it
      // gave no pair.
      const bool opened = OpenStereoFile(paths.front(), &why);
      if (!opened && why != files::StereoRefusal::kNotJpeg && why != files::StereoRefusal::kNoStereoContent) {
        ExplainNoPair(why);
      }
      return opened;
    }
    return OpenPaths(paths);
  }
  const std::string& path = paths.front();
  files::StereoLoad load = LoadStereo(path, maxPicturePixels_);
  switch (load.status) {
    case files::StereoStatus::kPair:
      if (!InstallBoth(*this, std::move(load.pair.first), std::move(load.pair.second))) return false;
      firstSource_ = path;
      NoteStereoFile(path);
      break;
    case files::StereoStatus::kSinglePicture:
      // A stereo file without a pair is its first picture, as a JPEG is.
      if (!InstallPicture(slot, std::move(load.pair.first))) return false;
      break;
    case files::StereoStatus::kNotStereo:
      return OpenPictureFile(slot, path, files::ReaderScope::kEveryReader);
    case files::StereoStatus::kFailed:
      ExplainNoPair(load.refusal);
      return false;
  }
  NoteFolderOf(path);
  return true;
}

void CComposerDlg::OnOpenFirst() { OpenInto(*this, services_, 1); }

void CComposerDlg::OnOpenSecond() { OpenInto(*this, services_, 2); }

void CComposerDlg::OnOpenStereoPair() {
  std::vector<std::string> paths;
  if (!services_.RunFilesDialog(OpenStereoPairRequest(LastFolder()), paths)) return;
  // Three files, or files that give no pair, fail as an open does: the
  // composer stays as it was. One file that gives no pair says why.
  if (paths.size() == 1) {
    files::StereoRefusal why = files::StereoRefusal::kNone;
    if (!OpenStereoFile(paths.front(), &why)) ExplainNoPair(why);
    return;
  }
  OpenPaths(paths);
}

}  // namespace app
