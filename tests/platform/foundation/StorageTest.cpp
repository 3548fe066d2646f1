/*
 * Exercises what the platform keeps on disk: the user defaults, keyed archives, the file helpers
 * beneath them and the sandbox folders that hold them. Tests mostly store something, drop the
 * state in memory with resetStandardUserDefaults or reopen the file, and compare what comes back.
 * Others put damaged files, folders, a FIFO or a device where a regular file is expected. The
 * standard defaults are one shared object that follows the sandbox root, so the reset is what
 * separates a value read from disk from one still in memory.
 */
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/SandboxFixture.h"

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Only the nine permission bits are kept, since st_mode also holds the file type. The struct
// starts zeroed, so a failed stat records a failure and returns 0 rather than garbage.
mode_t permissions(const std::filesystem::path& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

}

class StorageTest : public vqtest::SandboxTest {};

TEST_F(StorageTest, SandboxFoldersAndStoredFilesAreOwnerOnly)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    // Both stores come first, because the modes checked below can only be read from files that
    // exist.
    defaults.setString("v", "k");
    auto archive = Sandbox::documents() / "x.archive";
    ASSERT_TRUE(KeyedArchive::archiveRootObject(Value("x"), archive));

    for (const auto& folder : {Sandbox::documents(), Sandbox::caches(), Sandbox::preferences(), Sandbox::temporary(),
             Sandbox::root() / "Library"})
        EXPECT_EQ(permissions(folder), 0700u) << folder;
    EXPECT_EQ(permissions(defaults.filePath()), 0600u);
    EXPECT_EQ(permissions(archive), 0600u);
    EXPECT_EQ(defaults.filePath().parent_path(), Sandbox::preferences());
    EXPECT_TRUE(std::filesystem::exists(Sandbox::bundle()));
}

TEST_F(StorageTest, DefaultsSurviveAReloadFromDisk)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setString("一二三", "text");
    defaults.setInteger(-7, "number");
    defaults.setDouble(0.25, "real");
    defaults.setBool(true, "flag");
    defaults.setDate(Date{1765612800.5}, "date");
    defaults.setData(Bytes{9, 8, 7}, "data");
    defaults.setObject(Value(Value::Array{Value("a"), Value(1)}), "list");
    defaults.setObject(Value(Value::Dictionary{{"child", Value("12")}}), "dictionary");
    defaults.setString("gone", "removed");
    defaults.removeObjectForKey("removed");
    // Taken before the reset, as the reference for the whole contents. The removed key is already
    // gone from it.
    auto before = defaults.dictionaryRepresentation();

    // Forces the next reads to come from the file. The reference taken above is used again
    // afterwards, so a reset has to keep the same object and only drop its contents.
    UserDefaults::resetStandardUserDefaults();

    EXPECT_EQ(Value(defaults.dictionaryRepresentation()), Value(before));
    EXPECT_EQ(defaults.stringForKey("text"), "一二三");
    EXPECT_EQ(defaults.integerForKey("number"), -7);
    EXPECT_EQ(defaults.doubleForKey("real"), 0.25);
    EXPECT_TRUE(defaults.boolForKey("flag"));
    EXPECT_EQ(defaults.dateForKey("date"), Date{1765612800.5});
    EXPECT_EQ(defaults.dataForKey("data"), (Bytes{9, 8, 7}));
    EXPECT_EQ(defaults.arrayForKey("list")->size(), 2u);
    EXPECT_EQ(defaults.dictionaryForKey("dictionary")->at("child"), Value("12"));
    EXPECT_FALSE(defaults.objectForKey("removed"));
    EXPECT_FALSE(defaults.objectForKey("never set"));
}

TEST_F(StorageTest, WrongKindsReadAsAbsentOrZero)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(Value(Value::Dictionary{}), "dictionary");
    EXPECT_FALSE(defaults.stringForKey("dictionary"));
    EXPECT_FALSE(defaults.arrayForKey("dictionary"));
    EXPECT_FALSE(defaults.dateForKey("dictionary"));
    // A number has no way to say absent, so another kind reads as 0, where the optional getters
    // above come back empty.
    EXPECT_EQ(defaults.integerForKey("dictionary"), 0);
    // Storing a null value acts as a removal: the key reads as absent afterwards, not as a stored
    // null.
    defaults.setObject(Value(), "dictionary");
    EXPECT_FALSE(defaults.objectForKey("dictionary"));
}

