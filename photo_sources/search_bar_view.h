#pragma once
// The lists' search bar: a rounded field on a grey-blue bar that shows the
// search text, or "Search" in grey while there is none. Focused by the
// keyboard, it is typed into: characters and Space add, Backspace takes the
// last character away, and its owner hears each new text.

#include <functional>
#include <memory>
#include <string>

#include "platform/views/label.h"

namespace mugzap {

class SearchBarView : public View {
public:
    static constexpr Size kSize{320, 44};

    static std::shared_ptr<SearchBarView> make(const Rect& frame);
    explicit SearchBarView(const Rect& frame);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // Told the text typed; the owner shows it with setText.
    void setTextChangeHandler(std::function<void(std::string)> changed) { changed_ = std::move(changed); }
    // Keeps the field across the bar's width.
    void layoutSubviews();

protected:
    void drawContent(BitmapContext& context) const override;

private:
    bool typed(const KeyPress& key);

    std::string text_;
    std::shared_ptr<Label> label_;
    std::function<void(std::string)> changed_;
};

}  // namespace mugzap
