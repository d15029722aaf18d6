#pragma once
// The user's friends, sorted by name in 27 sections ("A" to "Z", then "#")
// with an index beside them; a friend opens a source menu for that friend.

#include <array>

#include "photo_sources/photo_list_view_controller.h"

namespace mugzap {

class FBFriendsTableViewController : public PhotoListViewController {
public:
    static constexpr float kRowHeight = 44;

    static std::shared_ptr<FBFriendsTableViewController> init(PhotoSourceServices services,
                                                              std::weak_ptr<FacebookPickerNavigationController> stack);

    const std::vector<PhotoSourceRow>& data() const { return data_; }
    const std::array<std::vector<PhotoSourceRow>, kFriendSectionCount>& sortedDataArray() const {
        return sortedDataArray_;
    }
    const std::array<std::string, kFriendSectionCount>& alphabet() const { return friendsAlphabet(); }

protected:
    std::vector<PhotoListSection> sections() const override;
    std::vector<std::string> sectionIndexTitles() const override;
    void replyArrived(const nlohmann::json& reply) override;
    void rowSelected(const PhotoSourceRow& row) override;
    const char* handlerName() const override { return "friendsReplyArrived"; }

private:
    FBFriendsTableViewController(PhotoSourceServices services, std::weak_ptr<FacebookPickerNavigationController> stack);

    std::vector<PhotoSourceRow> data_;
    std::array<std::vector<PhotoSourceRow>, kFriendSectionCount> sortedDataArray_;
};

}  // namespace mugzap
