/*
 * Builds the lists of published properties and events of control classes from nested template
 * helpers. Each helper takes a publisher by value, adds one group of members to it and hands it
 * back, so a registration wraps one call in another and chains its own members to the result. The
 * values passed in, such as color, parentColor and tabStop, are published as defaults and have to
 * agree with what the constructor of the class sets.
 */
#pragma once
// The published members that control classes share, in the groups the class
// library publishes them; each control unit's registration adds its own.
//
//   ColorMembers(WinControlMembers(ControlMembers(Publish<TEdit>()), true), clWindow, false)
//       .Property("Text", ...);
#include "platform/toolkit/Controls.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/StdCtrls.h"

template <class T>
TPublisher<T> ControlMembers(TPublisher<T> p) {
  // OfType and Stored qualify the property named just before them, so nothing may be put between
  // such a pair: Stored(IsFontStored) belongs to Font.
  p.Property("Align", &TControl::Align, &TControl::SetAlign, alNone)
      .Property("BiDiMode", &TControl::BiDiMode, bdLeftToRight)
      .Property("Cursor", &TControl::Cursor, crDefault)
      .OfType("TCursor")
      .Property("Enabled", &TControl::Enabled, &TControl::SetEnabled, true)
      .Property("Font", &TControl::Font, &TControl::SetFont)
      .Stored(&TControl::IsFontStored)
      .Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true)
      .Property("ParentShowHint", &TControl::ParentShowHint, true)
      .Property("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu)
      .Property("ShowHint", &TControl::ShowHint, false)
      .Property("Visible", &TControl::Visible, &TControl::SetVisible, true)
      .Event("OnClick", &TControl::OnClick)
      .Event("OnDblClick", &TControl::OnDblClick)
      .Event("OnMouseDown", &TControl::OnMouseDown)
      .Event("OnMouseMove", &TControl::OnMouseMove)
      .Event("OnMouseUp", &TControl::OnMouseUp);
  return p;
}

template <class T>
TPublisher<T> ColorMembers(TPublisher<T> p, TColor color, bool parentColor) {
  // TCustomEdit's constructor sets clWindow and a false ParentColor, so the edits pass clWindow
  // and false here; labels and check boxes pass clBtnFace and true.
  p.Property("Color", &TControl::Color, &TControl::SetColor, color)
      .OfType("TColor")
      .Stored(&TControl::IsColorStored)
      .Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, parentColor);
  return p;
}

template <class T>
TPublisher<T> WinControlMembers(TPublisher<T> p, bool tabStop) {
  // tabStop differs by class: true for edits, lists and push buttons, whose constructors set
  // TabStop, and false for radio buttons and group boxes.
  p.Property("Ctl3D", &TWinControl::Ctl3D, true)
      .Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder)
      .Property("TabStop", &TWinControl::TabStop, tabStop)
      .Event("OnEnter", &TWinControl::OnEnter)
      .Event("OnExit", &TWinControl::OnExit)
      .Event("OnKeyDown", &TWinControl::OnKeyDown)
      .Event("OnKeyPress", &TWinControl::OnKeyPress)
      .Event("OnKeyUp", &TWinControl::OnKeyUp);
  return p;
}

template <class T>
TPublisher<T> CaptionMember(TPublisher<T> p) {
  p.Property("Caption", &TControl::Caption, &TControl::SetCaption);
  return p;
}

// What the edits publish beyond the members of every windowed control.
template <class T>
TPublisher<T> EditMembers(TPublisher<T> p) {
  // The spin edit chains its own list rather than this one, because it publishes Value where the
  // edits publish Text.
  ColorMembers(WinControlMembers(ControlMembers(p), true), clWindow, false)
      .Property("AutoSelect", &TCustomEdit::AutoSelect, true)
      .Property("BorderStyle", &TCustomEdit::BorderStyle, bsSingle)
      .Property("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase, ecNormal)
      .Property("HideSelection", &TCustomEdit::HideSelection, true)
      .Property("ImeName", &TWinControl::ImeName)
      .Property("MaxLength", &TCustomEdit::MaxLength, 0)
      .Property("PasswordChar", &TCustomEdit::PasswordChar, '\0')
      .Property("ReadOnly", &TCustomEdit::ReadOnly, false)
      .Property("Text", &TControl::Text, &TControl::SetText)
      .Event("OnChange", &TCustomEdit::OnChange);
  return p;
}
