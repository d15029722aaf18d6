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

// As weakCallback, for a handler that is handed a base type it knows to be a Derived (a gesture
// recogniser's handler gets the recogniser as its base): fn receives it as a Derived&.
template <typename Derived, typename T, typename F>
auto weakCallbackAs(std::weak_ptr<T> object, F fn) {
    return [object = std::move(object), fn = std::move(fn)](auto& base) {
        if (auto self = object.lock()) std::invoke(fn, *self, static_cast<Derived&>(base));
    };
}

}  // namespace mugzap
