// IUnknown, the smart pointer `com::ComPtr` and the object base `com::Object`.
//
// Interfaces are abstract classes whose virtual functions are declared in slot
// order: slot 0..2 are QueryInterface, AddRef and Release, and slot n of an
// interface is its n-th virtual function counted from there. An interface never
// declares a virtual destructor (it would take a slot); objects end in Release.
// Each interface names its identity as `static constexpr IID iid`.
#pragma once

#include <atomic>
#include <cstddef>
#include <tuple>
#include <utility>

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

struct IUnknown {
  static constexpr IID iid = com::guid("{A41F8E60-21C4-46F9-9C2D-66248BF34AED}");
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

namespace com {

// Objects built on com::Object that are alive in the process (all modules):
// every test ends with this back at zero.
long liveObjectCount();

namespace detail {
void objectCreated();
void objectDestroyed();
}  // namespace detail

// The lock count of one in-process server module: objects and factory locks
// alive in it. DllCanUnloadNow answers S_OK only at zero. Each module owns one.
class ServerModule {
 public:
  void lock() { ++fLocks; }
  void unlock() { --fLocks; }
  long locks() const { return fLocks; }
  bool canUnload() const { return fLocks == 0; }

 private:
  std::atomic<long> fLocks{0};
};

// Reference-counted base of a COM object implementing `Interfaces...`.
// QueryInterface answers IUnknown (through the first interface) and each listed
// interface by its `iid`; a class with further interfaces (base interfaces of
// the listed ones) overrides `queryExtra`. The object deletes itself when its
// count reaches zero; it starts at zero, so the creator's first AddRef (usually
// through QueryInterface or ComPtr) takes ownership. An object given a module
// keeps that module locked while it lives.
template <class Derived, class... Interfaces>
class Object : public Interfaces... {
 public:
  explicit Object(ServerModule* module = nullptr) : fModule(module) {
    detail::objectCreated();
    if (fModule) fModule->lock();
  }

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IUnknown::iid) {
      *object = static_cast<IUnknown*>(static_cast<First*>(this));
    } else if (!(findInterface<Interfaces>(iid, object) || ...)) {
      *object = static_cast<Derived*>(this)->queryExtra(iid);
      if (!*object) return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++fRefs; }
  ULONG Release() override {
    ULONG left = --fRefs;
    if (left == 0) delete static_cast<Derived*>(this);
    return left;
  }
  ULONG refCount() const { return fRefs; }

  // Further interfaces a class answers (hide it publicly in the class); nullptr
  // when it does not have `iid`. No AddRef here: QueryInterface adds it.
  void* queryExtra(const IID&) { return nullptr; }

 protected:
  ~Object() {
    if (fModule) fModule->unlock();
    detail::objectDestroyed();
  }

 private:
  using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
  template <class I>
  bool findInterface(const IID& iid, void** object) {
    if (!(iid == I::iid)) return false;
    *object = static_cast<I*>(this);
    return true;
  }

  std::atomic<ULONG> fRefs{0};
  ServerModule* fModule;
};

// Owns one reference to an interface. `attach` takes a reference that the
// caller already owns (an out-parameter); assignment from a raw pointer AddRefs.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(T* p) : fPtr(p) {  // NOLINT: implicit like a raw interface pointer
    if (fPtr) fPtr->AddRef();
  }
  ComPtr(const ComPtr& o) : ComPtr(o.fPtr) {}
  ComPtr(ComPtr&& o) noexcept : fPtr(std::exchange(o.fPtr, nullptr)) {}
  ~ComPtr() { reset(); }
  ComPtr& operator=(ComPtr o) noexcept {
    std::swap(fPtr, o.fPtr);
    return *this;
  }

  void reset() {
    if (fPtr) std::exchange(fPtr, nullptr)->Release();
  }
  void attach(T* p) {
    reset();
    fPtr = p;
  }
  T* detach() { return std::exchange(fPtr, nullptr); }
  // For out-parameters: releases what is held and gives the slot.
  T** put() {
    reset();
    return &fPtr;
  }
  void** putVoid() { return reinterpret_cast<void**>(put()); }

  T* get() const { return fPtr; }
  T* operator->() const { return fPtr; }
  explicit operator bool() const { return fPtr != nullptr; }

  // QueryInterface for another interface into `out`.
  template <class U>
  HRESULT as(ComPtr<U>& out) const {
    if (!fPtr) return E_POINTER;
    return fPtr->QueryInterface(U::iid, out.putVoid());
  }

 private:
  T* fPtr = nullptr;
};

}  // namespace com
