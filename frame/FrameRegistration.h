#pragma once
// The plug-in frame's registration function: the base form and the option
// form base with their published members. Runs after RegisterLibraryClasses.
void RegisterFrameClasses();
