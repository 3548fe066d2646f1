/*
 * Declares a table form of three rows that serves as its own data source and as a text field
 * delegate. The controller shares ownership of the three fields, the save button and the cells.
 * The two checks on the typed text are static, so they work from their arguments alone and can run
 * without a screen.
 */
#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"

#include <memory>
#include <string>

namespace vq {

// The password change: the old password, the new one twice; checked here, sent enciphered, and
// after a success the parent signs in again.
class RevisePasswordTableViewController : public platform::ui::TableViewController, public platform::ui::TextFieldDelegate {
public:
    static constexpr double kRowHeight = 50;

    RevisePasswordTableViewController();
    static std::shared_ptr<RevisePasswordTableViewController> make();
    std::string className() const override { return "RevisePasswordTableViewController"; }

    void savePassword();
    // A character outside the ASCII letters and digits.
    static bool haveSepacileString(const std::string& text);
    // The first refusal of the new password and its confirmation, or none.
    static std::optional<std::string> refusal(const std::string& passwordNew, const std::string& confirmation);

    // These accessors return shared pointers by value, so a caller that keeps one keeps the field
    // or button alive even after the controller is gone.
    std::shared_ptr<platform::ui::TextField> oldTextField() const { return m_oldTextField; }
    std::shared_ptr<platform::ui::TextField> textfieldNew() const { return m_textfieldNew; }
    std::shared_ptr<platform::ui::TextField> textfieldNew2() const { return m_textfieldNew2; }
    std::shared_ptr<platform::ui::BarButtonItem> saveItem() const { return m_saveItem; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The section argument is ignored, so whatever section is asked about gets three rows.
    int numberOfRowsInSection(platform::ui::TableView&, int) override { return 3; }
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return kRowHeight; }
    // Close to no header at all, yet not zero.
    double heightForHeaderInSection(platform::ui::TableView&, int) override { return 0.1; }
    void textFieldDidBeginEditing(platform::ui::TextField& field) override;

private:
    void updateSaveItem();

    std::shared_ptr<platform::ui::TextField> m_oldTextField;
    std::shared_ptr<platform::ui::TextField> m_textfieldNew;
    std::shared_ptr<platform::ui::TextField> m_textfieldNew2;
    // Does not own its field, unlike the shared pointers around it. It starts null, so test it
    // before use.
    platform::ui::TextField* m_myTextField = nullptr;
    std::shared_ptr<platform::ui::BarButtonItem> m_saveItem;
    std::vector<std::shared_ptr<platform::ui::TableViewCell>> m_cells;
};

}
