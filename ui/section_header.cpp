/*
 * Builds a header view holding one styled label, marked as an accessibility heading only when its
 * text is not empty.
 */
#include "ui/section_header.h"

#include "platform/views/font_names.h"
#include "platform/views/label.h"

namespace mugzap {

std::shared_ptr<View> sectionHeader(const std::string& text) {
    auto header = View::make(Rect(0, 200, 300, 244));
    auto label = Label::make(Rect(15, 0, 300, 30));
    label->setFont(kBoldSystemFont, 15);
    label->setTextColor({1, 1, 1, 1});
    label->setShadow(Color{0, 0, 0, 1}, {0, 2});
    label->setText(text);
    if (!text.empty()) label->setAccessibility(AccessibleRole::Heading, {});
    header->addSubview(label);
    return header;
}

}  // namespace mugzap
