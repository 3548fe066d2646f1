/*
 * Holds the batch write to the behaviour of single writes: the same rows go into two database
 * files, one by one and as a batch, and the contents must match in every column and in order. Two
 * further tests cover a table name the store refuses and a reader on another thread, which must
 * never meet a half-written batch.
 */
#include "core/store/QRMZKeyValueStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <tuple>

using vq::Json;
using vq::QRMZKeyValueRow;
using vq::QRMZKeyValueStore;

namespace {

using Text = std::optional<std::string>;
using Rows = std::vector<QRMZKeyValueRow>;

// The time is passed as text but read back as a number. text3 is always "t3" and text2 always
// empty, so a mix-up of the text columns shows in the comparison.
QRMZKeyValueRow row(const Text& id, const std::optional<Json>& object, const Text& position, const std::string& time,
    const Text& type = std::nullopt, const Text& text1 = std::nullopt)
{
    return { id, object, type, position, time, text1, std::nullopt, "t3" };
}

// Everything a read hands back, in read order, the object by its exact text.
using Seen = std::tuple<std::string, double, Text, Text, Text, Text, Text, std::string>;

// A table that cannot be read counts as empty here, which is why the cases also state how many
// rows they expect.
std::vector<Seen> contents(QRMZKeyValueStore& store)
{
    std::vector<Seen> out;
    for (const auto& item : store.getAllItemsFromTable("T").value_or(QRMZKeyValueStore::Items {}))
        out.emplace_back(item.itemId, item.createdTime, item.type, item.position, item.text1, item.text2, item.text3,
            item.itemResult ? item.itemResult->dump() : "<none>");
    return out;
}

struct BatchCase {
    const char* name;
    Rows before;  // written one by one into both files first
    Rows written;
    // With 0 nothing is evicted; a positive value is the row count at which the table counts as
    // full.
    int maxCount;
    std::size_t expectedRows;
};

class BatchWriteTest : public ::testing::TestWithParam<BatchCase> {
protected:
    // Declared before the stores, so the folder exists when they open their files and is removed
    // only after they are destroyed.
    vqtest::TempDir dir;
    std::shared_ptr<QRMZKeyValueStore> single = QRMZKeyValueStore::initWithDBWithPath(dir.file("single.sqlite"));
    std::shared_ptr<QRMZKeyValueStore> batch = QRMZKeyValueStore::initWithDBWithPath(dir.file("batch.sqlite"));
};

void writeOneByOne(QRMZKeyValueStore& store, const Rows& rows, int maxCount)
{
    for (const auto& r : rows)
        store.insertwithId(r.id, r.object, r.type, r.position, "T", r.createdTime, maxCount, r.text1, r.text2, r.text3);
}

TEST_P(BatchWriteTest, StoresExactlyWhatSingleWritesStore)
{
    const auto& c = GetParam();
    for (auto* store : { single.get(), batch.get() }) {
        store->createCustomTableWithName("T");
        // The starting rows are written without a limit, so both files begin with the complete set
        // even when the case itself sets one.
        writeOneByOne(*store, c.before, 0);
    }
    writeOneByOne(*single, c.written, c.maxCount);
    batch->insertRows(c.written, "T", c.maxCount);

    const auto expected = contents(*single);
    // Guards against a match that proves nothing, such as two empty tables.
    EXPECT_EQ(expected.size(), c.expectedRows);
    EXPECT_EQ(contents(*batch), expected);
}

// Mixes numbers, text, null and nested objects, with keys out of alphabetical order, so that the
// comparison covers more than plain strings.
const Json kMoment = { { "moment_id", "m" }, { "list", { 1, "two", nullptr } }, { "nested", { { "b", "x" }, { "a", -7 } } } };

// The last case shows that eviction happens before each row, even one that only replaces another.
// The table holds r1, r2 and r3 with a limit of 3. Writing n1 first removes r1, which leaves r2,
// r3 and n1. The table is full again, so writing r3 removes r2 and then replaces r3 in place: two
// rows remain, not three. In the case with the unarchivable row, the old b must survive, which
// together with a and c makes three.
INSTANTIATE_TEST_SUITE_P(Cases, BatchWriteTest,
    ::testing::Values(
        BatchCase { "NewRows", {},
            { row("a", kMoment, "3", "1001", "1", "x"), row("b", Json("b"), "2", "1002"), row("c", Json(7), "1", "1003") },
            0, 3 },
        BatchCase { "ReplacedRowsTakeEveryColumnOfTheNewRow",
            { row("a", Json("old a"), "1", "1001", "1", "x"), row("b", Json("old b"), "2", "1002", "2", "y") },
            { row("b", kMoment, "9", "1009"), row("c", Json("c"), "3", "1003") }, 0, 3 },
        BatchCase { "EmptyListChangesNothing", { row("a", Json("a"), "1", "1001") }, {}, 0, 1 },
        BatchCase { "UnarchivableRowIsSkippedAndTheOthersWritten", { row("b", Json("old b"), "2", "1002") },
            { row("a", Json("a"), "1", "1001"), row("b", Json(Json::value_t::discarded), "2", "1009"),
                row("c", Json("c"), "3", "1003") },
            0, 3 },
        BatchCase { "RowsWithoutIdObjectOrPositionAreSkipped", {},
            { row(std::nullopt, Json("x"), "1", "1001"), row("a", std::nullopt, "1", "1001"),
                row("b", Json("b"), std::nullopt, "1002"), row("c", Json("c"), "3", "1003") },
            0, 1 },
        BatchCase { "SameIdTwiceKeepsTheLater", {},
            { row("a", Json("first"), "1", "1001"), row("a", Json("second"), "2", "1002") }, 0, 1 },
        BatchCase { "FullTableLosesItsOldestRowBeforeEachRow",
            { row("r1", Json(1), "1", "1001"), row("r2", Json(2), "1", "1002"), row("r3", Json(3), "1", "1003") },
            { row("n1", Json("n1"), "1", "2001"), row("r3", Json("r3 again"), "1", "2002") }, 3, 2 }),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(BatchWrite, ARefusedTableWritesNothing)
{
    vqtest::TempDir dir;
    auto store = QRMZKeyValueStore::initWithDBWithPath(dir.file("t.sqlite"));
    store->insertRows({ row("a", Json("a"), "1", "1001") }, "a b", 0);
    // The name with a space is refused without an exception, and reading it gives no list at all,
    // not an empty one.
    EXPECT_FALSE(store->getAllItemsFromTable("a b"));
}

// The store serialises every statement on its queue, so a reader on another thread must never
// meet part of a batch.
TEST(BatchWrite, AConcurrentReaderSeesNoneOrAllOfTheBatch)
{
    vqtest::TempDir dir;
    auto store = QRMZKeyValueStore::initWithDBWithPath(dir.file("t.sqlite"));
    store->createCustomTableWithName("T");
    constexpr std::size_t kRows = 200;
    Rows rows;
    for (std::size_t i = 0; i < kRows; ++i)
        rows.push_back(row("m" + std::to_string(i), kMoment, std::to_string(i), "1001"));

    std::atomic<bool> written { false };
    std::vector<std::size_t> seen;
    std::thread reader([&] {
        // One more read after the writer is done, so the full table is always among the reads.
        for (bool last = false; !last;) {
            // The flag is read before the table. If it is already set, the read that follows
            // starts after insertRows has returned and must find the full table. Checked after the
            // read, it could end the loop with a count taken too early.
            last = written.load();
            seen.push_back(store->getAllItemsFromTable("T").value_or(QRMZKeyValueStore::Items {}).size());
        }
    });
    store->insertRows(rows, "T", 0);
    written = true;
    // The vector of counts has no lock, so it may be examined only once the reader has finished.
    reader.join();

    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), kRows);
    for (auto count : seen)
        EXPECT_TRUE(count == 0 || count == kRows) << count;
}

}
