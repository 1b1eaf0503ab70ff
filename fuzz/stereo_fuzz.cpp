// The stereo readers on arbitrary bytes: the multi-picture index, the
// side-by-side descriptor, the two views decoded at once and the split.
// The name ends in ".jps", so that every JPEG content without an index is
// taken for a side-by-side file and cut in two.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "CheckAndDelete.h"
#include "files/MpoReader.h"
#include "files/StereoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const files::ByteSpan bytes(data, size);
  const files::MpoLayout mpo = files::ReadMpoLayout(bytes);
  if (mpo.verdict == files::MpoVerdict::kStereoPair &&
      (!bytes.Has(mpo.first.offset, mpo.first.size) || !bytes.Has(mpo.second.offset, mpo.second.size))) {
    std::abort();  // a range outside the file
  }
  const bool stereo = files::IsStereoFile(bytes, "fuzz.jps");
  files::StereoLoad load = files::LoadStereoBytes(bytes, "fuzz.jps", 0xFFFFFF);
  const bool pair = load.status == files::StereoStatus::kPair;
  // The sniffer and the loader agree, and a pair has both views.
  if (pair && (!stereo || !load.pair.first || !load.pair.second)) std::abort();
  if (load.status == files::StereoStatus::kSinglePicture && (!load.pair.first || load.pair.second || stereo)) std::abort();
  // A refusal names its reason; a pair of views is as large as their
  // headers said before decoding (a view may be turned a quarter).
  if (load.status == files::StereoStatus::kFailed && load.refusal == files::StereoRefusal::kNone) std::abort();
  // Every input's declared views are read, the side-by-side descriptor's
  // halves too; the multi-picture index's must be the views' sizes.
  const std::optional<files::StereoViewSizes> declared = files::DeclaredStereoViews(bytes, "fuzz.jps");
  const auto pixels = [](const auto& view) { return std::int64_t{view->Width()} * view->Height(); };
  if (pair && declared && mpo.verdict == files::MpoVerdict::kStereoPair &&
      (declared->first.Pixels() != pixels(load.pair.first) || declared->second.Pixels() != pixels(load.pair.second))) {
    std::abort();
  }
  CheckAndDelete(load.pair.first.release());
  CheckAndDelete(load.pair.second.release());
  return 0;
}
