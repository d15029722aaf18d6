#pragma once
// What the album and friends lists share: a plain table with the search bar
// as its header, one request for the list when the screen loads, thumbnail
// rows, the search over the names, and the image loader held back while the
// table scrolls so that rows flying past fetch nothing.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "photo_sources/facebook_picker_navigation_controller.h"
#include "photo_sources/item_scroll_view.h"
#include "photo_sources/photo_source_rows.h"
#include "photo_sources/photo_source_services.h"
#include "platform/runtime/error.h"
#include "platform/views/label.h"

namespace mugzap {

class ImageCell;
class SearchBarView;
class SectionIndexView;

struct PhotoListSection {
    std::string title;  // empty: no header
    const std::vector<PhotoSourceRow>* rows;
};

class PhotoListViewController : public ScrollViewDelegate,
                                public std::enable_shared_from_this<PhotoListViewController> {
public:
    static constexpr float kSectionHeaderHeight = 22;

    // Builds the table and its search bar, then asks for the list (when the session is valid).
    void viewDidLoad();
    Screen screen();
    void viewDidDisappear();
    void viewDidUnload();
    // The screen took a new size: the table, its search bar and its index follow it.
    void resize(Size size);

    const std::string& title() const { return titleLabel_->text(); }
    const std::string& fbPath() const { return fbPath_; }
    const std::vector<PhotoSourceRow>& searchData() const { return searchData_; }
    const std::string& searchText() const { return searchText_; }
    // The search text changed: the results are found again and shown instead of the list (none: the list).
    void searchTextDidChange(std::string text);

    // The rows on screen, in display order (the results while searching), and their selection.
    std::vector<PhotoSourceRow> displayedRows() const;
    void didSelectRow(std::size_t row);
    const std::shared_ptr<ItemScrollView>& tableView() const { return tableView_; }
    ImageCell* cellForRow(std::size_t row) const;
    // The titled section headers shown, top to bottom.
    std::vector<std::string> sectionHeaderTitles() const;
    // Jumps to a section of the main table, as the index does.
    void scrollToSection(std::size_t section);
    const std::shared_ptr<SectionIndexView>& sectionIndex() const { return sectionIndex_; }
    float rowHeight() const { return rowHeight_; }

    void scrollViewWillBeginDragging(ScrollView& scrollView) override;
    void scrollViewDidScroll(ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;

protected:
    PhotoListViewController(PhotoSourceServices services, std::weak_ptr<FacebookPickerNavigationController> stack,
                            float rowHeight);

    // The main table's sections, and the section index beside it (none: no index).
    virtual std::vector<PhotoListSection> sections() const = 0;
    virtual std::vector<std::string> sectionIndexTitles() const { return {}; }
    virtual void replyArrived(const nlohmann::json& reply) = 0;
    virtual void rowSelected(const PhotoSourceRow& row) = 0;
    // The name of the screen's reply handler, for the log.
    virtual const char* handlerName() const = 0;

    void reloadData();
    void setTitle(const std::string& title) { titleLabel_->setText(title); }
    std::string graphBaseURL() const;
    std::string accessToken() const;

    PhotoSourceServices services_;
    std::weak_ptr<FacebookPickerNavigationController> stack_;
    std::string fbPath_;
    std::vector<PhotoSourceRow> searchData_;

private:
    void requestFailed(const Error& error);
    std::vector<PhotoListSection> shownSections() const;
    // The row at a place of the flat display order, or nullptr.
    const PhotoSourceRow* rowAt(std::size_t row) const;
    std::shared_ptr<View> cellFor(std::size_t row, std::shared_ptr<View> reusable);

    float rowHeight_;
    std::string searchText_;
    std::shared_ptr<View> window_, view_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ItemScrollView> tableView_;
    std::shared_ptr<SearchBarView> searchBar_;
    std::shared_ptr<SectionIndexView> sectionIndex_;
    std::vector<std::shared_ptr<Label>> headers_;
    std::vector<float> sectionTops_;
    bool scrolling_ = false;
};

}  // namespace mugzap
