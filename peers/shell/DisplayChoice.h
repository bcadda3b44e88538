#pragma once
// Where the shell's forms run on a desktop: the X display named by $DISPLAY,
// when one is named, can be opened and no answers are scripted (a script
// is for the headless driver).
#include <memory>

class TDisplay;

// Null when the shell works headless.
std::unique_ptr<TDisplay> OpenDisplayWhenPresent(bool answersScripted);
