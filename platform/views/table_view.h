#pragma once
// A grouped table: sections stacked top to bottom, each with an optional
// header view, its rows on a rounded white card, and an optional footer view.
// Rows are cells with a title on the left and an accessory view on the
// right, and optionally a picture before the title. The table holds no data
// source: the owner makes the cells.

#include <memory>
#include <string>
#include <vector>

#include "platform/views/image_view.h"
#include "platform/views/label.h"
#include "platform/views/scroll_view.h"

namespace mugzap {

class TableViewCell : public View {
public:
    static constexpr float kRowHeight = 44;
    static constexpr float kAccessoryMargin = 10;
    static constexpr float kImageSide = 29;

    static std::shared_ptr<TableViewCell> make(const std::string& title, float width);
    TableViewCell(const std::string& title, float width);

    Label& textLabel() { return *textLabel_; }
    const Label& textLabel() const { return *textLabel_; }
    // The view at the cell's right edge, vertically centred; nullptr clears it.
    void setAccessoryView(std::shared_ptr<View> accessory);
    const std::shared_ptr<View>& accessoryView() const { return accessory_; }
    // The picture before the title, fitted into a square; a null image takes it away.
    void setImage(Image image);
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
    // Places the title and the accessory for the cell's current width.
    void layoutSubviews();

private:
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<View> accessory_;
    std::shared_ptr<ImageView> imageView_;
};

struct TableViewSection {
    std::shared_ptr<View> header;
    float headerHeight = 0;
    std::vector<std::shared_ptr<TableViewCell>> cells;
    std::shared_ptr<View> footer;
    float footerHeight = 0;
};

// Sections of rows on cards; content taller than the view scrolls.
class TableView : public ScrollView {
public:
    static constexpr float kGroupInset = 10;
    static constexpr float kSectionSpacing = 10;
    // The height a header gets when its section does not say.
    static constexpr float kDefaultHeaderHeight = 30;

    static std::shared_ptr<TableView> make(const Rect& frame);
    explicit TableView(const Rect& frame) : ScrollView(frame, nullptr) {}

    // Fills the table behind the sections.
    void setBackgroundView(std::shared_ptr<View> background);
    const std::shared_ptr<View>& backgroundView() const { return background_; }

    // Replaces the sections and lays them out.
    void setSections(std::vector<TableViewSection> sections);
    const std::vector<TableViewSection>& sections() const { return sections_; }
    TableViewCell* cellForRow(std::size_t section, std::size_t row) const;

protected:
    void contentOffsetDidChange() override;

private:
    std::shared_ptr<View> background_;
    std::vector<TableViewSection> sections_;
};

}  // namespace mugzap
