#pragma once

#include "platform/ui/IndexPath.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

// The cells of a scrolling list: those shown, by index path, and those scrolled out, waiting in
// the queue of their reuse identifier until a row or item takes them again. Shared by the table
// and the collection view; `Cell` is a view with reuseIdentifier() and prepareForReuse().
template <class Cell>
class ReusableCells {
public:
    using CellPtr = std::shared_ptr<Cell>;
    using Visible = std::map<IndexPath, CellPtr>;

    // A waiting cell of the identifier, prepared for reuse; none when none waits.
    CellPtr dequeue(const std::string& identifier)
    {
        auto queue = m_waiting.find(identifier);
        if (queue == m_waiting.end() || queue->second.empty())
            return nullptr;
        auto cell = queue->second.back();
        queue->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }

    // The cell shown at the path, or none.
    CellPtr at(IndexPath path) const
    {
        auto found = m_visible.find(path);
        return found == m_visible.end() ? nullptr : found->second;
    }

    // The shown cells and their paths, in index path order.
    std::vector<CellPtr> cells() const
    {
        std::vector<CellPtr> cells;
        for (const auto& [path, cell] : m_visible)
            cells.push_back(cell);
        return cells;
    }

    std::vector<IndexPath> paths() const
    {
        std::vector<IndexPath> paths;
        for (const auto& [path, cell] : m_visible)
            paths.push_back(path);
        return paths;
    }

    Visible& visible() { return m_visible; }
    const Visible& visible() const { return m_visible; }

    // Takes the cell off screen; one with a reuse identifier waits in its queue.
    void recycle(const CellPtr& cell)
    {
        cell->removeFromSuperview();
        if (!cell->reuseIdentifier().empty())
            m_waiting[cell->reuseIdentifier()].push_back(cell);
    }

    // Recycles every shown cell whose path `drop` answers true for.
    template <class Drop>
    void recycleIf(Drop drop)
    {
        for (auto it = m_visible.begin(); it != m_visible.end();) {
            if (drop(it->first)) {
                auto cell = it->second;
                it = m_visible.erase(it);
                recycle(cell);
            } else {
                ++it;
            }
        }
    }

    // Recycles the cell shown at the path, if any.
    void recycleAt(IndexPath path)
    {
        if (auto found = m_visible.find(path); found != m_visible.end()) {
            auto cell = found->second;
            m_visible.erase(found);
            recycle(cell);
        }
    }

    // Recycles every shown cell, the last row's first: rows taking cells again in order get the
    // cells they had, which need not set up again what they already show.
    void recycleAll()
    {
        auto visible = std::move(m_visible);
        m_visible.clear();
        for (auto it = visible.rbegin(); it != visible.rend(); ++it)
            recycle(it->second);
    }

private:
    Visible m_visible;
    std::map<std::string, std::vector<CellPtr>> m_waiting;
};

}
