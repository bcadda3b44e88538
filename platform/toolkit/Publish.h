#pragma once
// The registration API for class authors. A library's registration function
// publishes each of its classes once:
//
//   void RegisterStdCtrlsClasses() {
//     Publish<TLabel>()
//         .Property("Caption", &TControl::Caption, &TControl::SetCaption)
//         .Property("Color", &TControl::Color, &TControl::SetColor, clBtnFace).OfType("TColor")
//         .Property("Visible", &TControl::Visible, &TControl::SetVisible, true)
//         .Event("OnClick", &TControl::OnClick);
//     Publish<TfrmX>()
//         .Field("btnOk", &TfrmX::btnOk)
//         .Method<&TfrmX::btnOkClick>("btnOkClick")
//         .Message<&TfrmX::WMF2Key>(WM_F2KEY);
//   }
//
// A property reads through a getter (a member function or a data member) and
// writes through a setter or the same data member. Its kind follows from the
// C++ type: integers, char, bool and registered enumerations, TSet types,
// floats, AnsiString, WideString, Variant, pointers to TObject classes and
// registered TEvent types. Publish also enters the class in the class registry.
#include <functional>
#include <type_traits>
#include <typeinfo>

#include "platform/toolkit/MessageTable.h"
#include "platform/toolkit/Sets.h"
#include "platform/toolkit/TypInfo.h"

namespace publishing {
template <class T>
struct IsEvent : std::false_type {};
template <class... A>
struct IsEvent<TEvent<void(A...)>> : std::true_type {};

template <class T>
struct IsSet : std::false_type {};
template <class E>
struct IsSet<TSet<E>> : std::true_type {};

template <class F>
struct MemberFunction;
template <class C, class... A>
struct MemberFunction<void (C::*)(A...)> {
  using Class = C;
  using Event = TEvent<void(A...)>;
};

inline const TTypeInfo* RequireTypeInfo(const std::type_info& type, const AnsiString& member) {
  const TTypeInfo* info = FindTypeInfo(type);
  if (!info) throw EPropertyError("The type of published member " + member + " is not registered");
  return info;
}

template <class V>
const TTypeInfo* TypeOf(const AnsiString& member) {
  if constexpr (std::is_pointer_v<V>)
    return ClassTypeInfo(std::remove_cv_t<std::remove_pointer_t<V>>::StaticClass());
  else
    return RequireTypeInfo(typeid(V), member);
}

template <class V>
TPropValue ToValue(const V& value) {
  if constexpr (std::is_same_v<V, bool>)
    return TPropValue(std::in_place_type<int64_t>, value ? 1 : 0);
  else if constexpr (std::is_same_v<V, char>)
    return TPropValue(std::in_place_type<int64_t>, static_cast<unsigned char>(value));
  else if constexpr (IsSet<V>::value)
    return TPropValue(std::in_place_type<int64_t>, value.Bits());
  else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>)
    return TPropValue(std::in_place_type<int64_t>, static_cast<int64_t>(value));
  else if constexpr (std::is_floating_point_v<V>)
    return TPropValue(std::in_place_type<double>, value);
  else if constexpr (std::is_pointer_v<V>)
    return TPropValue(std::in_place_type<TObject*>, value);
  else if constexpr (IsEvent<V>::value)
    return TPropValue(std::in_place_type<TMethod>, value.Method());
  else
    return TPropValue(std::in_place_type<V>, value);
}

template <class V>
V FromValue(const TPropValue& value) {
  if constexpr (std::is_same_v<V, bool>)
    return std::get<int64_t>(value) != 0;
  else if constexpr (IsSet<V>::value)
    return V::FromBits(static_cast<uint32_t>(std::get<int64_t>(value)));
  else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>)
    return static_cast<V>(std::get<int64_t>(value));
  else if constexpr (std::is_floating_point_v<V>)
    return static_cast<V>(std::get<double>(value));
  else if constexpr (std::is_pointer_v<V>)
    return static_cast<V>(std::get<TObject*>(value));  // the access routine checked the class
  else if constexpr (IsEvent<V>::value)
    return V::FromMethod(std::get<TMethod>(value));
  else
    return std::get<V>(value);
}
}  // namespace publishing

template <class T>
class TPublisher {
 public:
  TPublisher() : class_(T::StaticClass()) { RegisterClass(class_); }

