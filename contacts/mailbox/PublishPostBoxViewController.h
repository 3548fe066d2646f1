#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "kit/CustomTextView.h"

#include <memory>
#include <string>

namespace vq {

// The parent's letter to the principal: up to 300 counted characters, an anonymous switch and a
// send item that works only for 1 to 300 of them. A strategy on the mine module's
// `principal_mailbox` runs instead of the send. Sent, the page closes; its text is never kept.
class PublishPostBoxViewController : public platform::ui::ViewController, public platform::ui::TextViewDelegate {
public:
    PublishPostBoxViewController();
    static std::shared_ptr<PublishPostBoxViewController> make();
    std::string className() const override { return "PublishPostBoxViewController"; }

    // UTF-16 units; 0 for a text of blanks only (spaces, tabs, line breaks, the wide space).
    static long countWord(const std::string& text);
    // 300 less the counted length; stays put while a Chinese composition is marked.
    long remaining() const { return m_remaining; }

    const std::shared_ptr<CustomTextView>& contentTextView() const { return m_contentTextView; }
    const std::shared_ptr<platform::ui::Label>& countLabel() const { return m_countLabel; }
    const std::shared_ptr<platform::ui::Switch>& switchOpen() const { return m_switchOpen; }
    std::shared_ptr<platform::ui::BarButtonItem> sendItem() { return navigationItem().rightBarButtonItem(); }

    void setupTextCountTip(platform::ui::TextView& textView);
    void publishPostBox();
    void pop();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void textViewDidChange(platform::ui::TextView& textView) override;

private:
    void setSubView();
    void setSendEnabled(bool enabled);

    long m_remaining = 0;
    std::shared_ptr<CustomTextView> m_contentTextView;
    std::shared_ptr<platform::ui::Label> m_countLabel;
    std::shared_ptr<platform::ui::Switch> m_switchOpen;
    std::shared_ptr<platform::ui::Label> m_switchCaption;
    std::shared_ptr<platform::ui::View> m_switchRow;
};

}
