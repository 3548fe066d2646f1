#pragma once

#include "core/store/SqlValue.h"

#include <string>
#include <utility>
#include <vector>

namespace vq {

// A row filter of the table store: column = value pairs joined by AND. Columns come from the
// fixed row layout only and values are always bound, so no caller text becomes SQL.
class StoreCondition {
public:
    StoreCondition() = default;
    static StoreCondition where(std::string column, std::string value);
    StoreCondition& andWhere(std::string column, std::string value);

    bool isEmpty() const { return m_terms.empty(); }
    // Every column is one of the layout's filterable columns.
    bool isValid() const;
    // "type = ? AND text1 = ?"
    std::string sql() const;
    SqlValues values() const;

    static bool isFilterableColumn(const std::string& column);

private:
    std::vector<std::pair<std::string, std::string>> m_terms;
};

}
