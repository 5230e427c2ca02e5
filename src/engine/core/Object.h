// Counted objects and the two pointer types that hold them. Counting happens on the main thread only.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    /// The second step of construction, in which virtual calls and callbacks on `this` work.
    virtual bool init() { return true; }

private:
    template <class T>
    friend class Ref;
    template <class T>
    friend class Weak;

    void retain() { ++references_; }
    void release();

    int references_ = 0;
    std::shared_ptr<bool> alive_;  ///< Made for the first Weak; false once destruction begins.
};

/// Keeps an object alive.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) : object_(object) {
        if (object_) object_->retain();
    }
    Ref(const Ref& other) : Ref(other.get()) {}
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~Ref() {
        if (object_) object_->release();
    }
    Ref& operator=(Ref other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    T* get() const { return static_cast<T*>(object_); }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }

private:
    Object* object_ = nullptr;  // The base, so that a member Ref needs no more than a declaration of T.
};

/// Turns null when its object goes. Any thread may copy or drop one; only the main thread makes or reads one.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(T* object) : object_(object) {
        if (!object) return;
        auto& alive = static_cast<Object*>(object)->alive_;
        if (!alive) alive = std::make_shared<bool>(true);
        alive_ = alive;
    }

    T* get() const { return alive_ && *alive_ ? object_ : nullptr; }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }

private:
    T* object_ = nullptr;
    std::shared_ptr<const bool> alive_;
};

void keepUntilFrameEnd(Object* object);
/// Lets go of everything kept for this frame. The director calls it.
void releaseFrameObjects();

/// A new object after its init(), or null when that fails. It goes at the end of the frame unless the tree or a Ref
/// has taken it by then.
template <class T, class... Args>
T* make(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    keepUntilFrameEnd(object);
    return static_cast<Object*>(object)->init() ? object : nullptr;
}

}  // namespace engine
