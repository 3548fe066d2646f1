#pragma once

#include "contacts/contactbook/HomeContactInterface.h"
#include "contacts/contactbook/HomeContactModels.h"
#include "contacts/contactbook/ZQCommentInputView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

namespace vq {

// The current child's contact book: the behaviour summary, then a section of teacher records
// per day. Loads the summary and then the records from the server on opening and on each
// pull-down; when the summary cannot be fetched it shows the cached contact book instead, then
// the failure. Carries a comment bar that stays hidden: parents read here, they do not write.
class HomeContactViewController : public platform::ui::ViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate,
                                  public ZQCommentInputViewDelegate {
public:
    HomeContactViewController();
    ~HomeContactViewController() override;
    static std::shared_ptr<HomeContactViewController> make();
    std::string className() const override { return "HomeContactViewController"; }

    const std::optional<HomeContactScoreModel>& contactScore() const { return m_contactScore; }
    const std::vector<HomeContactArrayModel>& cellList() const { return m_cellList; }
    const std::shared_ptr<platform::ui::TableView>& homeContactTableview() const { return m_homeContactTableview; }
    const std::shared_ptr<ZQCommentInputView>& zqCommentInputView() const { return m_zqCommentInputView; }
    const std::shared_ptr<platform::ui::RefreshHeader>& refreshHeader() const { return m_header; }
    double keyboardHeight() const { return m_keyboardHeight; }
    void setCurrentClickCell(std::optional<platform::ui::IndexPath> path) { m_currentClickCell = path; }

    void loadHomeContactServerData();
    void loadHomeContactDBData();
    // Both reads at once under "加载中..."; the list is redrawn once both have answered. No
    // screen calls it: the contact book loads the summary first.
    void syncData();
    void popClick();
    void showInputView();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfSectionsInTableView(platform::ui::TableView&) override;
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForHeaderInSection(platform::ui::TableView&, int section) override;
    double heightForFooterInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::View> viewForHeaderInSection(platform::ui::TableView&, int section) override;
    void scrollViewDidScroll(platform::ui::ScrollView&) override;

    // A comment written in the bar goes nowhere: the parent's contact book takes none.
    void ZQCommentInputViewDidComment(ZQCommentInputView&, const std::string&) override {}
    void inputViewHeightChanged(double change) override;

private:
    void configView();
    void initCommentInputView();
    void handleKeyboardWillShow(const platform::Notification& note);
    void handleKeyboardWillHidden();
    void changeInputViewLocation(double keyboardHeight);
    void pushTableView(double height, double increment);
    HomeContactInterface currentChildInterface() const;
    // The view less the status bar.
    platform::Rect listFrame();
    const HomeContact& recordAt(platform::ui::IndexPath path) const;

    std::shared_ptr<platform::ui::TableView> m_homeContactTableview;
    std::optional<HomeContactScoreModel> m_contactScore;
    std::vector<HomeContactArrayModel> m_cellList;
    std::shared_ptr<ZQCommentInputView> m_zqCommentInputView;
    std::shared_ptr<platform::ui::RefreshHeader> m_header;
    double m_keyboardHeight = 0;
    std::optional<platform::ui::IndexPath> m_currentClickCell;
};

}
