/*
 * Fills the shared screen registry with factories for the contacts and mailbox screens and for two
 * of the summary views. Screens go in as storyboards and plain views as nibs, each under its own
 * key. The factories capture nothing, so they depend on no state of this function once it has
 * returned.
 */
#include "contacts/contactbook/ContactBookScreens.h"

#include "contacts/contactbook/HomeContactViewController.h"
#include "contacts/contactbook/Keys.h"
#include "contacts/contactbook/SummaryViews.h"
#include "contacts/mailbox/Keys.h"
#include "contacts/mailbox/PostListViewController.h"
#include "contacts/mailbox/PublishPostBoxViewController.h"
#include "contacts/teachers/MessageTableViewController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenKeys.h"

namespace vq {

void registerContactBookScreens()
{
    auto& registry = platform::ui::ScreenRegistry::shared();
    // The contacts key leads to the message table of the teachers folder.
    registry.registerStoryboard(kScreenContacts, [] { return MessageTableViewController::make(); });
    registry.registerStoryboard(kScreenHomeContact, [] { return HomeContactViewController::make(); });
    registry.registerStoryboard(kScreenMailbox, [] { return PostListViewController::make(); });
    registry.registerStoryboard(kStoryboardPublishPostBox, [] { return PublishPostBoxViewController::make(); });
    registry.registerNib(kNibHeadDateView, [] { return HeadDateView::makeHeadDateView(); });
    registry.registerNib(kNibTagView, [] { return TagView::tagView(); });
}

}
