#pragma once
// What changed between two lists of a tree's accessible elements, so that a
// host re-exposes only the objects that changed rather than the whole screen.

#include <cstddef>
#include <vector>

#include "platform/views/accessibility.h"

namespace mugzap {

// An element in both lists: the same view in the same role.
struct KeptAccessibleElement {
    std::size_t before = 0;  // index in the old list
    std::size_t after = 0;   // index in the new list
    bool labelChanged = false;
    bool descriptionChanged = false;
    bool frameChanged = false;
};

struct AccessibleDiff {
    std::vector<std::size_t> removed;         // indexes in the old list, ascending
    std::vector<std::size_t> added;           // indexes in the new list, ascending
    std::vector<KeptAccessibleElement> kept;  // in the new list's order
    bool reordered = false;                   // the kept elements changed their reading order

    // Whether any element came, went or changed.
    bool changed() const;
};

// The elements of the tree under root a host exposes: those with something to read or
// reach (a text or picture without a name has nothing) at least partly within the root's
// bounds (a toolbar slid away, a row scrolled off are not on the screen).
std::vector<AccessibleElement> exposedElements(View& root);

// An element whose role changed counts as one removed and one added: hosts
// fix an exposed object's role when they make it.
AccessibleDiff diffAccessibleElements(const std::vector<AccessibleElement>& before,
                                      const std::vector<AccessibleElement>& after);

}  // namespace mugzap
