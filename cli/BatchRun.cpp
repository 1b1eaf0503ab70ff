#include "cli/BatchRun.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <new>
#include <set>
#include <thread>

#include "align/AlignedGeometry.h"
#include "cli/BatchReport.h"
#include "cli/ComposerRun.h"
#include "cli/FailureReasons.h"
#include "cli/PairMemory.h"
#include "cli/ProgressLine.h"
#include "compose/JobMemory.h"
#include "draw/PixelMemory.h"
#include "files/FormatLists.h"
#include "files/PictureEncoders.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// Memory the batch keeps for itself and the system beyond the pairs.
constexpr double kShareOfAvailableMemory = 0.8;

// What became of one pair.
struct PairOutcome {
  std::string failure;  // "" when written
  RunRecord record;
};

std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }

std::string Number(double value, const char* format) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// One report row; the alignment terms are the ones the pair was made with
// (what --auto measured, plus --shift and --angle), empty when it failed
// before.
ReportRow RowOf(const std::string& first, const std::string& second, const std::string& status,
                const std::string& reason, const CliOptions& o, const RunRecord* record) {
  const bool aligned = record != nullptr && (!record->written.empty() || record->found);
  const align::PairEstimate found = record != nullptr && record->found ? *record->found : align::PairEstimate{};
  const auto term = [&](const std::string& text) { return aligned ? text : std::string(); };
  const bool measured = aligned && record->found.has_value();
  const compose::Geometry g = measured ? align::AlignedGeometry(found, o.alignment) : o.alignment.geometry();
  return ReportRow{
      {"first", FileName(first)},
      {"second", second.empty() ? std::string() : FileName(second)},
      {"status", status},
      {"reason", reason},
      {"shift_x", term(std::to_string(g.shiftX)), true},
      {"shift_y", term(std::to_string(g.shiftY)), true},
      {"angle", term(Number(g.angle, "%.3f")), true},
      {"zoom", term(Number(g.zoom, "%.3f")), true},
      {"keystone_v", term(Number(g.keystoneV, "%.3f")), true},
      {"keystone_h", term(Number(g.keystoneH, "%.3f")), true},
      {"lens", term(Number(g.lens, "%.3f")), true},
      {"depth_percent", measured ? Number(found.depthPercent, "%.2f") : std::string(), true},
      {"residual_mean_px", measured ? Number(found.residual.mean, "%.2f") : std::string(), true},
      {"residual_p95_px", measured ? Number(found.residual.p95, "%.2f") : std::string(), true},
      {"output", record != nullptr ? FileName(record->written) : std::string()},
  };
}

// The options of one pair's run, as if given on the command line.
CliOptions PairOptions(const CliOptions& batch, const BatchPair& pair, const std::string& output) {
  CliOptions o = batch;
  o.action = CliOptions::Action::Compose;
  if (pair.IsStereoFile()) {
    o.stereo = pair.first;
  } else {
    o.first = pair.first;
    o.second = pair.second;
  }
  o.output = output;
  return o;
}

// One pair's run; whatever it throws is that pair's failure, never the
// batch's end.
PairOutcome RunPair(const CliOptions& o) {
  PairOutcome outcome;
  ProgressLine silent;
  try {
    outcome.failure = RunComposer(o, silent, &outcome.record);
  } catch (const std::bad_alloc&) {
    outcome.failure = "out of memory; nothing was written";
  } catch (const std::exception& e) {
    outcome.failure = std::string("cannot make the pair: ") + e.what() + "; nothing was written";
  }
  return outcome;
}

// The pair's estimate; one whose files cannot be weighed counts as the
// whole budget, so that it runs alone.
std::uint64_t EstimateOrAll(const BatchPair& pair, compose::JobKind kind, std::uint64_t budget) {
  try {
    return EstimatePairBytes(pair, kind);
  } catch (const std::exception&) {
    return budget;
  }
}

// Runs the pairs on all cores, as many at once as the memory budget lets
// start, ticking the progress line meanwhile.
std::vector<PairOutcome> RunPairs(const CliOptions& o, const std::vector<BatchPair>& pairs,
                                  const std::vector<std::string>& outputs, ProgressLine& progress) {
  std::vector<PairOutcome> outcomes(pairs.size());
  const std::uint64_t budget =
      static_cast<std::uint64_t>(static_cast<double>(compose::AvailableMemory().value_or(0)) * kShareOfAvailableMemory);
  MemoryBudget memory(budget);
  const std::size_t workers =
      std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), pairs.size());
  std::atomic<std::size_t> next{0};
  std::mutex doneMutex;
  std::condition_variable doneChanged;
  std::size_t done = 0;
  std::size_t failed = 0;

  const auto work = [&] {
    for (std::size_t i = next++; i < pairs.size(); i = next++) {
      const CliOptions pair = PairOptions(o, pairs[i], outputs[i]);
      const std::uint64_t bytes = EstimateOrAll(pairs[i], JobKindOf(pair), budget);
      memory.Acquire(bytes);
      outcomes[i] = RunPair(pair);
      // What the pair freed goes back to the system before the next starts,
      // so that the batch's peak stays that of the pairs in flight: the
      // allocator's free memory and the pictures' pooled blocks, which the
      // pair in flight beside it would otherwise hold through its alignment.
      malloc_trim(0);
      draw::TrimPixelPool();
      memory.Release(bytes);
      {
        std::lock_guard<std::mutex> lock(doneMutex);
        ++done;
        if (!outcomes[i].failure.empty()) ++failed;
      }
      doneChanged.notify_all();
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t t = 1; t < workers; ++t) threads.emplace_back(work);
  std::thread last(work);

  const auto start = std::chrono::steady_clock::now();
  {
    std::unique_lock<std::mutex> lock(doneMutex);
    while (done < pairs.size()) {
      doneChanged.wait_for(lock, files::kTickInterval);
      const auto elapsed =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      std::string doing = "batch: " + std::to_string(done) + " of " + std::to_string(pairs.size()) + " pairs done";
      if (failed > 0) doing += ", " + std::to_string(failed) + " failed";
      if (const files::Ticker tick = progress.Ticker(doing)) tick(elapsed);
    }
  }
  last.join();
  for (std::thread& t : threads) t.join();
  progress.End();
  return outcomes;
}

