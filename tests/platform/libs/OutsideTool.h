#pragma once
// Outside programs that read back what the system wrote.
#include <string>

// Runs a shell command; answers its exit status and its output (both streams).
int RunTool(const std::string& command, std::string& output);
// What `identify` says of a picture: "JPEG 1654x2339" and the like; empty
// when it cannot read it.
std::string IdentifyPicture(const std::string& fileName);
