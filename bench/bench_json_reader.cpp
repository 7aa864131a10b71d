// Reading a content file into its document: our reader against the library's
// parser (and its lexer alone, json::accept), on the benchmark workload's
// scene (300 balls, 88 KB) and on the game's own scenes and templates.
//   BM_ReadJson/workload  BM_LibraryParse/workload  BM_LibraryAccept/workload
//   BM_ReadJson/content   BM_LibraryParse/content
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/content/json_reader.h"
#include "platform/core/files.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The texts of `what`: the workload's scene, or every scene and template the game has.
std::vector<std::string> Texts(const std::string& what) {
    const fs::path built(BW_CONTENT_OUT);
    std::vector<fs::path> files;
    if (what == "workload") {
        // The workload is looked for beside the content folder, not inside it, so the path must
        // have no trailing slash: `parent_path` would then strip only the slash.
        files.push_back(built.parent_path() / "bench_workload" / "scenes" / "balls.json");
    } else {
        // The listing is not recursive: a .json file in a subfolder is not picked up.
        for (const char* folder : {"scenes", "templates"})
            for (const auto& e : fs::directory_iterator(built / folder))
                if (e.path().extension() == ".json") files.push_back(e.path());
    }
    std::vector<std::string> texts;
    for (const fs::path& f : files) {
        std::string text;
        // A file that cannot be read is left out, so with none readable the list comes back empty,
        // which `Reading` reports.
        if (bw::ReadFile(f.string(), text)) texts.push_back(std::move(text));
    }
    return texts;
}

// Times `read` over all the texts, one pass an iteration. They are loaded before the loop, so disk
// access is not in the figure. `read` returns false on failure.
template <class Read>
void Reading(benchmark::State& state, const std::string& what, Read read) {
    const std::vector<std::string> texts = Texts(what);
    if (texts.empty()) {
        state.SkipWithError(("no content to read for " + what + " (build the content and bench_workload)").c_str());
        return;
    }
    size_t bytes = 0;
    for (const std::string& t : texts) bytes += t.size();
    for (auto _ : state)
        for (const std::string& t : texts) {
            if (!read(t)) {
                // SkipWithError does not leave the loop by itself, hence the return.
                state.SkipWithError("a file did not read");
                return;
            }
        }
    // Texts of 10, 20 and 30 bytes over 100 iterations count as 6,000 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The initialiser registers the benchmarks before main runs them; the value itself carries
// nothing.
const bool registered = [] {
    for (const char* what : {"workload", "content"}) {
        const std::string w = what;
        // `w` is captured by copy because the benchmark runs after this loop has ended.
        benchmark::RegisterBenchmark(("BM_ReadJson/" + w).c_str(), [w](benchmark::State& s) {
            Reading(s, w, [](const std::string& t) {
                // Made and freed in each call, so the time includes the document's destruction.
                json doc;
                const bool ok = bw::content::ReadJson(t, doc);
                benchmark::DoNotOptimize(doc);
                return ok;
            });
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_LibraryParse/" + w).c_str(), [w](benchmark::State& s) {
            Reading(s, w, [](const std::string& t) {
                // With exceptions off, bad text gives a discarded value, tested below.
                json doc = json::parse(t, nullptr, false);
                benchmark::DoNotOptimize(doc);
                return !doc.is_discarded();
            });
        })->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("BM_LibraryAccept/workload", [](benchmark::State& s) {
        Reading(s, "workload", [](const std::string& t) { return json::accept(t); });
    })->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