  template <class G, class S>
  requires std::is_member_pointer_v<G> && std::is_member_function_pointer_v<S> TPublisher& Property(
      const AnsiString& name, G getter, S setter) {
    return Add<ValueOf<G>>(name, getter, WriterOf<ValueOf<G>>(setter));
  }
  template <class G, class S, class D>
  requires std::is_member_pointer_v<G> && std::is_member_function_pointer_v<S> TPublisher& Property(
      const AnsiString& name, G getter, S setter, const D& defaultValue) {
    Add<ValueOf<G>>(name, getter, WriterOf<ValueOf<G>>(setter));
    return SetDefault<ValueOf<G>>(defaultValue);
  }
  // A read-only property.
  template <class G>
  requires std::is_member_function_pointer_v<G> TPublisher& Property(const AnsiString& name, G getter) {
    return Add<ValueOf<G>>(name, getter, Writer());
  }
  // A property kept in a data member, read and written directly.
  template <class F>
  requires std::is_member_object_pointer_v<F> TPublisher& Property(const AnsiString& name, F field) {
    return Add<ValueOf<F>>(name, field, FieldWriterOf<ValueOf<F>>(field));
  }
  template <class F, class D>
  requires std::is_member_object_pointer_v<F> TPublisher& Property(const AnsiString& name, F field,
                                                                   const D& defaultValue) {
    Add<ValueOf<F>>(name, field, FieldWriterOf<ValueOf<F>>(field));
    return SetDefault<ValueOf<F>>(defaultValue);
  }
  // An event kept in a TEvent data member; its type must be registered
  // (RegisterMethodType), which names the signature.
  template <class F>
  requires std::is_member_object_pointer_v<F> TPublisher& Event(const AnsiString& name, F field) {
    static_assert(publishing::IsEvent<ValueOf<F>>::value, "an event is a TEvent data member");
    return Property(name, field);
  }

  // Modifiers of the property published last.
  // Names the type of an integer, float or text property, as an integer
  // type with an identifier map ("TColor") or TDateTime among the floats.
  TPublisher& OfType(const AnsiString& typeName) {
    last_->PropType = NamedTypeInfo(last_->PropType->Kind, typeName);
    return *this;
  }
  TPublisher& Stored(bool stored) {
    last_->Stored = [stored](TObject*) { return stored; };
    return *this;
  }
  template <class C>
  TPublisher& Stored(bool (C::*isStored)() const) {
    last_->Stored = [isStored](TObject* instance) { return (static_cast<T*>(instance)->*isStored)(); };
    return *this;
  }

  // A published method, an event handler that resources bind by name.
  template <auto Handler>
  TPublisher& Method(const AnsiString& name) {
    using Traits = publishing::MemberFunction<decltype(Handler)>;
    using EventType = typename Traits::Event;
    void* code = reinterpret_cast<void*>(EventType::template CodeOf<Handler, typename Traits::Class>());
    AddPublishedMethod(class_, TMethodInfo{name, code, publishing::RequireTypeInfo(typeid(EventType), name)->Name});
    return *this;
  }

  // A published component field that the form reader fills by name.
  template <class F>
  requires std::is_member_object_pointer_v<F> TPublisher& Field(const AnsiString& name, F field) {
    using V = ValueOf<F>;
    static_assert(std::is_pointer_v<V>, "a published field holds an object");
    TFieldInfo info;
    info.Name = name;
    info.FieldClass = std::remove_pointer_t<V>::StaticClass();
    info.Get = [field](TObject* instance) -> TObject* { return static_cast<T*>(instance)->*field; };
    info.Set = [field, name](TObject* instance, TObject* value) {
      if (value && !value->InheritsFrom(std::remove_pointer_t<V>::StaticClass()))
        throw EPropertyConvertError("A " + value->ClassName() + " cannot be kept in field " + name);
      static_cast<T*>(instance)->*field = static_cast<V>(value);
    };
    AddPublishedField(class_, std::move(info));
    return *this;
  }

  template <auto Handler>
  TPublisher& Message(uint32_t msg) {
    RegisterMessageHandler<Handler>(msg);
    return *this;
  }

 private:
  template <class A>
  using ValueOf = std::remove_cvref_t<std::invoke_result_t<A, T*>>;
  using Writer = std::function<void(TObject*, const TPropValue&)>;

  template <class V, class S>
  static Writer WriterOf(S setter) {
    return [setter](TObject* instance, const TPropValue& value) {
      std::invoke(setter, static_cast<T*>(instance), publishing::FromValue<V>(value));
    };
  }
  template <class V, class F>
  static Writer FieldWriterOf(F field) {
    return [field](TObject* instance, const TPropValue& value) {
      std::invoke(field, static_cast<T*>(instance)) = publishing::FromValue<V>(value);
    };
  }

  template <class V, class G>
  TPublisher& Add(const AnsiString& name, G getter, Writer writer) {
    TPropInfo info;
    info.Name = name;
    info.PropType = publishing::TypeOf<V>(name);
    info.Get = [getter](TObject* instance) {
      return publishing::ToValue<V>(std::invoke(getter, static_cast<T*>(instance)));
    };
    info.Set = std::move(writer);
    last_ = &AddPublishedProperty(class_, std::move(info));
    return *this;
  }
  template <class V, class D>
  TPublisher& SetDefault(const D& defaultValue) {
    last_->HasDefault = true;
    last_->Default = publishing::ToValue<V>(static_cast<V>(defaultValue));
    return *this;
  }

  TClass class_;
  TPropInfo* last_ = nullptr;
};

template <class T>
TPublisher<T> Publish() {
  return TPublisher<T>();
}
