// What a user feels in the composer: the paint that follows each command,
// with two large pictures, a 1400 x 1000 composite pane and 350 x 250
// previews. Every time is also given as a ratio to one memcpy of a
// 24-megapixel picture measured in the same run.
//
//   composer_bench [repetitions]
//   composer_bench memory whole|bands [band rows, 64 unless given]
// The second form saves a 24-megapixel pair once, as the releasing render
// makes the whole 3D picture or as the band render streams it (the second
// picture read by rows, the bands dropped as a writer would take them),
// and prints its time and the process's peak resident memory per pixel of
// the pair; run each in a process of its own.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <sys/resource.h>

#include "bench/BenchPictures.h"

#include "app/ComposerDlg.h"
#include "support/HeadlessServices.h"
#include "app/Loupe.h"
#include "compose/Composition.h"
#include "draw/Bitmap.h"
#include "res/ResourceIds.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::MakePhoto;
using bench::MemcpyMilliseconds;
using bench::Milliseconds;

// Installs a picture into a slot the way a successful load does.
void PutPicture(app::CComposerDlg& dlg, bool first, draw::HBITMAP picture) {
  imaging::CPixelBitmap& original = first ? dlg.m_firstOriginal : dlg.m_secondOriginal;
  original.DeleteObject();
  original.Attach(picture);
  (first ? dlg.m_firstPreview : dlg.m_secondPreview).CopyFrom(&original);
  (first ? dlg.m_firstLayer : dlg.m_secondLayer).CopyFrom(&original);
  (first ? dlg.m_firstLoaded : dlg.m_secondLoaded) = 1;
  (first ? dlg.m_firstPaneDirty : dlg.m_secondPaneDirty) = 1;
  (first ? dlg.m_firstRescale : dlg.m_secondRescale) = 1;
  dlg.InvalidatePane(first ? res::IDC_FIRST_PANE : res::IDC_SECOND_PANE);
  dlg.m_created = 0;
}

struct Row {
  const char* what;
  double ms;
};

std::vector<Row> MeasurePaints(int width, int height, int repetitions) {
  app::HeadlessServices services;
  app::CComposerDlg dlg(services);
  services.SetClientSize(1800, 1010);
  dlg.OnSize(app::kSizeRestored, 1800, 1010);
  dlg.OnSize(app::kSizeMaximized, 1800, 1010);
  // The panes of the measured window; the client area stays as it is, so no
  // paint lays the controls out again.
  services.SetControlPos(res::IDC_COMPOSITE_PANE, 1, 1, 1400, 1000);
  services.SetControlPos(res::IDC_FIRST_PANE, 1404, 1, 350, 250);
  services.SetControlPos(res::IDC_SECOND_PANE, 1404, 274, 350, 250);

  PutPicture(dlg, true, MakePhoto(width, height, 1).release());
  PutPicture(dlg, false, MakePhoto(width, height, 2).release());
  const Clock::time_point loadStart = Clock::now();
  dlg.OnPaint();  // fits both previews
  const double loadPaint = Milliseconds(Clock::now() - loadStart);

  // Times the paint after the command; undo, when given, runs unmeasured
  // after each paint (with a paint of its own), and so does prepare before
  // the command.
  auto paintAfter = [&](const std::function<void()>& command, const std::function<void()>& undo = {},
                        const std::function<void()>& prepare = {}) {
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
      if (prepare) {
        prepare();
        dlg.OnPaint();
      }
      command();
      const Clock::time_point start = Clock::now();
      dlg.OnPaint();
      times.push_back(Milliseconds(Clock::now() - start));
      if (undo) {
        undo();
        dlg.OnPaint();
      }
    }
    return Median(times);
  };
  auto tickBlackWhite = [&] { dlg.OnCommand(res::IDC_BLACK_WHITE); };
  auto tickSwap = [&] { dlg.OnCommand(res::IDC_SWAP); };
  // As just after loading: no stage of these pictures kept yet.
  auto forgetStages = [&] { dlg.layerStages().Clear(); };
  auto create = [&] {
    forgetStages();
    dlg.OnCommand(res::IDC_CREATE_3D);
  };

  std::vector<Row> rows;
  rows.push_back({"paint after loading both (previews fitted)", loadPaint});
  rows.push_back({"paint after \"Yaratish 3D suratni\" (first)", paintAfter(create)});
  rows.push_back({"paint after \">\"", paintAfter([&] { dlg.OnCommand(res::IDC_SHIFT_RIGHT_SMALL); })});
  rows.push_back({"paint after \"R\"", paintAfter([&] { dlg.OnCommand(res::IDC_ROTATE_CW_SMALL); })});
  rows.push_back({"paint after ticking \"Rasmlar o'rnini ...\" (first)", paintAfter(tickSwap, tickSwap, create)});
  rows.push_back({"paint after ticking \"Oq va Qora\" (first)", paintAfter(tickBlackWhite, tickBlackWhite, forgetStages)});
  rows.push_back({"paint after unticking \"Oq va Qora\"", paintAfter(tickBlackWhite, {}, tickBlackWhite)});
  // Dubois: the layers made again in full colour at the pane's scale and
  // mixed; then a shift only mixes the pane again.
  auto chooseDubois = [&] { dlg.OnCommand(res::IDM_MODE_DUBOIS); };
  auto chooseColour = [&] { dlg.OnCommand(res::IDM_MODE_COLOUR); };
  rows.push_back({"paint after choosing \"Dubois\" (first)", paintAfter(chooseDubois, chooseColour, forgetStages)});
  chooseDubois();
  dlg.OnPaint();
  rows.push_back({"paint after \">\" in Dubois", paintAfter([&] { dlg.OnCommand(res::IDC_SHIFT_RIGHT_SMALL); })});
  chooseColour();
  dlg.OnPaint();
  rows.push_back({"plain repaint (whole window uncovered)", paintAfter([&] { services.InvalidateClient(); })});
  rows.push_back(
      {"plain repaint (composite pane only)", paintAfter([&] { dlg.InvalidatePane(res::IDC_COMPOSITE_PANE); })});

  // The loupe at 1:1 over the right of the pane, where the turn's steps
  // along a row are longest to reach; the nudges act on the turned picture
  // the turns leave.
  app::Loupe loupe;
  loupe.Toggle();
  auto loupeAfter = [&](int command) {
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
      dlg.OnCommand(command);
      const Clock::time_point start = Clock::now();
      const draw::OwnedBitmap shown = loupe.Render(dlg, 1 + 1300, 1 + 500);
      times.push_back(Milliseconds(Clock::now() - start));
      if (shown == nullptr) std::fprintf(stderr, "the loupe showed nothing\n");
    }
    return Median(times);
  };
  rows.push_back({"loupe update after \"R\"", loupeAfter(res::IDC_ROTATE_CW_SMALL)});
  rows.push_back({"loupe update after \">\"", loupeAfter(res::IDC_SHIFT_RIGHT_SMALL)});
  return rows;
}

double PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// The second picture's rows, top down, as a file read by rows gives them.
struct PhotoRows {
  int width, height, next = 0;
  bool operator()(std::uint32_t* dest, std::size_t stride, int rows) {
    for (int r = 0; r < rows; ++r, ++next) {
      for (int x = 0; x < width; ++x) {
        dest[r * stride + x] = static_cast<std::uint32_t>(x * 255 / width) << 8 | (next * 255 / height) | 0x400000u;
      }
    }
    return true;
  }
};

int MeasureSaveMemory(bool bands, int bandRows) {
  constexpr int kW = 6000, kH = 4000;
  const double before = PeakResidentBytes();
  compose::Composition composition;
  compose::Alignment alignment;
  alignment.angle = 0.5;
  alignment.shiftX = 12;
  alignment.shiftY = -7;
  composition.SetAlignment(alignment);
  composition.SetPicture(compose::Composition::kFirst, MakePhoto(kW, kH, 1));
  const auto start = Clock::now();
  std::uint32_t sum = 0;
  if (bands) {
    composition.SetStreamedPicture(compose::Composition::kSecond, draw::Size{kW, kH}, PhotoRows{kW, kH});
    const draw::Rect rect = composition.SavedRect();
    composition.RenderBands(rect, bandRows, [&sum](const draw::Bitmap& band) {
      sum += band.Pixels()[band.PixelCount() / 2];
      return true;
    });
  } else {
    const compose::Composition::ReleasingRender render =
        composition.RenderFullReleasing([](imaging::CPixelBitmap& slot) {
          draw::OwnedBitmap second(draw::CreateBitmap(kW, kH, draw::Fill::Undefined));
          if (second == nullptr || !PhotoRows{kW, kH}(second->MutablePixels(), kW, kH)) return false;
          return slot.Attach(second.release());
        });
    if (render.picture != nullptr) sum += render.picture->Pixels()[render.picture->PixelCount() / 2];
  }
  const double ms = Milliseconds(Clock::now() - start);
  const double peak = PeakResidentBytes() - before;
  std::printf("24 MP save, %s (%d rows): %.0f ms, peak %.0f MB over the start, %.2f bytes per pixel of the pair (%u)\n",
              bands ? "band by band, second picture by rows" : "whole 3D picture", bands ? bandRows : kH, ms,
              peak / 1e6, peak / (2.0 * kW * kH), sum & 1u);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "memory") == 0) {
    return MeasureSaveMemory(std::strcmp(argv[2], "bands") == 0, argc > 3 ? std::max(1, std::atoi(argv[3])) : 64);
  }
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const double memcpy24 = MemcpyMilliseconds(std::size_t{6000} * 4000, repetitions * 2 + 1);
  std::printf("memcpy of a 24-megapixel picture (96 MB): %.2f ms (median of %d)\n\n", memcpy24,
              repetitions * 2 + 1);

  struct Size {
    int w, h;
  };
  for (const Size s : {Size{3000, 2000}, Size{4243, 2828}, Size{6000, 4000}}) {
    std::printf("two %d x %d pictures (%.1f megapixels), median of %d paints:\n", s.w, s.h,
                s.w * static_cast<double>(s.h) / 1e6, repetitions);
    for (const Row& row : MeasurePaints(s.w, s.h, repetitions)) {
      std::printf("  %-50s %9.2f ms  %6.2f memcpy\n", row.what, row.ms, row.ms / memcpy24);
    }
    std::printf("\n");
  }
  return 0;
}
