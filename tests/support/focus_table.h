#pragma once
// A screen's controls as the keyboard meets them: (role, name) in Tab's order,
// printed readably when a table of them differs.

#include <ostream>
#include <string>
#include <vector>

#include "platform/views/keyboard_focus.h"
#include "platform/views/view.h"

namespace mugzap::test {

struct Control {
    AccessibleRole role;
    std::string name;
    bool operator==(const Control&) const = default;
};

inline const char* roleName(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::None: return "None";
        case AccessibleRole::Button: return "Button";
        case AccessibleRole::Link: return "Link";
        case AccessibleRole::Image: return "Image";
        case AccessibleRole::Label: return "Label";
        case AccessibleRole::Heading: return "Heading";
        case AccessibleRole::Row: return "Row";
        case AccessibleRole::Cell: return "Cell";
        case AccessibleRole::TextField: return "TextField";
        case AccessibleRole::SearchField: return "SearchField";
        case AccessibleRole::Alert: return "Alert";
        case AccessibleRole::Dialog: return "Dialog";
        case AccessibleRole::ProgressIndicator: return "ProgressIndicator";
        case AccessibleRole::Group: return "Group";
    }
    return "?";
}

inline std::ostream& operator<<(std::ostream& out, const Control& control) {
    return out << roleName(control.role) << " \"" << control.name << "\"";
}

// The controls Tab stops at, in its order.
inline std::vector<Control> focusTable(View& root) {
    std::vector<Control> table;
    for (const AccessibleElement& e : focusableElements(root))
        table.push_back({e.accessibility.role, e.accessibility.label});
    return table;
}

// Every element a screen reader lists, in tree order, focusable or not.
inline std::vector<Control> elementTable(View& root) {
    std::vector<Control> table;
    for (const AccessibleElement& e : accessibleElements(root))
        table.push_back({e.accessibility.role, e.accessibility.label});
    return table;
}

}  // namespace mugzap::test
