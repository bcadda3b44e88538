#pragma once
// Form resource tree to components. The loader reads one or more trees
// into a root component (a form): an "object" entry creates a component of
// the registered class with the root as owner, names it, fills the root's
// published field of that name and puts it inside the entry around it (a
// control gets that parent); an "inherited" entry finds the root's
// component an ancestor's resource created; an "inline" entry creates a
// component, reads its own class's resources into it and then adjusts it.
// Properties are set by name, dotted names reaching into held objects;
// events bind to the root's published methods by name; references to
// components are resolved once everything is read. Every component read
// is marked csLoading and csReading until Finish, which runs Loaded on
// each of them once, in the order they were first read.
//
// A fault raises EFormResourceError naming the resource and the line. The
// components this loader created are freed again and the others lose
// their reading marks; the root keeps what was set before the fault.
#include <vector>

#include "platform/runtime/CodePage.h"
#include "platform/toolkit/FormResourceTree.h"

class TComponent;
class TControl;
class TForm;
class TObject;
class TWinControl;
struct TPropInfo;

class TFormResourceLoader {
 public:
  explicit TFormResourceLoader(TComponent& root);
  // A loader left without Finish undoes what it created.
  ~TFormResourceLoader();
  TFormResourceLoader(const TFormResourceLoader&) = delete;
  TFormResourceLoader& operator=(const TFormResourceLoader&) = delete;

  // The tree's root entry describes the root component; the root takes its name.
  void Read(const TFormObject& tree, const AnsiString& resourceName);
  // Reads the resources of component's class and its ancestors, the
  // topmost ancestor's first, with component as their root.
  void ReadClassResources(TComponent& component);
  void Finish();

 private:
  // Where the entries being read belong: new components are owned by
  // Owner, whose fields and methods they fill and bind; inherited ones are
  // found in Lookup, which differs inside an inline entry.
  struct TContext {
    TComponent* Owner;
    TComponent* Lookup;
    AnsiString Resource;
  };
  struct TFixup {
    TObject* Instance;
    const TPropInfo* Prop;
    AnsiString Target;
    TContext Context;
    int Line;
    TComponent* Found = nullptr;
  };
  struct TReparent {
    TControl* Control;
    TWinControl* OldParent;
  };

  void ReadTree(const TFormObject& tree, const TContext& context);
  void CheckClasses(const TFormObject& node, const AnsiString& resource) const;
  void ReadChild(const TFormObject& node, TComponent* parent, const TContext& context);
  TComponent* CreateChild(const TFormObject& node, TComponent* parent, const TContext& context);
  TComponent* FindInherited(const TFormObject& node, TComponent* parent, const TContext& context);
  void ReadProperties(TObject* instance, const std::vector<TFormProperty>& properties, const AnsiString& owner,
                      const TContext& context);
  void ReadProperty(TObject* instance, const TFormProperty& property, const TContext& context);
  void ReadValue(TObject* instance, const TPropInfo* prop, const TFormProperty& property, const TContext& context);
  void ReadCollection(TObject* instance, const TPropInfo* prop, const TFormProperty& property, const TContext& context);
  void BindMethod(TObject* instance, const TPropInfo* prop, const AnsiString& name, const TContext& context);
  TComponent* ResolveReference(const TFixup& fixup) const;
  void Touch(TComponent* component);
  void Abandon();
  [[noreturn]] void Fail(const AnsiString& resource, int line, const AnsiString& reason) const;

  TComponent& root_;
  std::vector<TComponent*> touched_;  // in the order first read
  std::vector<TComponent*> created_;
  std::vector<TReparent> reparented_;
  std::vector<TFixup> fixups_;
  bool done_ = false;
};

// Parses text (in codePage) and reads it into root, start to finish.
void ReadComponentResource(TComponent& root, const AnsiString& text, const AnsiString& resourceName,
                           int codePage = CP_UTF8);
// Reads the built-in resources of root's class chain (FormResourceRegistry.h).
void ReadClassResources(TComponent& root);
// The reader every form runs from AfterConstruction.
void ReadFormResources(TForm& form);
void InstallFormResourceReader();
