#pragma once
// The albums of the user (type 0) or of a friend (type 1): one row per album,
// in reply order, with its cover; a row opens its photo grid.

#include "photo_sources/photo_list_view_controller.h"

namespace mugzap {

class FBAlbumTableViewControllerViewController : public PhotoListViewController {
public:
    static constexpr float kTableHeight = 50;

    static std::shared_ptr<FBAlbumTableViewControllerViewController> initWithFacebookTableViewType(
        int type, PhotoSourceServices services, std::weak_ptr<FacebookPickerNavigationController> stack);

    // The friend's id; the Graph path becomes "/<id>/albums".
    void setAlbumID(const std::string& albumID);
    const std::string& albumID() const { return albumID_; }
    int tableViewType() const { return tableViewType_; }
    const std::vector<PhotoSourceRow>& data() const { return data_; }

protected:
    std::vector<PhotoListSection> sections() const override { return {{"", &data_}}; }
    void replyArrived(const nlohmann::json& reply) override;
    void rowSelected(const PhotoSourceRow& row) override;
    const char* handlerName() const override { return "albumReplyArrived"; }

private:
    FBAlbumTableViewControllerViewController(int type, PhotoSourceServices services,
                                             std::weak_ptr<FacebookPickerNavigationController> stack);

    std::vector<PhotoSourceRow> data_;
    int tableViewType_;
    std::string albumID_;
};

}  // namespace mugzap
