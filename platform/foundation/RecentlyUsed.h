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
        const auto found = m_index.find(std::cref(key));
        if (found == m_index.end())
            return nullptr;
        m_order.splice(m_order.begin(), m_order, found->second);
        return &found->second->second;
    }

    void insert(Key key, Value value)
    {
        // The key is kept once, in its entry, and looked up once (keys can be whole texts).
        m_order.emplace_front(std::move(key), std::move(value));
        const KeyRef newest = std::cref(m_order.front().first);
        if (auto [found, inserted] = m_index.try_emplace(newest, m_order.begin()); !inserted) {
            const auto older = found->second;
            m_index.erase(found);
            m_spent -= costOf(*older);
            m_order.erase(older);
            m_index.emplace(newest, m_order.begin());
        }
        m_spent += costOf(m_order.front());
        while (m_order.size() > 1 && (m_order.size() > m_capacity || m_spent > m_budget)) {
            m_spent -= costOf(m_order.back());
            m_index.erase(std::cref(m_order.back().first));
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
    // The index refers to the keys in the entries, which a list never moves.
    using KeyRef = std::reference_wrapper<const Key>;
    struct KeyRefHash {
        std::size_t operator()(KeyRef key) const { return Hash()(key.get()); }
    };
    struct KeyRefEqual {
        bool operator()(KeyRef a, KeyRef b) const { return a.get() == b.get(); }
    };

    std::size_t costOf(const Entry& entry) const { return m_cost ? m_cost(entry.first, entry.second) : 0; }

    std::size_t m_capacity;
    std::size_t m_budget;
    Cost m_cost;
    std::size_t m_spent = 0;
    std::list<Entry> m_order;
    std::unordered_map<KeyRef, typename std::list<Entry>::iterator, KeyRefHash, KeyRefEqual> m_index;
};

}
