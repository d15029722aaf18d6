#pragma once
// What assistive technology and the keyboard learn of a view: its role, the
// name read out for it and, where it helps, a longer description. Views with
// a role are the elements a screen reader lists and Tab walks through; the
// rest are plain drawing.

#include <string>
#include <vector>

#include "platform/graphics/geometry.h"

namespace mugzap {

class View;

enum class AccessibleRole {
    None,  // not an element: drawing only, its subtree may still hold elements
    Button,
    Link,
    Image,
    Label,
    Heading,
    Row,   // a table row; activating it selects it
    Cell,  // a grid cell
    TextField,
    SearchField,
    Alert,
    Dialog,
    ProgressIndicator,
    Group,  // a named container whose elements belong together
};

struct Accessibility {
    AccessibleRole role = AccessibleRole::None;
    std::string label;
    std::string description;
};

// Whether Tab stops at an element of this role (controls do; texts and pictures are only read).
bool isFocusableRole(AccessibleRole role);

// An element of a tree as a host exposes it.
struct AccessibleElement {
    View* view = nullptr;  // not owning: valid while the tree is unchanged
    Accessibility accessibility;
    Rect frame;  // the element's bounds, in the root's space
};

// The elements of the tree under root, in tree order (parents before their
// subviews, subviews back to front), skipping hidden and fully transparent subtrees.
// A label element without a name of its own is named by its text.
std::vector<AccessibleElement> accessibleElements(View& root);

}  // namespace mugzap
