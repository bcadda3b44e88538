#pragma once
// A design session as text, for the shell and for tests: each step is what a
// user does in the designer, one after the other.
//   start | stop                   switch the designer on or off
//   key:Ctrl+F12 | key:Delete      press the hot key or Delete
//   select:Name | add:Name         select a control, or add it to the selection
//   move:dx,dy | size:dw,dh        drag the selection or its size handles
//   grid | front | back | delete   align to the grid, order, delete
//   align:H,V                      H none/left/center/right, V none/top/center/bottom
//   scale:percent | inspector      scale the selection, show the inspector
//   set:Property=Value             edit a property of the selected control
//   drag:Source[#item],Target,x,y  drop an item of a list (the designer's
//                                  field list is "fields") or a control on Target
//   menu:Item                      pop up the designer's menu and click Item
//   save | load                    offer or reload the changes
// A step that does not fit raises EInvalidOperation.
#include "platform/runtime/Strings.h"

class TDreamDesigner;

void RunDesignerStep(TDreamDesigner& designer, const AnsiString& step);
// Steps separated by ";"; with a folder, the design surface is drawn to
// step-N.png there after each step.
void RunDesignerScript(TDreamDesigner& designer, const AnsiString& script, const AnsiString& pictureFolder = {});