// An unreadable defaults file is moved aside, never overwritten: its copy stands in for it, and
// with no readable copy the defaults start empty and are written afresh on the next change.
TEST_F(StorageTest, UnreadableDefaultsFilesAreSetAsideAndTheirCopyStandsIn)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    // Counts the files set aside so far. They lie beside the defaults file and carry its name
    // followed by ".corrupt-", and each match adds 1 to the count.
    const auto setAside = [&defaults] {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(defaults.filePath().parent_path()))
            count += entry.path().filename().string().starts_with(defaults.filePath().filename().string() + ".corrupt-");
        return count;
    };
    std::size_t aside = 0;
    // Four ways to be unreadable: plain text, a binary header with rubbish behind it, a valid
    // property list whose root is an array instead of a dictionary, and an empty file.
    for (std::string contents : {std::string("not a property list"), std::string("bplist00garbagegarbage"),
             Value(Value::Array{Value(1)}).toBinary(), std::string()}) {
        SCOPED_TRACE(contents);
        std::filesystem::remove(defaults.copyPath());
        ASSERT_TRUE(files::writeAtomically(defaults.filePath(), contents));
        UserDefaults::resetStandardUserDefaults();
        EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
        // Files from earlier rounds stay in place, so the count rises by one at each damaged load,
        // twice a round, and reaches 8 after the four contents.
        EXPECT_EQ(setAside(), ++aside);
        defaults.setString("v", "k");
        UserDefaults::resetStandardUserDefaults();
        EXPECT_EQ(defaults.stringForKey("k"), "v");

        // Damages the file again, this time with the copy from the stores above still there, so
        // the value must survive.
        ASSERT_TRUE(files::writeAtomically(defaults.filePath(), contents));
        UserDefaults::resetStandardUserDefaults();
        EXPECT_EQ(defaults.stringForKey("k"), "v") << "the copy stood in";
        EXPECT_EQ(setAside(), ++aside);
        defaults.removeObjectForKey("k");
    }
}

TEST_F(StorageTest, DefaultsAreSafeFromManyThreads)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    std::vector<std::thread> threads;
    // Each thread writes its own key and reads its neighbour's, with thread 3 reading key0, so
    // reads and writes of the same key overlap. The last write of each loop is 19.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&defaults, t] {
            for (int i = 0; i < 20; ++i) {
                defaults.setInteger(i, "key" + std::to_string(t));
                (void)defaults.integerForKey("key" + std::to_string((t + 1) % 4));
            }
        });
    for (auto& thread : threads)
        thread.join();
    // Reloading shows that the final values also reached the file, not just memory.
    UserDefaults::resetStandardUserDefaults();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(defaults.integerForKey("key" + std::to_string(t)), 19);
}

TEST_F(StorageTest, ArchiveRoundTripsEveryKind)
{
    const Value roots[] = {
        Value(Date{1765612800.123456}),
        Value("登录时间"),
        Value(""),
        Value(3),
        Value(-1.5),
        Value(false),
        Value(Bytes{0, 0, 1}),
        Value(Value::Array{Value("a"), Value(Value::Array{}), Value()}),
        Value(Value::Dictionary{{"_id", Value("1")}, {"nested", Value(Value::Dictionary{{"n", Value()}})}}),
    };
    auto file = Sandbox::documents() / "root.archive";
    for (const auto& stored : roots) {
        ASSERT_TRUE(KeyedArchive::archiveRootObject(stored, file));
        auto back = KeyedArchive::unarchiveObjectWithFile(file);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, stored);
        // Equality alone would let a number change its kind, since an integer equals a real of the
        // same value.
        EXPECT_EQ(back->type(), stored.type());
    }
}

