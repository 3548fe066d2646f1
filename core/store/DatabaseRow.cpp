/*
 * Reads the columns of the row a statement currently stands on. The value readers treat a negative
 * index, which is what a failed name lookup gives, as null or zero without asking SQLite.
 */
#include "core/store/DatabaseRow.h"

#include <sqlite3.h>

#include <cstring>

namespace vq {

int DatabaseRow::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

std::string DatabaseRow::columnName(int column) const
{
    const char* name = sqlite3_column_name(m_statement, column);
    return name ? name : "";
}

int DatabaseRow::columnIndex(const std::string& name) const
{
    // The comparison ignores ASCII case, and the first of several equal names wins.
    const int count = columnCount();
    for (int i = 0; i < count; ++i) {
        const char* columnName = sqlite3_column_name(m_statement, i);
        if (columnName && sqlite3_stricmp(columnName, name.c_str()) == 0)
            return i;
    }
    return -1;
}

bool DatabaseRow::isNull(int column) const
{
    return column < 0 || sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::optional<std::string> DatabaseRow::text(int column) const
{
    if (isNull(column))
        return std::nullopt;
    // The text call has to come before the byte count: it may convert the value to UTF-8, and the
    // count must describe the converted form.
    const auto* bytes = sqlite3_column_text(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

std::optional<Blob> DatabaseRow::blob(int column) const
{
    if (isNull(column))
        return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    // NULL has already returned above, so a null pointer here means a blob of length zero: an
    // empty value, not an absent one.
    if (!bytes || size <= 0)
        return Blob{};
    return Blob(bytes, bytes + size);
}

double DatabaseRow::doubleValue(int column) const
{
    return column < 0 ? 0.0 : sqlite3_column_double(m_statement, column);
}

std::int64_t DatabaseRow::intValue(int column) const
{
    return column < 0 ? 0 : sqlite3_column_int64(m_statement, column);
}

}
