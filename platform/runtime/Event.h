#pragma once
// Event handlers as method values: the code of a handler and the object it
// belongs to, so that handlers can be saved, compared, restored and bound by
// name (form resources bind "OnClick = btnOkClick" to a published method).
// Objects of the class model use single inheritance, so an object's address
// is the same whatever class it is seen as.
class TObject;

struct TMethod {
  void* Code = nullptr;
  void* Data = nullptr;
  bool operator==(const TMethod&) const = default;
};

template <class Signature>
class TEvent;

template <class... Args>
class TEvent<void(Args...)> {
 public:
  using Thunk = void (*)(void* data, Args...);

  TEvent() = default;
  TEvent(Thunk code, void* data) : code_(code), data_(data) {}

  template <auto MemberFunction, class C>
  static TEvent Bind(C* object) {
    return TEvent(&Call<MemberFunction, C>, static_cast<void*>(object));
  }
  // The thunk of a member function, as a published method's code.
  template <auto MemberFunction, class C>
  static Thunk CodeOf() {
    return &Call<MemberFunction, C>;
  }

  explicit operator bool() const { return code_ != nullptr; }
  // Calls the handler when one is assigned.
  void operator()(Args... a) const {
    if (code_) code_(data_, a...);
  }

  TMethod Method() const { return {reinterpret_cast<void*>(code_), data_}; }
  static TEvent FromMethod(const TMethod& m) { return TEvent(reinterpret_cast<Thunk>(m.Code), m.Data); }
  bool operator==(const TEvent&) const = default;

 private:
  template <auto MemberFunction, class C>
  static void Call(void* data, Args... a) {
    (static_cast<C*>(data)->*MemberFunction)(a...);
  }

  Thunk code_ = nullptr;
  void* data_ = nullptr;
};

using TNotifyEvent = TEvent<void(TObject* Sender)>;
