#pragma once

#include "platform/display/InputTranslator.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/MainLoopFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace vqtest {

// A field that takes digits only and judges each change whole (the phone number's filter).
class DigitsOnlyDelegate : public platform::ui::TextFieldDelegate {
public:
    bool textFieldShouldChangeCharactersInRange(platform::ui::TextField&, platform::Range, const std::string& replacement) override
    {
        return replacement.find_first_not_of("0123456789") == std::string::npos;
    }
};

// A text box that takes a change while the result stays under its limit, and otherwise puts the
// result's first `limit` units in place itself and refuses the change (the post's text box).
class CuttingDelegate : public platform::ui::TextViewDelegate {
public:
    explicit CuttingDelegate(std::size_t limit) : m_limit(limit) {}

    bool textViewShouldChangeTextInRange(platform::ui::TextView& view, platform::Range range, const std::string& replacement) override
    {
        const std::string& text = view.text();
        const std::size_t start = platform::utf16::byteOffset(text, range.location);
        const std::size_t end = platform::utf16::byteOffset(text, range.end());
        const std::string result = text.substr(0, start) + replacement + text.substr(end);
        if (platform::utf16::length(result) < m_limit)
            return true;
        view.setText(platform::utf16::substring(result, {0, m_limit}));
        return false;
    }

private:
    std::size_t m_limit;
};

// Records the phases of the touches it is handed.
class TouchRecorder : public platform::ui::View {
public:
    using View::View;
    void touchesBegan(const platform::ui::Touch&) override { phases.push_back("began"); }
    void touchesMoved(const platform::ui::Touch&) override { phases.push_back("moved"); }
    void touchesEnded(const platform::ui::Touch&) override { phases.push_back("ended"); }
    void touchesCancelled(const platform::ui::Touch&) override { phases.push_back("cancelled"); }
    std::vector<std::string> phases;
};

// A key window with an empty root screen, and the desktop's input translated into it.
class DesktopInputTest : public MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        platform::ui::Keyboard::shared().reset();
        platform::ui::Pasteboard::generalPasteboard().setBackend({});
        platform::ui::Pasteboard::generalPasteboard().setString(std::nullopt);
        window = platform::ui::Window::make({0, 0, 375, 667});
        window->setRootViewController(platform::ui::ViewController::make());
        window->makeKeyAndVisible();
        root = window->rootViewController()->view();
        root->setFrame({0, 0, 375, 667});
        input = std::make_unique<platform::display::InputTranslator>(window);
    }

    void TearDown() override
    {
        window->endEditing(true);
        MainLoopTest::TearDown();
    }

    std::shared_ptr<platform::ui::TextField> addField(const platform::Rect& frame, const std::shared_ptr<platform::ui::View>& parent = {})
    {
        auto field = platform::ui::TextField::make(frame);
        (parent ? parent : root)->addSubview(field);
        return field;
    }

    void click(platform::Point point)
    {
        input->buttonDown(point);
        input->buttonUp(point);
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::View> root;
    std::unique_ptr<platform::display::InputTranslator> input;
};

}
