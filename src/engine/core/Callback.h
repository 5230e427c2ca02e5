// A call on a target object, written {this, &Screen::btnClick} or {this, [this](int value) { ... }}.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>

#include "engine/core/Object.h"

namespace engine {

/// Does not keep its target alive, and does nothing once the target is gone. Called on the main thread only.
template <class... Args>
class Callback {
public:
    Callback() = default;

    template <class T, class Member>
    requires std::is_member_function_pointer_v<Member> Callback(T* target, Member member)
        : target_(target), call_([target, member](Args... args) { (target->*member)(std::forward<Args>(args)...); }) {
        static_assert(sizeof member == sizeof member_);
        std::memcpy(member_.data(), &member, sizeof member);
    }

    Callback(Object* target, std::function<void(Args...)> call) : target_(target), call_(std::move(call)) {}

    /// The target outlives the call, whatever the call does to it.
    void operator()(Args... args) const {
        if (const Ref<Object> target = target_.get(); target && call_) call_(std::forward<Args>(args)...);
    }

    explicit operator bool() const { return target_.get() && call_; }
    Object* target() const { return target_.get(); }

    /// Whether both name one member function of one target. Lambdas are never the same.
    bool isSameAs(const Callback& other) const {
        return target() == other.target() && member_ == other.member_ && member_ != MemberBytes{};
    }

private:
    using MemberBytes = std::array<std::byte, sizeof(bool (Object::*)())>;

    Weak<Object> target_;
    std::function<void(Args...)> call_;
    MemberBytes member_{};
};

}  // namespace engine
