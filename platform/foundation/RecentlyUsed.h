#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <list>
#include <unordered_map>
#include <utility>

namespace platform {

// The most recently used values by key: at most `capacity` of them and, given a cost per entry,
// at most `budget` in all (the newest one stays whatever it costs). Not thread-safe: callers
// keep one per thread or lock around it.
template <class Key, class Value, class Hash = std::hash<Key>>
class RecentlyUsed {
public:
    using Cost = std::function<std::size_t(const Key&, const Value&)>;

    explicit RecentlyUsed(std::size_t capacity, std::size_t budget = std::numeric_limits<std::size_t>::max(), Cost cost = {})
        : m_capacity(capacity)
        , m_budget(budget)
        , m_cost(std::move(cost))
    {
    }

    // The value, now the most recently used; null when absent.
    const Value* find(const Key& key)
    {
        const auto found = m_index.find(key);
        if (found == m_index.end())
            return nullptr;
        m_order.splice(m_order.begin(), m_order, found->second);
        return &found->second->second;
    }

    void insert(Key key, Value value)
    {
        if (const auto found = m_index.find(key); found != m_index.end()) {
            m_spent -= costOf(*found->second);
            m_order.erase(found->second);
            m_index.erase(found);
        }
        m_order.emplace_front(key, std::move(value));
        m_spent += costOf(m_order.front());
        m_index.emplace(std::move(key), m_order.begin());
        while (m_order.size() > 1 && (m_order.size() > m_capacity || m_spent > m_budget)) {
            m_spent -= costOf(m_order.back());
            m_index.erase(m_order.back().first);
            m_order.pop_back();
        }
    }

    void clear()
    {
        m_order.clear();
        m_index.clear();
        m_spent = 0;
    }

    std::size_t size() const { return m_order.size(); }

private:
    using Entry = std::pair<Key, Value>;

    std::size_t costOf(const Entry& entry) const { return m_cost ? m_cost(entry.first, entry.second) : 0; }

    std::size_t m_capacity;
    std::size_t m_budget;
    Cost m_cost;
    std::size_t m_spent = 0;
    std::list<Entry> m_order;
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> m_index;
};

}
