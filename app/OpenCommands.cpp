// "Ochish Birinchi rasmni", "Ochish Ikkinchi rasmni" and "Ochish stereo
// juftlikni": picture files into one or both of the two slots.
#include <chrono>
#include <new>
#include <string>
#include <vector>

#include "app/ComposerDlg.h"
#include "app/PairOrder.h"
#include "app/PictureDialogs.h"
#include "files/LoadPicture.h"
#include "files/StereoFile.h"
#include "res/ResourceIds.h"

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
  dlg.ShowPairReport();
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

files::StereoLoad LoadStereo(const std::string& path) {
  try {
    return files::LoadStereoFile(path, kWhite);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

// Asks for a file and installs its picture; a cancelled dialog changes
// nothing.
void OpenInto(CComposerDlg& dlg, WindowServices& services, int slot) {
  std::string path;
  if (!services.RunFileDialog(OpenPictureRequest(dlg.LastFolder()), path)) return;
  dlg.OpenPictureFile(slot, path);
}

}  // namespace

bool CComposerDlg::InstallPicture(int slot, draw::OwnedBitmap picture) {
  try {
    PreparedPicture prepared;
    if (!Prepare(std::move(picture), prepared)) return false;
    Install(*this, SlotOf(*this, slot), prepared);
    return true;
  } catch (const std::bad_alloc&) {
    // The open fails like any other: the composer stays as it was.
    return false;
  }
}

bool CComposerDlg::OpenPictureFile(int slot, const std::string& path) {
  // Decoded on another thread, so that a long load can show that it works.
  files::LoadResult file = files::LoadPicture(
      path, kWhite, [this](std::chrono::milliseconds elapsed) { services_.LoadInProgress(elapsed); });
  services_.LoadEnded();
  if (!file.ok() || !InstallPicture(slot, std::move(file.picture))) return false;
  NoteFolderOf(path);
  return true;
}

bool CComposerDlg::OpenStereoFile(const std::string& path) {
  files::StereoLoad load = LoadStereo(path);
  // A file that turns out to hold one picture gives no pair.
  if (load.status != files::StereoStatus::kPair) return false;
  if (!InstallBoth(*this, std::move(load.pair.first), std::move(load.pair.second))) return false;
  NoteFolderOf(path);
  return true;
}

bool CComposerDlg::OpenPaths(const std::vector<std::string>& paths) {
  if (paths.size() == 1) return OpenStereoFile(paths.front());
  if (paths.size() != 2) return false;
  const std::array<std::string, 2> ordered = OrderPicturePair(paths[0], paths[1]);
  files::LoadResult first;
  files::LoadResult second;
  try {
    first = files::LoadPicture(ordered[0], kWhite);
    if (!first.ok()) return false;
    second = files::LoadPicture(ordered[1], kWhite);
    if (!second.ok()) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!InstallBoth(*this, std::move(first.picture), std::move(second.picture))) return false;
  NoteFolderOf(ordered[1]);
  return true;
}

bool CComposerDlg::DropPaths(const std::vector<std::string>& paths, int slot) {
  if (paths.size() != 1 || (slot != 1 && slot != 2)) return OpenPaths(paths);
  const std::string& path = paths.front();
  files::StereoLoad load = LoadStereo(path);
  switch (load.status) {
    case files::StereoStatus::kPair:
      if (!InstallBoth(*this, std::move(load.pair.first), std::move(load.pair.second))) return false;
      break;
    case files::StereoStatus::kSinglePicture:
      // A stereo file without a pair is its first picture, as a JPEG is.
      if (!InstallPicture(slot, std::move(load.pair.first))) return false;
      break;
    case files::StereoStatus::kNotStereo:
      return OpenPictureFile(slot, path);
    case files::StereoStatus::kFailed:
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
  // composer stays as it was.
  OpenPaths(paths);
}

}  // namespace app
