/*
 * The shared base of the list screens. viewDidLoad builds the window, a table (an ItemScrollView),
 * a search bar inside it and, when the subclass gives index titles, a section index. It then
 * requests fbPath_ and sends the reply to the subclass and any error to the shared failure
 * handler. reloadData lays out the shown sections (the subclass's, or one untitled section of
 * search matches) as header labels and row frames; rows are addressed by one flat index across
 * sections. Image downloads are cancelled and suspended while the user drags, then resumed with
 * the rows refilled when scrolling ends.
 */
#include "photo_sources/photo_list_view_controller.h"

#include <tuple>

#include "photo_sources/image_cell.h"
#include "photo_sources/list_request_failure.h"
#include "photo_sources/search_bar_view.h"
#include "photo_sources/section_index_view.h"
#include "platform/views/font_names.h"
#include "social/graph/kt_facebook.h"
#include "social/graph/kt_image_loader.h"
#include "ui/progress_overlay.h"

namespace mugzap {

namespace {
const Color kHeaderColor{0.55f, 0.6f, 0.67f, 1};
}  // namespace

// The title label is made here, not in viewDidLoad, because title() and setTitle dereference it at
// any time.
PhotoListViewController::PhotoListViewController(PhotoSourceServices services,
                                                 std::weak_ptr<FacebookPickerNavigationController> stack,
                                                 float rowHeight)
    : services_(std::move(services)), stack_(std::move(stack)), rowHeight_(rowHeight) {
    // As wide as the bar's title room on a phone, in the bar title's face.
    titleLabel_ = Label::make(Rect(0, 0, 110, 30));
    titleLabel_->setFont(kBarTitleFont, 16);
    titleLabel_->setTextColor({1, 1, 1, 1});
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setUserInteractionEnabled(false);
    titleLabel_->setAccessibility(AccessibleRole::Heading, {});
}

std::string PhotoListViewController::graphBaseURL() const { return services_.facebook->environment().graphBaseURL; }

// With no token the result is empty.
std::string PhotoListViewController::accessToken() const { return services_.facebook->accessToken().value_or(""); }

void PhotoListViewController::viewDidLoad() {
    std::tie(window_, view_) = makeScreenViews(*services_.navigator, Color{1, 1, 1, 1});
    // shared_from_this needs the controller to be owned by a shared_ptr already. The table reaches
    // the controller only through weak references.
    tableView_ = makeItemScrollView(*view_, services_.animator, shared_from_this(), &PhotoListViewController::cellFor,
                                    &PhotoListViewController::didSelectRow);
    std::weak_ptr<PhotoListViewController> weak = weak_from_this();
    searchBar_ = SearchBarView::make(Rect({0, 0}, {view_->bounds().width(), SearchBarView::kSize.height}));
    searchBar_->setTextChangeHandler([weak](std::string text) {
        if (auto self = weak.lock()) self->searchTextDidChange(std::move(text));
    });
    // The bar is a subview of the table, so it scrolls with the rows; reloadData starts the first
    // section below it.
    tableView_->addSubview(searchBar_);
    searchData_.clear();
    // Index titles are asked for only here: an empty list means no index, and resize only moves an
    // existing one.
    if (const auto titles = sectionIndexTitles(); !titles.empty()) {
        const float top = SearchBarView::kSize.height;
        sectionIndex_ = SectionIndexView::make(Rect(view_->bounds().width() - SectionIndexView::kWidth, top,
                                                    SectionIndexView::kWidth, view_->bounds().height() - top),
                                               titles, [weak](std::size_t section) {
                                                   if (auto self = weak.lock()) self->scrollToSection(section);
                                               });
        view_->addSubview(sectionIndex_);
    }
    // Lays out the sections as they are now, before the request.
    reloadData();

    // With no valid session nothing is requested and no overlay is shown.
    if (!services_.facebook->isSessionValid()) return;
    services_.overlay->showWithStatusMaskType("Loading...", ProgressOverlayMaskType::None);
    services_.facebook->requestWithGraphPath(
        fbPath_,
        [weak](const nlohmann::json& reply) {
            if (auto self = weak.lock()) self->replyArrived(reply);
        },
        [weak](const Error& error) {
            if (auto self = weak.lock()) self->requestFailed(error);
        });
}

Screen PhotoListViewController::screen() {
    Screen s;
    s.title = title();
    s.titleView = titleLabel_;
    s.window = window_;
    // The screen owns the controller strongly; the resize and disappearance hooks hold only weak
    // references.
    s.owner = shared_from_this();
    std::weak_ptr<PhotoListViewController> weak = weak_from_this();
    s.didDisappear = disappearanceOf(weak);
    s.didResize = [weak](Size size) {
        if (auto self = weak.lock()) self->resize(size);
    };
    return s;
}

void PhotoListViewController::resize(Size size) {
    // Before viewDidLoad there is nothing to resize.
    if (!view_) return;
    window_->setFrame(Rect({0, 0}, size));
    view_->setFrame(window_->bounds());
    if (!tableView_) return;
    tableView_->setFrame(view_->bounds());
    searchBar_->setFrame(Rect({0, 0}, {size.width, SearchBarView::kSize.height}));
    searchBar_->layoutSubviews();
    if (sectionIndex_)
        sectionIndex_->setFrame(Rect(size.width - SectionIndexView::kWidth, SearchBarView::kSize.height,
                                     SectionIndexView::kWidth, size.height - SearchBarView::kSize.height));
    if (sectionIndex_) sectionIndex_->layoutSubviews();
    // Row and header widths come from the table's width, so everything is laid out again.
    reloadData();
}

void PhotoListViewController::requestFailed(const Error& error) {
    // No delegate for the alert, and the login-failure result is not used here.
    handleListRequestFailure(handlerName(), error, services_, stack_.lock().get(), {});
}

std::vector<PhotoListSection> PhotoListViewController::shownSections() const {
    // While searching, all matches form one untitled section, even when there are none, and the
    // table then shows no rows.
    if (!searchText_.empty()) return {{"", &searchData_}};
    return sections();
}

void PhotoListViewController::reloadData() {
    if (!tableView_) return;
    // Headers are rebuilt on every reload; the old labels leave the table first.
    for (const auto& header : headers_) header->removeFromSuperview();
    headers_.clear();
    sectionTops_.clear();
    const float width = tableView_->bounds().width();
    std::vector<Rect> frames;
    float y = SearchBarView::kSize.height;
    for (const PhotoListSection& section : shownSections()) {
        // One top per shown section, titled or not, taken where its header (or first row) starts.
        // With a bar of height h, 60-point rows and a titled first section of 2 rows, the tops are
        // h and h + 22 + 120.
        sectionTops_.push_back(y);
        if (!section.title.empty()) {
            auto header = Label::make(Rect(0, y, width, kSectionHeaderHeight));
            header->setBackgroundColor(kHeaderColor);
            header->setFont(kBoldSystemFont, 16);
            header->setTextColor({1, 1, 1, 1});
            header->setText("  " + section.title);
            header->setUserInteractionEnabled(false);
            header->setAccessibility(AccessibleRole::Heading, section.title);
            tableView_->addSubview(header);
            headers_.push_back(header);
            y += kSectionHeaderHeight;
        }
        // Frames run on across sections, so an item index is the flat row index that rowAt maps
        // back.
        for (std::size_t i = 0; i < section.rows->size(); ++i, y += rowHeight_)
            frames.emplace_back(0, y, width, rowHeight_);
    }
    tableView_->setItemFrames(std::move(frames), {width, y});
    tableView_->setContentOffset(tableView_->contentOffset());
    // The same index may now hold another row, so every cell in view is filled again.
    tableView_->reloadItems();
}

std::vector<PhotoSourceRow> PhotoListViewController::displayedRows() const {
    std::vector<PhotoSourceRow> rows;
    for (const PhotoListSection& section : shownSections())
        rows.insert(rows.end(), section.rows->begin(), section.rows->end());
    return rows;
}

const PhotoSourceRow* PhotoListViewController::rowAt(std::size_t row) const {
    for (const PhotoListSection& section : shownSections()) {
        // Walks the sections, subtracting their sizes: with sections of 3 and 5 rows, row 4 is row
        // 1 of the second section.
        if (row < section.rows->size()) return &(*section.rows)[row];
        row -= section.rows->size();
    }
    return nullptr;
}

std::shared_ptr<View> PhotoListViewController::cellFor(std::size_t row, std::shared_ptr<View> reusable) {
    const PhotoSourceRow* shown = rowAt(row);
    if (!shown) return nullptr;
    // A reusable view that is not an ImageCell, or none at all, gets a fresh cell; the table sets
    // the final frame.
    auto cell = std::dynamic_pointer_cast<ImageCell>(reusable);
    if (!cell) cell = ImageCell::make(services_.imageLoader, Rect(0, 0, tableView_->bounds().width(), rowHeight_));
    cell->textLabel().setText(shown->name);
    cell->setAccessibility(AccessibleRole::Row, shown->name);
    // A reused cell already showing this URL's image keeps it without a new download.
    cell->setImageURL(shown->url);
    return cell;
}

ImageCell* PhotoListViewController::cellForRow(std::size_t row) const {
    return tableView_ ? dynamic_cast<ImageCell*>(tableView_->cellForItem(row)) : nullptr;
}

std::vector<std::string> PhotoListViewController::sectionHeaderTitles() const {
    std::vector<std::string> titles;
    // Drops the two spaces reloadData puts before each title.
    for (const auto& header : headers_) titles.push_back(header->text().substr(2));
    return titles;
}

void PhotoListViewController::didSelectRow(std::size_t row) {
    // A copy: what the screen does next may change the lists.
    if (const PhotoSourceRow* selected = rowAt(row)) rowSelected(PhotoSourceRow(*selected));
}

void PhotoListViewController::scrollToSection(std::size_t section) {
    if (!tableView_ || section >= sectionTops_.size()) return;
    // The first top is the search bar's height, so jumping to section 0 scrolls the bar out of
    // view.
    tableView_->setContentOffset({0, sectionTops_[section]});
    // A jump has no scroll end of its own: this resumes downloads and refills the rows now in
    // view.
    scrollViewDidEndDecelerating(*tableView_);
}

void PhotoListViewController::searchTextDidChange(std::string text) {
    searchText_ = std::move(text);
    if (searchBar_) searchBar_->setText(searchText_);
    searchData_.clear();
    // Downloads for rows of the old results are dropped, and the loader is left running.
    services_.imageLoader->cancelImageDownloads();
    services_.imageLoader->resumeImageDownloads();
    // Empty text leaves searchData_ empty, and shownSections falls back to the full sections.
    if (!searchText_.empty())
        for (const PhotoListSection& section : sections())
            for (const PhotoSourceRow& row : *section.rows)
                if (nameMatchesSearch(row.name, searchText_)) searchData_.push_back(row);
    reloadData();
}

void PhotoListViewController::scrollViewWillBeginDragging(ScrollView&) { scrolling_ = true; }

void PhotoListViewController::scrollViewDidScroll(ScrollView&) {
    // scrolling_ is set only by a drag, so offset changes made in code do not suspend downloads.
    if (!scrolling_) return;
    services_.imageLoader->cancelImageDownloads();
    services_.imageLoader->suspendImageDownloads();
}

void PhotoListViewController::scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool decelerate) {
    // A drag that stops dead ends the scroll at once.
    if (!decelerate) scrollViewDidEndDecelerating(scrollView);
}

void PhotoListViewController::scrollViewDidEndDecelerating(ScrollView&) {
    scrolling_ = false;
    services_.imageLoader->cancelImageDownloads();
    services_.imageLoader->resumeImageDownloads();
    // Cells whose downloads were cancelled have no image, so filling them again requests it once
    // more.
    if (tableView_) tableView_->reloadItems();
}

void PhotoListViewController::viewDidDisappear() {
    services_.imageLoader->cancelImageDownloads();
    // The overlay is dismissed only when one is showing.
    if (services_.overlay->hasBox()) services_.overlay->dismissOverlay();
}

void PhotoListViewController::viewDidUnload() {
    if (services_.overlay->hasBox()) services_.overlay->dismissOverlay();
}

}  // namespace mugzap
