/*
 * Narrows a tree's accessible elements to the ones a host exposes, then compares two such lists.
 * Elements are matched by the pair of view pointer and role: a hash map built from the old list
 * finds each new element's old index. The diff reports removed and added indexes, kept pairs with
 * flags for label, description and frame changes, and a reordered flag; changed() folds all of
 * these into one answer. Pointers are only compared, never followed.
 */
#include "platform/views/accessible_diff.h"

#include <algorithm>
#include <unordered_map>

#include "platform/views/view.h"

namespace mugzap {

namespace {

// A role change gives a different key, so the element shows up once as removed and once as added.
struct ElementKey {
    const View* view;
    AccessibleRole role;
    bool operator==(const ElementKey&) const = default;
};

struct ElementKeyHash {
    std::size_t operator()(const ElementKey& key) const {
        // Pointer hash XOR shifted role; a collision only slows lookup, since operator== decides
        // the match.
        return std::hash<const View*>()(key.view) ^ (static_cast<std::size_t>(key.role) << 1);
    }
};

}  // namespace

std::vector<AccessibleElement> exposedElements(View& root) {
    std::vector<AccessibleElement> elements = accessibleElements(root);
    const Rect screen = root.bounds();
    // erase_if keeps the remaining elements in tree order.
    std::erase_if(elements, [&screen](const AccessibleElement& e) {
        const AccessibleRole role = e.accessibility.role;
        const bool nothingToRead =
            e.accessibility.label.empty() && (role == AccessibleRole::Label || role == AccessibleRole::Image);
        // Touching counts as off: a frame whose maxX equals the screen's minX, say both 0, shares
        // no area with it and is dropped.
        const bool offScreen = e.frame.maxX() <= screen.minX() || e.frame.minX() >= screen.maxX() ||
                               e.frame.maxY() <= screen.minY() || e.frame.minY() >= screen.maxY();
        return nothingToRead || offScreen;
    });
    return elements;
}

// A role change needs no flag here; it already appears as one removal plus one addition.
bool AccessibleDiff::changed() const {
    return reordered || !removed.empty() || !added.empty() ||
           std::any_of(kept.begin(), kept.end(), [](const KeptAccessibleElement& k) {
               return k.labelChanged || k.descriptionChanged || k.frameChanged;
           });
}

AccessibleDiff diffAccessibleElements(const std::vector<AccessibleElement>& before,
                                      const std::vector<AccessibleElement>& after) {
    std::unordered_map<ElementKey, std::size_t, ElementKeyHash> old;
    old.reserve(before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        old.emplace(ElementKey{before[i].view, before[i].accessibility.role}, i);

    AccessibleDiff diff;
    std::vector<bool> stays(before.size(), false);
    // Old index of the previous kept element. With before [A, B] and after [B, A]: B matches j=1,
    // then A matches j=0, and 0 < 1 sets reordered.
    std::size_t lastBefore = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const auto found = old.find(ElementKey{after[i].view, after[i].accessibility.role});
        // A view listed twice (it cannot be, in one tree) is taken once.
        if (found == old.end() || stays[found->second]) {
            diff.added.push_back(i);
            continue;
        }
        const std::size_t j = found->second;
        stays[j] = true;
        if (!diff.kept.empty() && j < lastBefore) diff.reordered = true;
        lastBefore = j;
        const Accessibility& was = before[j].accessibility;
        const Accessibility& is = after[i].accessibility;
        diff.kept.push_back(
            {j, i, was.label != is.label, was.description != is.description, before[j].frame != after[i].frame});
    }
    // Scanning j upward leaves removed ascending, and added is ascending because i only grows.
    for (std::size_t j = 0; j < before.size(); ++j)
        if (!stays[j]) diff.removed.push_back(j);
    return diff;
}

}  // namespace mugzap
