#pragma once
// The source menu at the root of the photo screens (type 0: the user's own
// albums, tagged photos and friends, with Cancel) and, for a friend (type 1),
// that friend's albums and the photos they are tagged in.

#include <memory>
#include <string>
#include <vector>

#include "photo_sources/facebook_picker_navigation_controller.h"
#include "photo_sources/item_scroll_view.h"
#include "photo_sources/photo_source_services.h"

namespace mugzap {

class FBMainSelectionViewController : public std::enable_shared_from_this<FBMainSelectionViewController> {
public:
    static constexpr float kRowHeight = 44;

    static std::shared_ptr<FBMainSelectionViewController> init(
        PhotoSourceServices services, std::weak_ptr<FacebookPickerNavigationController> stack) {
        return initWithFacebookMainTableViewType(0, std::move(services), std::move(stack));
    }
    static std::shared_ptr<FBMainSelectionViewController> initWithFacebookMainTableViewType(
        int type, PhotoSourceServices services, std::weak_ptr<FacebookPickerNavigationController> stack);

    int tableType() const { return tableType_; }
    const std::string& friendsName() const { return friendsName_; }
    void setFriendsName(std::string name) { friendsName_ = std::move(name); }
    const std::string& albumID() const { return albumID_; }
    void setAlbumID(std::string id) { albumID_ = std::move(id); }
    const std::vector<std::string>& data() const { return data_; }

    void viewDidLoad();
    Screen screen();
    void didSelectRow(std::size_t row);
    // Closes the whole stack.
    void pressedCancel();
    void viewDidDisappear();

    const std::shared_ptr<ItemScrollView>& tableView() const { return tableView_; }
    // The Cancel item on the right of the bar (type 0), else nullptr.
    const std::shared_ptr<View>& cancelButton() const { return cancelButton_; }

private:
    FBMainSelectionViewController(int type, PhotoSourceServices services,
                                  std::weak_ptr<FacebookPickerNavigationController> stack)
        : services_(std::move(services)), stack_(std::move(stack)), tableType_(type) {}

    PhotoSourceServices services_;
    std::weak_ptr<FacebookPickerNavigationController> stack_;
    int tableType_;
    std::string friendsName_, albumID_;
    std::vector<std::string> data_;
    std::shared_ptr<View> window_, view_, cancelButton_;
    std::shared_ptr<ItemScrollView> tableView_;
};

}  // namespace mugzap
