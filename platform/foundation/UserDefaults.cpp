#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"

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
        auto generation = Sandbox::generation();
        g_standard = std::make_unique<UserDefaults>(Sandbox::preferences() / kFileName);
        g_standard->m_sandboxGeneration = generation;
        return *g_standard;
    }
    auto generation = Sandbox::generation();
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
    auto& defaults = standardUserDefaults();
    std::lock_guard lock(defaults.m_mutex);
    defaults.load();
}

UserDefaults::UserDefaults(std::filesystem::path file)
    : m_file(std::move(file))
{
    load();
}

void UserDefaults::load()
{
    m_values.clear();
    auto bytes = files::read(m_file);
    if (!bytes)
        return;
    auto decoded = Value::fromPropertyList(*bytes);
    if (decoded && decoded->isDictionary())
        m_values = decoded->asDictionary();
}

bool UserDefaults::save()
{
    files::makeFolders(m_file.parent_path());
    return files::writeAtomically(m_file, Value(m_values).toBinary());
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
    if (m_values.erase(key) > 0)
        save();
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const
{
    auto value = objectForKey(key);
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
