// The object-table store against raw sqlite3 prepared statements doing the same work on the same
// schema: put 1,000 rows, get 1,000 rows by id, read the newest 20. Prints each ratio (floor 1.5x).
#include "core/store/QRMZKeyValueStore.h"
#include "platform/foundation/Log.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// Both sides of a comparison loop over this same count, and the filled file holds exactly these
// rows, so lookups of m0 to m999 all hit.
constexpr int kRows = 1000;
// Raw spells this table name out in its own SQL and also opens the file the store filled, so a new
// name here has to go into Raw's statements too.
const char* kTable = "Class_News_Model";

std::string idOf(int i)
{
    std::string id = "m";
    id += std::to_string(i);
    return id;
}

vq::Json moment(int i)
{
    return vq::Json { { "moment_id", idOf(i) }, { "resource_type", "1" },
        { "pos", std::to_string(100000 + i) }, { "content", std::string("今天我们去公园春游，小朋友们都很开心 ").append(std::to_string(i)) },
        { "creator_id", "t1" }, { "creator_name", "王老师" }, { "creator_avatar", "a1b2c3d4e5f6" },
        { "created_at", "1765612800" }, { "praise_count", i % 7 },
        { "images", { "img1", "img2", "img3" } } };
}

// The process id keeps two runs at once from sharing a file, and the name keeps the benchmarks of
// one run apart.
std::string benchPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("vq-bench-" + std::to_string(getpid()) + "-" + name)).string();
}

// In WAL mode SQLite keeps -wal and -shm files beside the database, so they go with it. A suffix
// that has no file is no error: remove just returns false.
void removeDb(const std::string& path)
{
    for (const char* suffix : { "", "-journal", "-wal", "-shm" })
        std::filesystem::remove(path + suffix);
}

// Raw baseline: one connection, statements prepared once, the same columns bound.
class Raw {
public:
    explicit Raw(const std::string& path)
    {
        sqlite3_open(path.c_str(), &m_db);
        // The same journal and sync settings as the store, so the floor does the same disk work.
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        // The table has to exist before the statements below are prepared, since SQLite compiles
        // them against the schema. On the file the store filled, IF NOT EXISTS leaves the table
        // and its rows alone.
        sqlite3_exec(m_db,
            "CREATE TABLE IF NOT EXISTS Class_News_Model ( id TEXT NOT NULL, json blob , dicModel TEXT , createdTime TEXT "
            "NOT NULL, type TEXT, position TEXT NOT NULL, text1 TEXT, text2 TEXT, text3 TEXT, PRIMARY KEY(id)) ",
            nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m_db,
            "REPLACE INTO Class_News_Model (id, json, dicModel, createdTime,type,position,text1,text2,text3) values "
            "(?,?,?,?,?,?,?,?,?)",
            -1, &m_put, nullptr);
        sqlite3_prepare_v2(m_db, "SELECT * from Class_News_Model where id = ? order by position desc, createdTime desc Limit 1", -1,
            &m_get, nullptr);
        // Position is TEXT, so it sorts as text. The rows written here run from 100000 to 100999,
        // all six digits, so text order is number order and the newest 20 are m999 down to m980.
        sqlite3_prepare_v2(m_db, "SELECT * from Class_News_Model order by position desc, createdTime desc Limit 20", -1,
            &m_newest, nullptr);
    }
    ~Raw()
    {
        // Statements go before the connection: sqlite3_close refuses with SQLITE_BUSY while one is
        // still open.
        sqlite3_finalize(m_put);
        sqlite3_finalize(m_get);
        sqlite3_finalize(m_newest);
        sqlite3_close(m_db);
    }

