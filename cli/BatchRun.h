#pragma once
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/FolderPairing.h"

namespace cli {

// The output names of the pairs, in OUTFOLDER: each after its first file's
// name without its extension, with the suffix of the export kind (or the
// 3D picture's default). A name already given, or one that is an input
// file itself (OUTFOLDER the input folder), gets "-3d" and then a number.
std::vector<std::string> BatchOutputNames(const std::vector<BatchPair>& pairs, const std::string& outFolder,
                                          const std::string& suffix, const std::vector<std::string>& inputs);

// --batch: every pair of INFOLDER made as a single run would make it, the
// pairs on all cores as far as memory allows, one progress line on a
// terminal, a report when asked for (checked before the first pair, and
// written afresh, rows or none). No entry ends the batch: each becomes a
// pair or a report row with its reason. Returns the exit status: 0 when
// every file went into a pair that was written, 1 when a pair failed, a
// file was left over, or the folders or the report could not be used.
int RunBatch(const CliOptions& options);

}  // namespace cli
