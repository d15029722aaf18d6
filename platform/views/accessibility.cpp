/*
 * Walks a view tree depth first and lists every view that has a role as an accessible element,
 * carrying a copy of its accessibility data and its bounds mapped into the root's space. A hidden
 * or fully transparent view ends the walk for its whole subtree. isFocusableRole separately names
 * the roles that Tab stops at.
 */
#include "platform/views/accessibility.h"

#include "platform/views/label.h"
#include "platform/views/view.h"

namespace mugzap {

bool isFocusableRole(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::Button:
        case AccessibleRole::Link:
        case AccessibleRole::Row:
        case AccessibleRole::Cell:
        case AccessibleRole::TextField:
        case AccessibleRole::SearchField: return true;
        default: return false;
    }
}

namespace {

// toRoot maps this view's own coordinates into the root's; each subview's map is its transform to
// this view composed with toRoot.
void collect(View& view, const AffineTransform& toRoot, std::vector<AccessibleElement>& out) {
    // Returning here skips the subviews too, so a visible view inside a hidden one is never
    // listed.
    if (view.isHidden() || view.alpha() <= 0) return;
    if (view.accessibility().role != AccessibleRole::None) {
        // A copy, so that naming a label from its text leaves the view's own data unchanged.
        Accessibility accessibility = view.accessibility();
        // An unnamed label reads out what it shows now.
        if (const auto* label = dynamic_cast<const Label*>(&view); label && accessibility.label.empty())
            accessibility.label = label->text();
        out.push_back({&view, std::move(accessibility), toRoot.apply(view.bounds())});
    }
    // Parents are pushed before their subviews, and subviews in the order subviews() gives them.
    for (const auto& sub : view.subviews()) collect(*sub, sub->transformToSuperview().concat(toRoot), out);
}

}  // namespace

std::vector<AccessibleElement> accessibleElements(View& root) {
    std::vector<AccessibleElement> out;
    collect(root, AffineTransform(), out);
    return out;
}

}  // namespace mugzap