TEST_F(StorageTest, FilesThatAreNotArchivesYieldNoValue)
{
    auto file = Sandbox::documents() / "bad.archive";
    // Nothing has been written at this path yet, so this is the missing-file case.
    EXPECT_FALSE(KeyedArchive::unarchiveObjectWithFile(file));
    std::string valid = KeyedArchive::archivedData(Value("x"));
    // Besides rubbish, an empty file and an archive cut in half, two well-formed property lists
    // are refused: being readable, or having a "root" key, does not make one an archive.
    for (std::string contents : {std::string("garbage"), std::string(), valid.substr(0, valid.size() / 2),
             Value("a plain property list").toBinary(), Value(Value::Dictionary{{"root", Value(1)}}).toBinary()}) {
        ASSERT_TRUE(files::writeAtomically(file, contents));
        EXPECT_FALSE(KeyedArchive::unarchiveObjectWithFile(file));
    }
    EXPECT_FALSE(KeyedArchive::unarchiveObjectWithFile(Sandbox::documents()));
    // A null root cannot be told from a failed read, although nulls inside an array or dictionary
    // do survive the round trip above.
    EXPECT_FALSE(KeyedArchive::unarchiveObjectWithData(KeyedArchive::archivedData(Value())));
}

TEST_F(StorageTest, AFailedArchiveWriteLeavesTheOldFile)
{
    auto file = Sandbox::documents() / "keep.archive";
    ASSERT_TRUE(KeyedArchive::archiveRootObject(Value("old"), file));
    // Two ways for a write to fail: here the parent folder does not exist, and below the target
    // path is already a folder.
    EXPECT_FALSE(KeyedArchive::archiveRootObject(Value("new"), Sandbox::documents() / "missing" / "x.archive"));
    std::filesystem::create_directory(Sandbox::documents() / "dir.archive");
    EXPECT_FALSE(KeyedArchive::archiveRootObject(Value("new"), Sandbox::documents() / "dir.archive"));
    EXPECT_EQ(KeyedArchive::unarchiveObjectWithFile(file), Value("old"));
    // A failed write must also clean up after itself, so no temporary file may be left in the
    // folder.
    for (const auto& entry : std::filesystem::directory_iterator(Sandbox::documents()))
        EXPECT_EQ(entry.path().string().find(".tmp."), std::string::npos) << entry.path();
}

TEST_F(StorageTest, StandardDefaultsFollowTheSandboxRoot)
{
    UserDefaults::standardUserDefaults().setString("first", "k");
    vqtest::TempDir other;

    Sandbox::setRoot(other.path());
    // The defaults are asked for anew after each change of root, and the key stored under the
    // first root must not show through here.
    EXPECT_FALSE(UserDefaults::standardUserDefaults().objectForKey("k"));
    EXPECT_EQ(UserDefaults::standardUserDefaults().filePath().parent_path(), Sandbox::preferences());

    // Going back finds the first root's value again, so switching neither lost it nor moved it.
    Sandbox::setRoot(root);
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("k"), "first");
}

// A FIFO with no writer would block the reader for good, a device would never end.
TEST_F(StorageTest, OnlyRegularFilesAreRead)
{
    const auto fifo = Sandbox::documents() / "fifo";
    files::makeFolders(fifo.parent_path());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(files::read(fifo));
    // A character device that yields zeros without end, so reading until end of file would never
    // finish.
    EXPECT_FALSE(files::read("/dev/zero"));
    EXPECT_FALSE(files::read(Sandbox::documents()));
    ASSERT_TRUE(files::writeAtomically(Sandbox::documents() / "plain", "bytes"));
    EXPECT_EQ(files::read(Sandbox::documents() / "plain"), "bytes");
}

TEST_F(StorageTest, DefaultsInPlaceOfAFifoReadAsEmpty)
{
    // The FIFO is put exactly where the defaults look for their file. The reset then makes the
    // next access load from it, which must come back empty instead of waiting for a writer.
    const auto file = UserDefaults::standardUserDefaults().filePath();
    files::makeFolders(file.parent_path());
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    UserDefaults::resetStandardUserDefaults();
    EXPECT_TRUE(UserDefaults::standardUserDefaults().dictionaryRepresentation().empty());
    UserDefaults::standardUserDefaults().setString("v", "k");
    UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("k"), "v") << "the FIFO is replaced by the next write";
}
