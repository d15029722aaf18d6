/*
 * Builds and lays out the four parts of the interstitial screen. Each part's static make creates
 * its subviews and wires in the tap callbacks the caller passes. Each layout method then places
 * those subviews from the view's current bounds, so it has to run after the bounds are set.
 * showApp fills the app view with one app's icon, name, rating and price. The screenshots view is
 * the data source of a grid with one column and one row per page, serving an optional description
 * page first and then the shown orientation's screenshots, and it records the page the grid
 * reports through a notification observer.
 */
#include "promotions/vlq_promotion_interstitial_views.h"

#include "sdk/promotions/vlq_promotion_interstitial.h"

namespace mugzap {

namespace {
constexpr float kMargin = 14;
// The icon is a square of this side; the text column starts after it at 2 * 14 + 72 = 100.
constexpr float kIconSide = 72;
const Color kWhite{1, 1, 1, 1};
const Color kInk{0.16f, 0.12f, 0.1f, 1};
}  // namespace

std::shared_ptr<VLQPromotionInterstitialTopView> VLQPromotionInterstitialTopView::make(
    std::function<void()> closeTapped) {
    auto top = std::make_shared<VLQPromotionInterstitialTopView>();
    top->bar_ =
        VLQRemoteImageView::make(vlqPromotionImage("promotion_interstitial_title_bar"), ViewContentMode::ScaleToFill);
    top->title_ = vlqLabel("Featured App", "HelveticaNeue-Bold", 17, kWhite, TextAlignment::Center);
    top->title_->setShadow(Color{0, 0, 0, 0.4f}, {0, -1});
    // The close button runs the caller's closeTapped, which is moved into it here.
    top->close_ = imageButton(vlqPromotionImage("promotion_interstitial_close_button"),
                              vlqPromotionImage("promotion_interstitial_close_button_pressed"), std::move(closeTapped));
    top->close_->setAccessibility(AccessibleRole::Button, "Close");
    top->title_->setAccessibility(AccessibleRole::Heading, {});
    top->addSubview(top->bar_);
    top->addSubview(top->title_);
    top->addSubview(top->close_);
    return top;
}

void VLQPromotionInterstitialTopView::layout() {
    const Size size = bounds().size;
    bar_->setFrame(Rect({0, 0}, size));
    // The title is inset by the bar's height on each side, so it stays centred and clears the
    // close button at the right; for example, a 320×44 bar gives the title x 44 and width 232.
    title_->setFrame({size.height, 0, size.width - 2 * size.height, size.height});
    const Size close = close_->image().size();
    // The close button takes its image's size, sits flush right and is centred vertically; a
    // 30-high image in a 44-high bar sits at y 7.
    close_->setFrame({size.width - close.width, (size.height - close.height) / 2, close.width, close.height});
}

std::shared_ptr<VLQPromotionInterstitialAppView> VLQPromotionInterstitialAppView::make(
    const VLQPromotionViewServices& services, std::function<void()> appTapped) {
    auto view = std::make_shared<VLQPromotionInterstitialAppView>();
    view->services_ = services;
    view->background_ =
        VLQRemoteImageView::make(vlqPromotionImage("promotion_interstitial_top_bg"), ViewContentMode::ScaleToFill);
    view->icon_ =
        VLQRemoteImageView::make(vlqPromotionImage("promotion_feature_icon"), ViewContentMode::ScaleAspectFit);
    view->name_ = vlqLabel("", "HelveticaNeue-Bold", 18, kInk, TextAlignment::Left, 0);
    view->rating_ = vlqPromotionRatingView();
    view->priceTag_ = ImageView::make({}, vlqPromotionImage("promotion_interstitial_price_tag"));
    view->price_ = vlqLabel("", "HelveticaNeue-Bold", 13, kWhite, TextAlignment::Center);
    view->strikethrough_ = ImageView::make({}, vlqPromotionImage("promotion_interstitial_price_tag_strikethrough"));
    // The price label and the strikethrough are children of the tag, so hiding the tag in showApp
    // hides both, and their frames are relative to the tag.
    view->priceTag_->addSubview(view->price_);
    view->priceTag_->addSubview(view->strikethrough_);
    // The order of adding sets the drawing order: the background goes first and the price tag goes
    // last, on top.
    for (const std::shared_ptr<View>& part :
         std::initializer_list<std::shared_ptr<View>>{view->background_, view->icon_, view->name_, view->rating_,
                                                      view->priceTag_})
        view->addSubview(part);
    // Only the icon takes a tap here; it runs appTapped.
    vlqOnTap(view->icon_, std::move(appTapped));
    return view;
}

void VLQPromotionInterstitialAppView::showApp(const VLQPromotionInterstitial& app, const std::string& price) {
    // The icon loads through the services given to make; showApp can be called again for another
    // app.
    icon_->load(services_, app.iconURL());
    name_->setText(app.name());
    // The accessibility label uses the app's name, which is known only at this point.
    icon_->setAccessibility(AccessibleRole::Button, app.name(), "Opens the app's store page");
    rating_->setRating(app.rating());
    price_->setText(price);
    // A free app has no price to strike through.
    priceTag_->setHidden(price.empty());
}

void VLQPromotionInterstitialAppView::layout() {
    const Size size = bounds().size;
    background_->setFrame(Rect({0, 0}, size));
    // The icon is centred vertically; for example, a height of 100 gives top 14.
    const float top = (size.height - kIconSide) / 2;
    icon_->setFrame({kMargin, top, kIconSide, kIconSide});
    const float textX = 2 * kMargin + kIconSide;
    // The name runs from the text column to the right margin, starting 2 above the icon, and the
    // rating sits 44 below the icon's top. With width 320, the name is 206 wide.
    name_->setFrame({textX, top - 2, size.width - textX - kMargin, 44});
    rating_->setFrame({textX, top + 44, 80, 14});
    const Size tag = priceTag_->image().size();
    // The tag takes its image's size, is right-aligned at the margin and is bottom-aligned with
    // the icon's lower edge.
    priceTag_->setFrame({size.width - kMargin - tag.width, top + kIconSide - tag.height, tag.width, tag.height});
    price_->setFrame(Rect({0, 0}, tag));
    strikethrough_->setFrame(Rect({0, 0}, tag));
}

std::shared_ptr<VLQPromotionInterstitialScreenshotsView> VLQPromotionInterstitialScreenshotsView::make(
    const VLQPromotionViewServices& services) {
    auto view = std::make_shared<VLQPromotionInterstitialScreenshotsView>();
    view->services_ = services;
    // The grid starts with an empty frame; layout(bool, bool) gives it the view's bounds.
    view->grid_ = VLQGridView::make({}, services.animator);
    view->addSubview(view->grid_);
    // The observer holds the view weakly, so the registration does not keep the view alive; this
    // grid is passed as the sender to observe.
    std::weak_ptr<VLQPromotionInterstitialScreenshotsView> weak = view;
    view->pageChanges_ =
        NotificationCenter::defaultCenter().addObserver(kVLQGridViewPageDidChange, view->grid_.get(),
                                                        [weak](const Notification& note) {
                                                            // If the notification carries no page key, the page
                                                            // shown falls back to 0.
                                                            if (auto self = weak.lock())
                                                                self->pageShown_ =
                                                                    note.userInfo.value(kVLQGridViewCurrentPageKey, 0);
                                                        });
    return view;
}

bool VLQPromotionInterstitialScreenshotsView::hasDescriptionPage() const {
    // A description page exists only when an interstitial is set and its description is not empty.
    return interstitial_ && !interstitial_->description().empty();
}

std::string VLQPromotionInterstitialScreenshotsView::orientation() const {
    return landscape_ ? kVLQLandscape : kVLQPortrait;
}

void VLQPromotionInterstitialScreenshotsView::showInterstitial(std::shared_ptr<VLQPromotionInterstitial> interstitial) {
    interstitial_ = std::move(interstitial);
    // The view hands itself to the grid through shared_from_this, so it must already be owned by a
    // shared_ptr, as make ensures.
    grid_->setDataSource(std::static_pointer_cast<VLQPromotionInterstitialScreenshotsView>(shared_from_this()));
}

void VLQPromotionInterstitialScreenshotsView::layout(bool landscape, bool longScreen) {
    // The flags are stored before the grid lays out, so any item count or cell computed during
    // that layout uses the new orientation.
    landscape_ = landscape;
    longScreen_ = longScreen;
    grid_->setFrameAndLayout(bounds());
}

int VLQPromotionInterstitialScreenshotsView::numberOfItemsInGridView(VLQGridView&) {
    if (!interstitial_) return 0;
    // The count is the shown orientation's screenshots plus one for a description page; for
    // example, 3 portrait shots and a description give 4 pages. With no interstitial the count is
    // 0.
    return static_cast<int>(interstitial_->screenshotsFor(orientation()).size()) + (hasDescriptionPage() ? 1 : 0);
}

std::shared_ptr<VLQGridViewCell> VLQPromotionInterstitialScreenshotsView::gridViewCellAtIndex(VLQGridView& grid,
                                                                                              int index) {
    // The cell is a reused one or a new one, and both get the grid's current item size.
    auto cell = grid.dequeueReusableCell();
    if (!cell) cell = VLQGridViewCell::make();
    const Size item = grid.itemSize();
    cell->setFrame(Rect({0, 0}, item));
    auto content = cell->contentView();
    content->setFrame(Rect({0, 0}, item));
    // The inset leaves a full margin on the left and right and half a margin at the top and
    // bottom; a 320×400 item gives (14, 7, 292, 386).
    const Rect inset(kMargin, kMargin / 2, item.width - 2 * kMargin, item.height - kMargin);
    // When a description exists it is always page 0.
    if (hasDescriptionPage() && index == 0) {
        auto box = View::make(inset);
        box->setBackgroundColor(Color{1, 1, 1, 0.85f});
        auto text = vlqLabel(interstitial_->description(), "HelveticaNeue", 14, kInk, TextAlignment::Left, 0);
        text->setFrame({10, 10, inset.size.width - 20, inset.size.height - 20});
        box->addSubview(text);
        content->addSubview(box);
        return cell;
    }
    const auto& shots = interstitial_->screenshotsFor(orientation());
    // The index moves back by one when the description page comes first; for example, index 2 with
    // a description shows shots[1].
    const auto& shot = shots[static_cast<std::size_t>(index - (hasDescriptionPage() ? 1 : 0))];
    // The placeholder's name follows the layout flags; in landscape on a long screen it is
    // "promotion_interstitial_placeholder_landscape-568h".
    const std::string placeholder = std::string("promotion_interstitial_placeholder") +
                                    (landscape_ ? "_landscape" : "") + (longScreen_ ? "-568h" : "");
    auto image = VLQRemoteImageView::make(vlqPromotionImage(placeholder), ViewContentMode::ScaleAspectFit);
    image->setFrame(inset);
    image->load(services_, shot.imageURL);
    content->addSubview(image);
    return cell;
}

std::shared_ptr<VLQPromotionInterstitialBottomView> VLQPromotionInterstitialBottomView::make(
    std::function<void()> downloadTapped) {
    auto bottom = std::make_shared<VLQPromotionInterstitialBottomView>();
    // The callback is kept because each layout builds a new button from it.
    bottom->downloadTapped_ = std::move(downloadTapped);
    // The first layout is in portrait.
    bottom->layout(false);
    return bottom;
}

void VLQPromotionInterstitialBottomView::layout(bool landscape) {
    // Each layout replaces the button and removes the old one first, so repeated calls do not
    // stack buttons; landscape picks a different image.
    if (button_) button_->removeFromSuperview();
    button_ = vlqTitledButton(landscape ? "promotion_interstitial_button_landscape" : "promotion_interstitial_button",
                              "Download for free", "HelveticaNeue-Medium", 17, downloadTapped_);
    // The button is centred using its own bounds; a 200×44 button in a 320×60 bar lands at (60,
    // 8).
    const Size size = bounds().size, button = button_->bounds().size;
    button_->setFrame(
        {(size.width - button.width) / 2, (size.height - button.height) / 2, button.width, button.height});
    addSubview(button_);
}

}  // namespace mugzap
