// Cost of a durable set (a committed, fsynced WAL write) and of a get on a file store, and
// of opening a store, which checks it and refreshes its last good copy.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

class BenchDir {
  public:
    BenchDir() {
        std::string tmpl = "/tmp/homeday-bench-store-XXXXXX";
        // mkdtemp replaces the X's in place, so it needs a writable buffer; path_ is set only once
        // the directory exists.
        if (::mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
    }
    ~BenchDir() {
        // With an error_code, remove_all cannot throw a file error out of the destructor. Each
        // benchmark declares its BenchDir before its store, so the store is destroyed before the
        // directory goes.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path Store() const { return path_ / "store.sqlite"; }

  private:
    fs::path path_;
};

void BM_SetIntDurable(benchmark::State& state) {
    BenchDir dir;
    engine::Log log;
    auto store = engine::KeyValueStore::OpenFile(dir.Store(), log);
    if (!store->IsPersistent()) state.SkipWithError("no file store in /tmp");
    // The counter gives each write a new value: 1, 2, 3 and so on.
    int i = 0;
    for (auto _ : state)
        store->SetInt("openlevel", ++i);
}
BENCHMARK(BM_SetIntDurable);

void BM_GetInt(benchmark::State& state) {
    BenchDir dir;
    engine::Log log;
    auto store = engine::KeyValueStore::OpenFile(dir.Store(), log);
    for (int i = 0; i < 1000; ++i)
        store->SetInt("level " + std::to_string(i), i);
    int sum = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sum += store->GetInt("level 500"));
}
BENCHMARK(BM_GetInt);

void BM_OpenFile(benchmark::State& state) {
    BenchDir dir;
    engine::Log log;
    {
        // The inner block destroys this store before the timing starts. Each timed pass then
        // covers both opening and destroying a store that holds range(0) keys.
        auto store = engine::KeyValueStore::OpenFile(dir.Store(), log);
        for (int i = 0; i < state.range(0); ++i)
            store->SetString("question " + std::to_string(i), "asked");
    }
    for (auto _ : state)
        engine::KeyValueStore::OpenFile(dir.Store(), log).reset();
}
BENCHMARK(BM_OpenFile)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
