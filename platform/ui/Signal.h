#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform::ui {

// A stream of values that observers follow. An observer gets the latest value at once (when
// there is one), then every new one, in order. Copies share one stream. Main thread.
template <class T>
class Signal {
public:
    using Observer = std::function<void(const T&)>;
    using Token = std::uint64_t;

    Signal() : m_state(std::make_shared<State>()) {}

    Token subscribeNext(Observer observer) const
    {
        const Token token = m_state->nextToken++;
        m_state->observers.emplace(token, observer);
        if (m_state->latest)
            observer(*m_state->latest);
        return token;
    }
    void unsubscribe(Token token) const { m_state->observers.erase(token); }

    void sendNext(T value) const
    {
        m_state->latest = std::move(value);
        // A copy: an observer may subscribe or unsubscribe while it runs.
        const auto observers = m_state->observers;
        for (const auto& [token, observer] : observers) {
            if (m_state->observers.count(token))
                observer(*m_state->latest);
        }
    }
    const std::optional<T>& latest() const { return m_state->latest; }

    template <class F>
    auto map(F transform) const -> Signal<std::decay_t<decltype(transform(std::declval<const T&>()))>>
    {
        Signal<std::decay_t<decltype(transform(std::declval<const T&>()))>> mapped;
        subscribeNext([mapped, transform](const T& value) { mapped.sendNext(transform(value)); });
        return mapped;
    }

    // The latest value of every signal, as a list, each time one of them sends once all have sent.
    static Signal<std::vector<T>> combineLatest(const std::vector<Signal<T>>& signals)
    {
        Signal<std::vector<T>> combined;
        auto values = std::make_shared<std::vector<std::optional<T>>>(signals.size());
        for (std::size_t i = 0; i < signals.size(); ++i) {
            signals[i].subscribeNext([combined, values, i](const T& value) {
                (*values)[i] = value;
                std::vector<T> all;
                for (const auto& each : *values) {
                    if (!each)
                        return;
                    all.push_back(*each);
                }
                combined.sendNext(std::move(all));
            });
        }
        return combined;
    }

private:
    struct State {
        std::map<Token, Observer> observers;
        std::optional<T> latest;
        Token nextToken = 1;
    };
    std::shared_ptr<State> m_state;
};

}
