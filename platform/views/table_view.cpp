/*
 * Lays out grouped-table rows: each cell places an optional picture, a bold title and a right-hand
 * accessory within one fixed row height. The table stacks each section's header, a card holding
 * its cells and its footer down a scroll view, then sets the content size from the total.
 * setSections rebuilds every subview except the background, which is kept first and re-framed on
 * each scroll.
 */
#include "platform/views/table_view.h"

#include "platform/views/font_names.h"

namespace mugzap {

namespace {

constexpr float kCardRadius = 9;
constexpr float kTitleInset = 10;
const Color kSeparator{0.8f, 0.8f, 0.8f, 1};

// The rounded white card the rows of a section sit on, with lines between rows.
class CardView : public View {
public:
    CardView(const Rect& frame, std::size_t rows) : View(frame), rows_(rows) {}

protected:
    void drawContent(BitmapContext& context) const override {
        const Rect b = bounds();
        context.beginPath();
        context.addRoundedRect(b, kCardRadius);
        context.setFillColor({1, 1, 1, 1});
        context.fillPath();
        context.setFillColor(kSeparator);
        for (std::size_t i = 1; i < rows_; ++i)
            context.fillRect(
                Rect(b.minX(), b.minY() + static_cast<float>(i) * TableViewCell::kRowHeight - 0.5f, b.width(), 1));
    }

private:
    std::size_t rows_;
};

}  // namespace

std::shared_ptr<TableViewCell> TableViewCell::make(const std::string& title, float width) {
    return std::make_shared<TableViewCell>(title, width);
}

TableViewCell::TableViewCell(const std::string& title, float width) : View(Rect(0, 0, width, kRowHeight)) {
    textLabel_ = Label::make();
    textLabel_->setFont(kBoldSystemFont, 17);
    textLabel_->setText(title);
    textLabel_->setUserInteractionEnabled(false);
    addSubview(textLabel_);
    setAccessibility(AccessibleRole::Row, title);
    layoutSubviews();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> accessory) {
    if (accessory_) accessory_->removeFromSuperview();
    accessory_ = std::move(accessory);
    // A null accessory leaves the cell without one; no relayout is needed, since the title's frame
    // does not depend on the accessory.
    if (!accessory_) return;
    addSubview(accessory_);
    layoutSubviews();
}

void TableViewCell::setImage(Image image) {
    if (imageView_) imageView_->removeFromSuperview();
    imageView_.reset();
    if (image) {
        imageView_ = ImageView::make(Rect(0, 0, kImageSide, kImageSide), std::move(image));
        imageView_->setContentMode(ViewContentMode::ScaleAspectFit);
        imageView_->setUserInteractionEnabled(false);
        addSubview(imageView_);
    }
    // Laid out in either case, so removing the picture moves the title back to the inset.
    layoutSubviews();
}

void TableViewCell::layoutSubviews() {
    const float width = bounds().width();
    // With a picture, the image sits at x 10, y (44 − 29) / 2 = 7.5 and the title starts at 10 +
    // 29 + 10 = 49; without one it starts at 10. It always ends 10 points before the right edge.
    float titleX = kTitleInset;
    if (imageView_) {
        imageView_->setFrame(Rect(kTitleInset, (kRowHeight - kImageSide) / 2, kImageSide, kImageSide));
        titleX += kImageSide + kTitleInset;
    }
    textLabel_->setFrame(Rect(titleX, 0, width - titleX - kTitleInset, kRowHeight));
    if (!accessory_) return;
    // The accessory keeps its own size; only its origin moves, so its right edge lands 10 points
    // in from the cell's.
    const Size size = accessory_->bounds().size;
    accessory_->setFrame(
        Rect(width - kAccessoryMargin - size.width, (kRowHeight - size.height) / 2, size.width, size.height));
}

std::shared_ptr<TableView> TableView::make(const Rect& frame) {
    auto view = std::make_shared<TableView>(frame);
    // Recognizers are attached only here, so a TableView built with the constructor alone gets
    // none from this call.
    view->attachRecognizers();
    return view;
}

void TableView::contentOffsetDidChange() {
    // The background stays behind the visible part while the rows scroll over it.
    if (background_) background_->setFrame(bounds());
    ScrollView::contentOffsetDidChange();
}

void TableView::setBackgroundView(std::shared_ptr<View> background) {
    if (background_) background_->removeFromSuperview();
    background_ = std::move(background);
    if (!background_) return;
    background_->setFrame(bounds());
    // Index 0 puts it before the sections, and subviews are drawn in order, so it sits behind
    // them.
    insertSubviewAtIndex(background_, 0);
}

void TableView::setSections(std::vector<TableViewSection> sections) {
    // Iterates a copy, since removeFromSuperview erases from the very list being walked.
    for (const auto& view : std::vector(subviews()))
        if (view != background_) view->removeFromSuperview();
    sections_ = std::move(sections);
    const float width = bounds().width();
    // Example: one section with a default header, two cells and no footer gives 10 + 30 + 88 + 10
    // = 138 as the content height.
    float y = kSectionSpacing;
    for (TableViewSection& section : sections_) {
        if (section.header) {
            const float height = section.headerHeight > 0 ? section.headerHeight : kDefaultHeaderHeight;
            section.header->setFrame(Rect(0, y, width, height));
            addSubview(section.header);
            y += height;
        }
        if (!section.cells.empty()) {
            const float cardWidth = width - 2 * kGroupInset;
            auto card =
                std::make_shared<CardView>(Rect(kGroupInset, y, cardWidth,
                                                static_cast<float>(section.cells.size()) * TableViewCell::kRowHeight),
                                           section.cells.size());
            // Cell frames are in the card's space, so each row starts at x 0 and a multiple of 44.
            for (std::size_t row = 0; row < section.cells.size(); ++row) {
                section.cells[row]->setFrame(
                    Rect(0, static_cast<float>(row) * TableViewCell::kRowHeight, cardWidth, TableViewCell::kRowHeight));
                section.cells[row]->layoutSubviews();
                card->addSubview(section.cells[row]);
            }
            addSubview(card);
            y += card->bounds().height();
        }
        if (section.footer) {
            section.footer->setFrame(Rect(0, y, width, section.footerHeight));
            addSubview(section.footer);
            y += section.footerHeight;
        }
        y += kSectionSpacing;
    }
    setContentSize({width, y});
    setContentOffset(contentOffset());  // kept within the new content
}

TableViewCell* TableView::cellForRow(std::size_t section, std::size_t row) const {
    // Out-of-range indices give nullptr; the pointer is to a cell held by sections_ until the next
    // setSections.
    if (section >= sections_.size() || row >= sections_[section].cells.size()) return nullptr;
    return sections_[section].cells[row].get();
}

}  // namespace mugzap