void Complain(const std::string& message) { std::fprintf(stderr, "tavrin-cli: %s\n", message.c_str()); }

// What tells two names of one file apart from two files: the name with
// its links followed as far as they lead, or else the name made absolute.
// Never throws: a link in a loop or a name too long is a name still.
std::string SameFileKey(const std::string& path) {
  std::error_code code;
  fs::path key = fs::weakly_canonical(path, code);
  if (!code) return key.string();
  key = fs::absolute(path, code);
  return (code ? fs::path(path) : key).lexically_normal().string();
}

}  // namespace

std::vector<std::string> BatchOutputNames(const std::vector<BatchPair>& pairs, const std::string& outFolder,
                                          const std::string& suffix, const std::vector<std::string>& inputs) {
  std::set<std::string> taken;
  for (const std::string& input : inputs) taken.insert(SameFileKey(input));
  std::vector<std::string> names;
  for (const BatchPair& pair : pairs) {
    const std::string stem = fs::path(pair.first).stem().string();
    std::string name = (fs::path(outFolder) / (stem + suffix)).string();
    for (int n = 1; taken.count(SameFileKey(name)) != 0; ++n) {
      const std::string mark = n == 1 ? "-3d" : "-3d-" + std::to_string(n);
      name = (fs::path(outFolder) / (stem + mark + suffix)).string();
    }
    taken.insert(SameFileKey(name));
    names.push_back(name);
  }
  return names;
}

int RunBatch(const CliOptions& o) {
  std::string error;
  std::vector<FolderFile> files = ScanFolder(o.batchIn, error);
  if (!error.empty()) {
    Complain("cannot read the folder '" + o.batchIn + "': " + error);
    return 1;
  }
  std::error_code made;
  fs::create_directories(o.batchOut, made);
  if (made || !fs::is_directory(o.batchOut, made)) {
    Complain("cannot make the folder '" + o.batchOut + "'" + (made ? ": " + made.message() : std::string()));
    return 1;
  }
  // A report that cannot be written is found before any pair runs, not
  // after all of them.
  if (!o.report.empty()) {
    if (const files::SaveResult refused = CheckReportWritable(o.report); !refused.ok()) {
      Complain("cannot write the report '" + o.report + "': " + WhyNotSaved(refused));
      return 1;
    }
  }
  std::vector<std::string> inputs;
  for (const FolderFile& file : files) inputs.push_back(file.path);
  const FolderPairing pairing = PairFolderFiles(std::move(files));

  const std::string suffix = o.exportKind != nullptr ? std::string(o.exportKind->suffix)
                                                     : "." + std::string(files::kDefaultPictureExtension);
  const std::vector<std::string> outputs = BatchOutputNames(pairing.pairs, o.batchOut, suffix, inputs);
  ProgressLine progress = ProgressOn(STDERR_FILENO, o.quiet);
  const std::vector<PairOutcome> outcomes = RunPairs(o, pairing.pairs, outputs, progress);

  std::vector<ReportRow> rows;
  std::size_t failed = 0;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    const BatchPair& pair = pairing.pairs[i];
    const PairOutcome& outcome = outcomes[i];
    if (!outcome.failure.empty()) {
      ++failed;
      Complain(outcome.failure);
    }
    rows.push_back(RowOf(pair.first, pair.second, outcome.failure.empty() ? "written" : "failed", outcome.failure,
                         o, &outcome.record));
  }
  for (const LeftOverFile& file : pairing.leftOver) {
    const bool unreadable = file.why == LeftOverFile::Why::kUnreadable;
    rows.push_back(RowOf(file.path, {}, unreadable ? "unreadable" : "unpaired",
                         unreadable ? WhyPictureUnread(file.path) : "no other picture pairs with it", o, nullptr));
  }
  std::printf("%zu of %zu pairs written, %zu failed, %zu files left over\n", outcomes.size() - failed,
              outcomes.size(), failed, pairing.leftOver.size());
  std::fflush(stdout);
  // Written also when there is no row, so that an earlier run's report
  // never stands for this one.
  if (!o.report.empty()) {
    const ReportRow columns = RowOf({}, {}, {}, {}, o, nullptr);
    if (const files::SaveResult refused = WriteReport(o.report, columns, rows); !refused.ok()) {
      Complain("cannot write the report '" + o.report + "': " + WhyNotSaved(refused));
      return 1;
    }
  }
  return failed == 0 && pairing.leftOver.empty() ? 0 : 1;
}

}  // namespace cli
