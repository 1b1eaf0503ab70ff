#pragma once

namespace app {
class CComposerDlg;
}

namespace cli {

// Grows the image core's shared working arrays, once, to what the save pass
// of this composer's pictures and angle will ask of them. Left alone, the
// destination array grows twice during the pass (to the first picture's
// size for its colour pass, then to the turned layer's size), and the array
// it leaves behind, one whole picture large, stays mapped: one picture's
// worth of peak memory and of first-touch page faults for nothing. Failing
// to grow here changes nothing: the pass grows the arrays itself.
void ReserveWorkingArrays(const app::CComposerDlg& dlg);

}  // namespace cli
