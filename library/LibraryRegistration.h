#pragma once
// The shared library package's registration function: the classes, types and
// published members of its units, in the order the units build on each other.
// The module's main block, the stand-alone program and the test programs call
// it once before any form is read.
void RegisterLibraryClasses();
