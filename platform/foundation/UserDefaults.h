#pragma once

#include "platform/foundation/Value.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// The application's key-value settings, kept in a binary property list under the sandbox's
// preferences folder, with a copy beside it. Every change is written through at once to both
// (atomically, owner-only), so nothing is lost when the process ends. A file that is there but
// does not decode is moved aside with a log line, and the copy stands in for it (empty defaults
// when the copy does not decode either). Thread-safe, but for the reset: the main thread's, as
// the sandbox's root it follows (Debug builds fail it elsewhere).
class UserDefaults {
public:
    // Follows the sandbox: after Sandbox::setRoot() the next call reads the new root's defaults.
    static UserDefaults& standardUserDefaults();
    // Forgets what is in memory and reads the defaults of the sandbox's current root again.
    static void resetStandardUserDefaults();

    // Absent when the key was never set or was removed.
    std::optional<Value> objectForKey(const std::string& key) const;
    // A null value removes the key.
    void setObject(const Value& value, const std::string& key);
    void removeObjectForKey(const std::string& key);

    // Typed reads: absent or of another kind -> nullopt (text) or the fallback of Value's accessors.
    std::optional<std::string> stringForKey(const std::string& key) const;
    std::int64_t integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    std::optional<Date> dateForKey(const std::string& key) const;
    std::optional<Bytes> dataForKey(const std::string& key) const;
    std::optional<Value::Array> arrayForKey(const std::string& key) const;
    std::optional<Value::Dictionary> dictionaryForKey(const std::string& key) const;

    void setString(const std::string& value, const std::string& key) { setObject(Value(value), key); }
    void setInteger(std::int64_t value, const std::string& key) { setObject(Value(value), key); }
    void setDouble(double value, const std::string& key) { setObject(Value(value), key); }
    void setBool(bool value, const std::string& key) { setObject(Value(value), key); }
    void setDate(Date value, const std::string& key) { setObject(Value(value), key); }
    void setData(Bytes value, const std::string& key) { setObject(Value(std::move(value)), key); }

    Value::Dictionary dictionaryRepresentation() const;

    // Writes the defaults to disk; answers whether the file now holds them.
    bool synchronize();

    std::filesystem::path filePath() const;
    // Beside the file: its name and kCopySuffix.
    std::filesystem::path copyPath() const;
    static constexpr const char* kCopySuffix = ".copy";

    explicit UserDefaults(std::filesystem::path file);

private:
    void load();
    bool save();
    static std::optional<Value::Dictionary> dictionaryIn(const std::filesystem::path& file);

    mutable std::mutex m_mutex;
    std::filesystem::path m_file;
    Value::Dictionary m_values;
    unsigned long m_sandboxGeneration = 0;
};

}
