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
  if (pair.size() == 1) return OpenPaths({pair.front()});
  if (pair.size() != 2) return false;
  // In the slots they came from, not in name order.
  return OpenPairInSlots(pair[0], pair[1]);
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

bool CComposerDlg::OpenPictureFile(int slot, const std::string& path, files::ReaderScope scope,
                                   res::FailedOpen* failed) {
  files::LoadResult file;
  if (!MemoryFor(PixelsOf(files::DeclaredSizeOfFile(path)), OtherSlotPixels(*this, slot))) {
    file.error = files::LoadError::kNoMemory;
  } else {
    // Decoded on another thread, so that a long load can show that it works.
    file = files::LoadPicture(
        path, kWhite, [this](std::chrono::milliseconds elapsed) { services_.LoadInProgress(elapsed); },
        files::kTickInterval, scope, maxPicturePixels_);
    services_.LoadEnded();
    if (file.ok() && !InstallPicture(slot, std::move(file.picture))) file.error = files::LoadError::kNoMemory;
  }
  if (!file.ok()) {
    if (failed != nullptr) *failed = res::FailedOpen{path, file.error, file.size};
    return false;
  }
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
  if (paths.size() == 1) {
    files::StereoRefusal why = files::StereoRefusal::kNone;
    const bool opened = OpenStereoFile(paths.front(), &why);
    if (!opened) ExplainNoPair(why, paths.front());
    return opened;
  }
  if (paths.empty()) return false;
  if (paths.size() != 2) {
    services_.ShowNotice(res::Text(res::TextId::kProgramName), res::WrongFileCountText(paths.size()));
    return false;
  }
  const std::array<std::string, 2> ordered = files::OrderPicturePair(paths[0], paths[1]);
  return OpenPairInSlots(ordered[0], ordered[1]);
}

bool CComposerDlg::OpenPairInSlots(const std::string& first, const std::string& second) {
  const std::array<std::string, 2> path{first, second};
  const std::array<std::int64_t, 2> pixels{PixelsOf(files::DeclaredSizeOfFile(first)),
                                           PixelsOf(files::DeclaredSizeOfFile(second))};
  // A pair the memory cannot hold loses the picture that cannot be had even
  // alone, else the larger: the other still opens.
  std::array<bool, 2> fits{true, true};
  if (!MemoryFor(pixels[0], pixels[1])) {
    fits = {MemoryFor(pixels[0], 0), MemoryFor(pixels[1], 0)};
    if (fits[0] && fits[1]) fits[pixels[0] >= pixels[1] ? 0 : 1] = false;
  }
  std::array<files::LoadResult, 2> loads;
  for (std::size_t k = 0; k < 2; ++k) {
    if (!fits[k]) {
      loads[k].error = files::LoadError::kNoMemory;
      continue;
    }
    // Decoded on another thread, so that a long load shows that it works.
    loads[k] = files::LoadPicture(
        path[k], kWhite, [this](std::chrono::milliseconds elapsed) { services_.LoadInProgress(elapsed); },
        files::kTickInterval, files::ReaderScope::kEveryReader, maxPicturePixels_);
    services_.LoadEnded();
  }
  if (loads[0].ok() && loads[1].ok()) {
    if (InstallBoth(*this, std::move(loads[0].picture), std::move(loads[1].picture))) {
      firstSource_ = first;
      NoteFolderOf(second);
      NoteSlotFiles(first, second);
      return true;
    }
    loads[0].error = loads[1].error = files::LoadError::kNoMemory;
  }
  // A good picture of the pair still goes into its slot.
  std::vector<res::FailedOpen> failures;
  for (std::size_t k = 0; k < 2; ++k) {
    const int slot = static_cast<int>(k) + 1;
    if (loads[k].ok() && InstallPicture(slot, std::move(loads[k].picture))) {
      if (slot == 1) firstSource_ = path[k];
      NoteFolderOf(path[k]);
      NoteSlotFiles(slot == 1 ? path[k] : slotFiles_[0], slot == 2 ? path[k] : slotFiles_[1]);
      continue;
    }
    failures.push_back(res::FailedOpen{path[k], loads[k].ok() ? files::LoadError::kNoMemory : loads[k].error,
                                       loads[k].size});
  }
  TellFailedOpens(failures);
  return false;
}

bool CComposerDlg::DropPaths(const std::vector<std::string>& paths, int slot) {
  if (paths.size() != 1 || (slot != 1 && slot != 2)) return OpenPaths(paths);
  const std::string& path = paths.front();
  files::StereoLoad load = LoadStereo(path, maxPicturePixels_);
  switch (load.status) {
    case files::StereoStatus::kPair:
      if (!InstallBoth(*this, std::move(load.pair.first), std::move(load.pair.second))) {
        ExplainNoPair(files::StereoRefusal::kNoMemory, path);
        return false;
      }
      firstSource_ = path;
      NoteStereoFile(path);
      break;
    case files::StereoStatus::kSinglePicture:
      // A stereo file without a pair is its first picture, as a JPEG is.
      if (!InstallPicture(slot, std::move(load.pair.first))) {
        TellFailedOpens({res::FailedOpen{path, files::LoadError::kNoMemory, {}}});
        return false;
      }
      break;
    case files::StereoStatus::kNotStereo: {
      res::FailedOpen failed;
      const bool opened = OpenPictureFile(slot, path, files::ReaderScope::kEveryReader, &failed);
      if (!opened) TellFailedOpens({failed});
      return opened;
    }
    case files::StereoStatus::kFailed:
      ExplainNoPair(load.refusal, path);
      return false;
  }
  NoteFolderOf(path);
  return true;
}

void CComposerDlg::TellFailedOpens(const std::vector<res::FailedOpen>& failures) {
  if (failures.empty()) return;
  std::string text;
  for (const res::FailedOpen& failed : failures) text += (text.empty() ? "" : "\n\n") + res::FailedOpenText(failed);
  services_.ShowNotice(res::Text(res::TextId::kProgramName), text);
}

void CComposerDlg::OnOpenFirst() { OpenInto(*this, services_, 1); }

void CComposerDlg::OnOpenSecond() { OpenInto(*this, services_, 2); }

void CComposerDlg::OnOpenStereoPair() {
  std::vector<std::string> paths;
  if (!services_.RunFilesDialog(OpenStereoPairRequest(LastFolder()), paths)) return;
  // Whatever does not open says why.
  OpenPaths(paths);
}

}  // namespace app
