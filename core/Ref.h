#pragma once
// A holder of one counted reference.  Ref<T>(p) takes a new reference on p; adopt(p) takes
// over the reference the caller already owns (what create/load/newInstance return).
#include <utility>

template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : ptr(p) { if (ptr) ptr->addRef(); }
    Ref(const Ref& o) : ptr(o.ptr) { if (ptr) ptr->addRef(); }
    Ref(Ref&& o) noexcept : ptr(o.ptr) { o.ptr = nullptr; }
    template <class U>
    Ref(Ref<U>&& o) noexcept : ptr(o.detach()) {}
    ~Ref() { if (ptr) ptr->release(); }

    Ref& operator=(const Ref& o) { Ref(o).swap(*this); return *this; }
    Ref& operator=(Ref&& o) noexcept { Ref(std::move(o)).swap(*this); return *this; }

    static Ref adopt(T* p) { Ref r; r.ptr = p; return r; }

    T* get() const { return ptr; }
    T* operator->() const { return ptr; }
    T& operator*() const { return *ptr; }
    explicit operator bool() const { return ptr != nullptr; }

    // Gives up the reference without releasing it; the caller now owns it.
    T* detach() { T* p = ptr; ptr = nullptr; return p; }
    void reset() { Ref().swap(*this); }
    void swap(Ref& o) noexcept { std::swap(ptr, o.ptr); }

private:
    T* ptr = nullptr;
};

template <class T>
Ref<T> adopt(T* p) { return Ref<T>::adopt(p); }