    // No transaction is opened around the puts, so each one commits by itself: 1,000 rows are
    // 1,000 commits.
    void put(const std::string& id, const vq::Blob& blob, const std::string& position, const std::string& time)
    {
        sqlite3_bind_text(m_put, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(m_put, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        sqlite3_bind_null(m_put, 3);
        sqlite3_bind_text(m_put, 4, time.data(), static_cast<int>(time.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(m_put, 5, "1", 1, SQLITE_STATIC);
        sqlite3_bind_text(m_put, 6, position.data(), static_cast<int>(position.size()), SQLITE_TRANSIENT);
        sqlite3_bind_null(m_put, 7);
        sqlite3_bind_null(m_put, 8);
        sqlite3_bind_null(m_put, 9);
        sqlite3_step(m_put);
        // Without the reset, SQLite would reject the next put's binds with SQLITE_MISUSE.
        sqlite3_reset(m_put);
    }

    // Reads every column of the matching rows and restores the stored object, as the store does.
    std::size_t read(sqlite3_stmt* statement)
    {
        std::size_t found = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            auto text = [&](int column) -> std::optional<std::string> {
                // NULL becomes nullopt, so a column never set stays distinct from an empty string.
                if (sqlite3_column_type(statement, column) == SQLITE_NULL)
                    return std::nullopt;
                // Copied at once, because SQLite's pointer holds only until the next step or
                // reset.
                return std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                    static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
            };
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, 1));
            vq::Blob blob(bytes, bytes + sqlite3_column_bytes(statement, 1));
            vq::QRMZKeyValueItem item;
            // SELECT * gives columns in the order the table was created: 0 id, 1 json, 3
            // createdTime, 4 type, 5 position, 6 to 8 the texts. A change to the schema's order
            // shifts these indexes.
            item.itemId = text(0).value_or("");
            // The column is TEXT, and SQLite converts its leading number: "1765612800" reads as
            // 1765612800.0, text with no leading number as 0.
            item.createdTime = sqlite3_column_double(statement, 3);
            item.type = text(4);
            item.position = text(5);
            item.text1 = text(6);
            item.text2 = text(7);
            item.text3 = text(8);
            item.itemResult = vq::ObjectArchive::unarchive(blob);
            // Keeps the compiler from dropping the work of building an item nobody reads.
            benchmark::DoNotOptimize(item);
            ++found;
        }
        // Rewinds the statement for the next call and ends its read; get could not bind a new id
        // without it.
        sqlite3_reset(statement);
        return found;
    }

    std::size_t get(const std::string& id)
    {
        sqlite3_bind_text(m_get, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        return read(m_get);
    }
    std::size_t newest() { return read(m_newest); }

private:
    // Null until opened or prepared; SQLite's finalize and close accept null and do nothing.
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_put = nullptr;
    sqlite3_stmt* m_get = nullptr;
    sqlite3_stmt* m_newest = nullptr;
};


void record(benchmark::State& state, const std::string& name)
{
    state.counters["rows"] = kRows;
    benchmark::DoNotOptimize(name);
}

// Each iteration writes to a new file, so rows are inserted, never replaced. Only the insert loop
// is timed, including building each id and object, which the raw side does as well.
void BM_StorePut(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const auto path = benchPath("store-put");
        removeDb(path);
        auto store = vq::QRMZKeyValueStore::initWithDBWithPath(path);
        store->createCustomTableWithName(kTable);
        state.ResumeTiming();
        for (int i = 0; i < kRows; ++i)
            store->insertwithId(idOf(i), moment(i), "1", std::to_string(100000 + i), kTable, 0);
        state.PauseTiming();
        store->close();
        removeDb(path);
        state.ResumeTiming();
    }
    record(state, "put");
}

void BM_RawPut(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const auto path = benchPath("raw-put");
        removeDb(path);
        auto raw = std::make_unique<Raw>(path);
        state.ResumeTiming();
        for (int i = 0; i < kRows; ++i) {
            // The same work: the object is archived for every row.
            auto blob = vq::ObjectArchive::archive(moment(i));
            raw->put(idOf(i), *blob, std::to_string(100000 + i),
                vq::QRMZKeyValueStore::getEastEightDistrictsTimeString());
        }
        // Destroying Raw closes the connection, where SQLite checkpoints the WAL, so that cost
        // stays out of the time. It also has to come before the files are removed.
        state.PauseTiming();
        raw.reset();
        removeDb(path);
        state.ResumeTiming();
    }
    record(state, "put");
}

struct Filled {
    std::string path;
    Filled()
        : path(benchPath("filled"))
    {
        removeDb(path);
        auto store = vq::QRMZKeyValueStore::initWithDBWithPath(path);
        store->createCustomTableWithName(kTable);
        for (int i = 0; i < kRows; ++i)
            store->insertwithId(idOf(i), moment(i), "1", std::to_string(100000 + i), kTable, 0);
    }
    ~Filled() { removeDb(path); }
};

// Built on the first call, so a run without the read benchmarks never fills it. They call it
// before their timed loop, so the filling isn't measured; the file is removed when the program
// exits normally.
Filled& filled()
{
    static Filled instance;
    return instance;
}

// One iteration is 1,000 lookups on a store opened once, so the time shown is for all of them
// together.
void BM_StoreGetById(benchmark::State& state)
{
    auto store = vq::QRMZKeyValueStore::initWithDBWithPath(filled().path);
    for (auto _ : state) {
        for (int i = 0; i < kRows; ++i)
            benchmark::DoNotOptimize(store->getobjById(idOf(i), kTable));
    }
}

void BM_RawGetById(benchmark::State& state)
{
    // Opens the very file the store filled, so both sides read the same rows.
    Raw raw(filled().path);
    for (auto _ : state) {
        for (int i = 0; i < kRows; ++i)
            benchmark::DoNotOptimize(raw.get(idOf(i)));
    }
}

void BM_StoreNewest20(benchmark::State& state)
{
    auto store = vq::QRMZKeyValueStore::initWithDBWithPath(filled().path);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->getAnyCount(20, kTable));
}

void BM_RawNewest20(benchmark::State& state)
{
    Raw raw(filled().path);
    for (auto _ : state)
        benchmark::DoNotOptimize(raw.newest());
}

// The count is fixed because the library otherwise repeats until enough timed work adds up, with
// the untimed setup run again each time.
BENCHMARK(BM_StorePut)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawPut)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StoreGetById)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGetById)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreNewest20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawNewest20)->Unit(benchmark::kMicrosecond);

}

int main(int argc, char** argv)
{
    // Set before any store is opened, so log lines go to a function that does nothing instead of
    // mixing with the results.
    platform::Log::setSink([](const std::string&) {});
    RatioReporter reporter;
    // Each ratio from runs of the two in turn: load from the rest of the machine falls on both.
    reporter.runBenchmarks(&argc, argv, [&reporter] {
        // The benchmark names are the strings BENCHMARK registers from the function names, so
        // renaming a function means changing them here. At the aim of 1.5, raw puts taking 20 ms
        // allow the store 30 ms.
        reporter.printPaired("store put, 1,000 rows / raw sqlite3", "BM_StorePut", "BM_RawPut", "raw sqlite3", 1.5);
        reporter.printPaired("store get by id / raw sqlite3", "BM_StoreGetById", "BM_RawGetById", "raw sqlite3", 1.5);
        reporter.printPaired("store newest 20 / raw sqlite3", "BM_StoreNewest20", "BM_RawNewest20", "raw sqlite3", 1.5);
    });
    return 0;
}
