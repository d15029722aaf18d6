#pragma once
// A page control (a row of dots, the current one marked) that can show two
// pictures for its dots. A tap on either side of the dots turns one page
// that way; the delegate then hears the new page.

#include <memory>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/views/image_view.h"

namespace mugzap {

class VLQPageControl;

class VLQPageControlDelegate {
public:
    virtual ~VLQPageControlDelegate() = default;
    virtual void pageControlChangedPage(VLQPageControl& control, int page) = 0;
};

class VLQPageControl : public View {
public:
    static std::shared_ptr<VLQPageControl> make(const Rect& frame = {});
    explicit VLQPageControl(const Rect& frame = {}) : View(frame) {}

    int numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return currentPage_; }
    // Kept within the pages.
    void setCurrentPage(int page);
    const Image& pageIndicatorImage() const { return pageIndicatorImage_; }
    void setPageIndicatorImage(Image image);
    const Image& currentPageIndicatorImage() const { return currentPageIndicatorImage_; }
    void setCurrentPageIndicatorImage(Image image);
    void setDelegate(std::weak_ptr<VLQPageControlDelegate> delegate) { delegate_ = std::move(delegate); }

    // Lays the dots out again: the pictures when both are set, else plain dots.
    void updateDots();
    // The dot views, one a page.
    const std::vector<std::shared_ptr<ImageView>>& dots() const { return dots_; }
    // A touch that ended at x (in this control's space): a page back or on, then the delegate.
    void touchEndedAt(float x);

private:
    void attachTap();

    int numberOfPages_ = 0;
    int currentPage_ = 0;
    Image pageIndicatorImage_, currentPageIndicatorImage_;
    std::weak_ptr<VLQPageControlDelegate> delegate_;
    std::vector<std::shared_ptr<ImageView>> dots_;
    bool tapAttached_ = false;
};

}  // namespace mugzap
