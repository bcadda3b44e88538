#pragma once
// Message handlers per class: a class answers a window message by number the
// way it publishes a property, once for the class. Dispatch looks a message up
// from an object's own class towards its parents and falls back to the
// control's DefaultHandler; a handler reaches the handling of its parent
// classes through TControl::DispatchInherited(inherited::StaticClass(), ...).
// The handler must be accessible where it is registered.
#include <cstdint>

#include "platform/runtime/Object.h"

struct TMessage;

using TMessageHandler = void (*)(TObject* self, TMessage& message);

void RegisterMessageHandler(TClass classInfo, uint32_t msg, TMessageHandler handler);
// The handler that exactly this class registered for msg; null when none.
TMessageHandler FindMessageHandler(TClass classInfo, uint32_t msg);

namespace messagetable {
template <class F>
struct HandlerOf;
template <class C>
struct HandlerOf<void (C::*)(TMessage&)> {
  using Class = C;
};
template <auto Handler>
void Call(TObject* self, TMessage& message) {
  using C = typename HandlerOf<decltype(Handler)>::Class;
  (static_cast<C*>(self)->*Handler)(message);
}
}  // namespace messagetable

// RegisterMessageHandler<&TfrmBaseGene::WMF2Key>(WM_F2KEY);
template <auto Handler>
void RegisterMessageHandler(uint32_t msg) {
  using C = typename messagetable::HandlerOf<decltype(Handler)>::Class;
  RegisterMessageHandler(C::StaticClass(), msg, &messagetable::Call<Handler>);
}
