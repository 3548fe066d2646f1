/*
 * Turns a list of column and value pairs into a SQL filter text and the values to bind to it. Both
 * walk the list in the same order, so the nth value meets the nth placeholder. Adding a term
 * checks nothing and sql() copies column names as they are, so isValid must pass before the text
 * is used.
 */
#include "core/store/StoreCondition.h"

#include <array>
#include <string_view>

namespace vq {

StoreCondition StoreCondition::where(std::string column, std::string value)
{
    StoreCondition condition;
    condition.andWhere(std::move(column), std::move(value));
    return condition;
}

StoreCondition& StoreCondition::andWhere(std::string column, std::string value)
{
    m_terms.emplace_back(std::move(column), std::move(value));
    return *this;
}

bool StoreCondition::isFilterableColumn(const std::string& column)
{
    static constexpr std::array<std::string_view, 7> kColumns { "id", "createdTime", "type", "position", "text1", "text2", "text3" };
    for (auto name : kColumns) {
        if (name == column)
            return true;
    }
    return false;
}

// An empty condition passes too, and its sql() is an empty text.
bool StoreCondition::isValid() const
{
    for (const auto& [column, value] : m_terms) {
        if (!isFilterableColumn(column))
            return false;
    }
    return true;
}

std::string StoreCondition::sql() const
{
    std::string text;
    for (const auto& [column, value] : m_terms) {
        if (!text.empty())
            text += " AND ";
        text += column + " = ?";
    }
    return text;
}

SqlValues StoreCondition::values() const
{
    SqlValues values;
    values.reserve(m_terms.size());
    for (const auto& [column, value] : m_terms)
        values.emplace_back(value);
    return values;
}

}
