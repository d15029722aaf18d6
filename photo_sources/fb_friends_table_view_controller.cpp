/*
 * Shows the user's friends grouped into lettered sections with an index beside them. Each reply
 * replaces the whole list, which friendSections sorts into the fixed per-letter array. Any search
 * rows are cleared before the table reloads. Selecting a friend pushes a source menu built for
 * that friend onto the stack.
 */
#include "photo_sources/fb_friends_table_view_controller.h"

#include "photo_sources/fb_main_selection_view_controller.h"
#include "social/graph/kt_image_loader.h"
#include "ui/progress_overlay.h"

namespace mugzap {

std::shared_ptr<FBFriendsTableViewController> FBFriendsTableViewController::init(
    PhotoSourceServices services, std::weak_ptr<FacebookPickerNavigationController> stack) {
    return std::shared_ptr<FBFriendsTableViewController>(
        new FBFriendsTableViewController(std::move(services), std::move(stack)));
}

FBFriendsTableViewController::FBFriendsTableViewController(PhotoSourceServices services,
                                                           std::weak_ptr<FacebookPickerNavigationController> stack)
    : PhotoListViewController(std::move(services), std::move(stack), kRowHeight) {
    fbPath_ = "/me/friends";
    setTitle("Friends");
}

std::vector<PhotoListSection> FBFriendsTableViewController::sections() const {
    std::vector<PhotoListSection> shown;
    // Every section is listed, empty ones too, pairing the alphabet's i-th title with its sorted
    // rows.
    for (std::size_t i = 0; i < kFriendSectionCount; ++i) shown.push_back({friendsAlphabet()[i], &sortedDataArray_[i]});
    return shown;
}

std::vector<std::string> FBFriendsTableViewController::sectionIndexTitles() const {
    return {friendsAlphabet().begin(), friendsAlphabet().end()};
}

void FBFriendsTableViewController::replyArrived(const nlohmann::json& reply) {
    services_.imageLoader->cancelImageDownloads();
    data_ = rowsFromReply(reply, graphBaseURL(), accessToken());
    sortedDataArray_ = friendSections(data_);
    // Search rows built from the previous list are dropped along with it.
    searchData_.clear();
    reloadData();
    services_.overlay->dismissOverlay();
}

void FBFriendsTableViewController::rowSelected(const PhotoSourceRow& row) {
    auto stack = stack_.lock();
    if (!stack) return;
    // The menu gets type 1, and the friend's Graph id goes in as its album id.
    auto menu = FBMainSelectionViewController::initWithFacebookMainTableViewType(1, services_, stack_);
    menu->setFriendsName(row.name);
    menu->setAlbumID(row.id);
    stack->pushController(menu, true);
}

}  // namespace mugzap
