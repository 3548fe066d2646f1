#pragma once

#include "core/store/SqlValue.h"

#include <optional>
#include <string>

struct sqlite3_stmt;

namespace vq {

// The current result row of a running query; valid only inside the row callback.
class DatabaseRow {
public:
    explicit DatabaseRow(sqlite3_stmt* statement) : m_statement(statement) {}

    int columnCount() const;
    std::string columnName(int column) const;
    int columnIndex(const std::string& name) const;  // -1 when absent
    bool isNull(int column) const;
    std::optional<std::string> text(int column) const;
    std::optional<Blob> blob(int column) const;
    // As SQLite converts the column to a number (a text that is no number reads 0).
    double doubleValue(int column) const;
    std::int64_t intValue(int column) const;

private:
    sqlite3_stmt* m_statement;
};

}
