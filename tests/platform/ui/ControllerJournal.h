/*
 * Gives tests a screen that logs its life-cycle calls. Several controllers can share one journal,
 * so the order of events across screens can be read from a single list, with entries such as
 * "a.willAppear".
 */
#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::ui::testing {

// A screen that writes its life-cycle calls, "name.event", to a shared journal.
class JournalingController : public ViewController {
public:
    JournalingController(std::string name, std::shared_ptr<std::vector<std::string>> journal)
        : m_name(std::move(name)), m_journal(std::move(journal))
    {
    }
    static std::shared_ptr<JournalingController> make(std::string name, std::shared_ptr<std::vector<std::string>> journal)
    {
        return std::make_shared<JournalingController>(std::move(name), std::move(journal));
    }
    // The class name is the instance's own name, so two of these controllers can be told apart by
    // it.
    std::string className() const override { return m_name; }

    void viewDidLoad() override { note("load"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }

private:
    // The journal is used without a check, so it must not be null.
    void note(const char* event) { m_journal->push_back(m_name + "." + event); }

    std::string m_name;
    std::shared_ptr<std::vector<std::string>> m_journal;
};

}
