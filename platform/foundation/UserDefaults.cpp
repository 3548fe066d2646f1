/*
 * Keeps settings in memory as one dictionary and rewrites the whole file and its copy on each
 * change. Reads copy a value out under the object's mutex, and the typed getters convert that copy
 * after the lock is released. The shared instance follows the sandbox: each request for it
 * compares generations and reloads in place when they differ. load() and save() take no lock
 * themselves, so their callers hold m_mutex, except the constructor, whose object nobody else can
 * see yet.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SequenceChecker.h"

#include <memory>

namespace platform {

namespace {

constexpr const char* kFileName = "com.vaxiqo.parents.plist";

std::mutex g_standardMutex;
std::unique_ptr<UserDefaults> g_standard;

}

UserDefaults& UserDefaults::standardUserDefaults()
{
    std::lock_guard lock(g_standardMutex);
    if (!g_standard) {
        // Read before the path: if the root changes between the two calls, the older number is
        // stored, and the next call sees a difference and reloads. The other order could pair a
        // new number with an old path.
        auto generation = Sandbox::generation();
        g_standard = std::make_unique<UserDefaults>(Sandbox::preferences() / kFileName);
        g_standard->m_sandboxGeneration = generation;
        return *g_standard;
    }
    auto generation = Sandbox::generation();
    // Taken after g_standardMutex; code that needs both must keep this order or risk a deadlock.
    // It shields threads that are reading through a reference they got earlier.
    std::lock_guard valuesLock(g_standard->m_mutex);
    if (g_standard->m_sandboxGeneration != generation) {
        // Callers may hold the reference: reload in place rather than replace the object.
        g_standard->m_file = Sandbox::preferences() / kFileName;
        g_standard->m_sandboxGeneration = generation;
        g_standard->load();
    }
    return *g_standard;
}

void UserDefaults::resetStandardUserDefaults()
{
    VQ_DCHECK_ON_MAIN_THREAD();
    auto& defaults = standardUserDefaults();
    // Locked only after standardUserDefaults() has returned, because that call may lock the same
    // mutex, which is not recursive.
    std::lock_guard lock(defaults.m_mutex);
    defaults.load();
}

UserDefaults::UserDefaults(std::filesystem::path file)
    : m_file(std::move(file))
{
    load();
}

std::filesystem::path UserDefaults::copyPath() const
{
    return m_file.string() + kCopySuffix;
}

// Leaves m_values empty unless the file, or the copy in its place, decodes. The caller holds
// m_mutex.
void UserDefaults::load()
{
    m_values.clear();
    if (auto values = dictionaryIn(m_file)) {
        m_values = std::move(*values);
        return;
    }
    std::error_code error;
    // A missing file is an ordinary first start: the defaults stay empty and the copy is not
    // consulted. symlink_status does not follow links, so a dangling link counts as there.
    if (!std::filesystem::exists(std::filesystem::symlink_status(m_file, error)))
        return;
    // There but unreadable: kept aside for a look, and the copy stands in, so a damaged file
    // signs nobody out.
    const auto movedTo = files::moveAside(m_file);
    // Read before save() below, which writes both files again from the values recovered here.
    auto copy = dictionaryIn(copyPath());
    Log::write("设置文件 " + m_file.filename().string() + " 已损坏"
        + (movedTo ? "，已移到 " + movedTo->filename().string() : std::string("，无法移开"))
        + (copy ? "，改用副本" : "，改用新文件"));
    if (!copy)
        return;
    m_values = std::move(*copy);
    save();
}

std::optional<Value::Dictionary> UserDefaults::dictionaryIn(const std::filesystem::path& file)
{
    auto bytes = files::read(file);
    if (!bytes)
        return std::nullopt;
    auto decoded = Value::fromPropertyList(*bytes);
    // A property list may have another kind at its root; settings need a dictionary, so anything
    // else counts as unreadable.
    if (!decoded || !decoded->isDictionary())
        return std::nullopt;
    return decoded->asDictionary();
}

// Writes the same bytes to the file and then to the copy. The answer speaks for the main file; a
// failed copy does not change it. The caller holds m_mutex.
bool UserDefaults::save()
{
    files::makeFolders(m_file.parent_path());
    const auto bytes = Value(m_values).toBinary();
    const bool saved = files::writeAtomically(m_file, bytes);
    files::writeAtomically(copyPath(), bytes);
    return saved;
}

std::optional<Value> UserDefaults::objectForKey(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_values.find(key);
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

void UserDefaults::setObject(const Value& value, const std::string& key)
{
    // Handed over before the lock is taken: removeObjectForKey locks the same non-recursive mutex.
    if (value.isNull()) {
        removeObjectForKey(key);
        return;
    }
    std::lock_guard lock(m_mutex);
    m_values[key] = value;
    save();
}

void UserDefaults::removeObjectForKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    // Removing a key that is not there leaves the disk untouched.
    if (m_values.erase(key) > 0)
        save();
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    // Numbers come back as their text, 42 as "42"; dates, data, arrays and dictionaries give
    // nullopt.
    if (!value || !(value->isText() || value->isNumber()))
        return std::nullopt;
    return value->asText();
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    return value ? value->asInt() : 0;
}

double UserDefaults::doubleForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    return value ? value->asReal() : 0;
}

bool UserDefaults::boolForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    return value ? value->asBool() : false;
}

std::optional<Date> UserDefaults::dateForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    return value ? value->asDate() : std::nullopt;
}

std::optional<Bytes> UserDefaults::dataForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    if (!value || !value->isData())
        return std::nullopt;
    return value->asData();
}

std::optional<Value::Array> UserDefaults::arrayForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    if (!value || !value->isArray())
        return std::nullopt;
    return value->asArray();
}

std::optional<Value::Dictionary> UserDefaults::dictionaryForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    if (!value || !value->isDictionary())
        return std::nullopt;
    return value->asDictionary();
}

Value::Dictionary UserDefaults::dictionaryRepresentation() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy made under the lock, so later changes do not show in it.
    return m_values;
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    return save();
}

std::filesystem::path UserDefaults::filePath() const
{
    std::lock_guard lock(m_mutex);
    return m_file;
}

}
