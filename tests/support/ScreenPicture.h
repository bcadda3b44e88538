#pragma once
// Compares a screenshot of a form's window with the form's own PNG.
#include <string>

// Pixels of the screenshot whose colour differs from the picture's client
// area by more than tolerance in some channel; -1 when either file cannot be
// read or the screenshot does not fit inside the picture.
int DifferingClientPixels(const std::string& shotFile, const std::string& pictureFile, int tolerance);
