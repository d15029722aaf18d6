#pragma once
// Callbacks that hold their object weakly: a handler handed to a recogniser,
// an animation or a queue calls into the object while it lives and does
// nothing once it has gone.

#include <functional>
#include <memory>
#include <utility>

namespace mugzap {

// A callable that, while the object lives, calls fn(object, args...); fn is a member function or a
// callable taking the object first. Once the object has gone, calling it does nothing.
template <typename T, typename F>
auto weakCallback(std::weak_ptr<T> object, F fn) {
    return [object = std::move(object), fn = std::move(fn)](auto&&... args) {
        if (auto self = object.lock()) std::invoke(fn, *self, std::forward<decltype(args)>(args)...);
    };
}

}  // namespace mugzap
