/*
 * Lists Graph albums, one row per album. The constructor points the request at the user's own
 * albums, and setAlbumID redirects it to another id's albums. Each reply is appended to data_ and
 * the table is reloaded. A row pushes a photo grid for that album onto the shared stack.
 */
#include "photo_sources/fb_album_table_view_controller.h"

#include "photo_sources/grid_view_controller.h"
#include "social/graph/kt_image_loader.h"
#include "ui/progress_overlay.h"

namespace mugzap {

std::shared_ptr<FBAlbumTableViewControllerViewController>
FBAlbumTableViewControllerViewController::initWithFacebookTableViewType(
    int type, PhotoSourceServices services, std::weak_ptr<FacebookPickerNavigationController> stack) {
    return std::shared_ptr<FBAlbumTableViewControllerViewController>(
        new FBAlbumTableViewControllerViewController(type, std::move(services), std::move(stack)));
}

FBAlbumTableViewControllerViewController::FBAlbumTableViewControllerViewController(
    int type, PhotoSourceServices services, std::weak_ptr<FacebookPickerNavigationController> stack)
    : PhotoListViewController(std::move(services), std::move(stack), kTableHeight), tableViewType_(type) {
    fbPath_ = "/me/albums";
    setTitle("Albums");
}

void FBAlbumTableViewControllerViewController::setAlbumID(const std::string& albumID) {
    albumID_ = albumID;
    fbPath_ = "/" + albumID + "/albums";
}

void FBAlbumTableViewControllerViewController::replyArrived(const nlohmann::json& reply) {
    services_.overlay->dismissOverlay();
    services_.imageLoader->cancelImageDownloads();
    const auto rows = rowsFromReply(reply, graphBaseURL(), accessToken());
    // Rows are appended, not replaced, so successive replies accumulate in reply order.
    data_.insert(data_.end(), rows.begin(), rows.end());
    // An empty reply only retitles the screen; the table is not reloaded for it.
    if (rows.empty()) {
        setTitle("No Albums");
        return;
    }
    reloadData();
}

void FBAlbumTableViewControllerViewController::rowSelected(const PhotoSourceRow& row) {
    auto stack = stack_.lock();
    // The stack is held weakly; once it is gone, a tap does nothing.
    if (!stack) return;
    auto grid = GridViewController::init(services_, stack_);
    grid->setAlbumID(row.id);
    grid->setAlbumTitle(row.name);
    stack->pushController(grid, true);
}

}  // namespace mugzap
