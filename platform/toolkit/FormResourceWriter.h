#pragma once
// Components to form resource tree and text: what the loader reads back to
// the same form. The root is written with the components it owns, each
// inside its parent (FormResourceFilers.h): its stored, writable published
// properties, the properties of held objects as dotted names (Font.Name;
// a component the holder owns counts as such an object), references to
// other components by name, events by the name of the root's
// published method, collections and defined properties.
//
// With an ancestor, an object of root's class or of one it derives from
// as its resources leave it, only the differences are written: a property
// whose value is the ancestor's is left out, the ancestor's components are
// "inherited" entries, and such an entry is left out when neither it nor
// anything inside it differs. Without an ancestor, a property that holds
// its default is left out.
#include "platform/runtime/CodePage.h"
#include "platform/toolkit/FormResourceTree.h"

class TComponent;

TFormObject WriteComponentTree(TComponent& root, TComponent* ancestor = nullptr);
AnsiString WriteComponentResource(TComponent& root, TComponent* ancestor = nullptr, int codePage = CP_UTF8);
// Root's differences from a fresh instance of its own class, which this
// creates and frees: what a stored layout keeps.
AnsiString WriteComponentDifferences(TComponent& root, int codePage = CP_UTF8);
