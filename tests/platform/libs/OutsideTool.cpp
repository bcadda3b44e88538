/*
 * Runs other programs through the shell and collects what they print, so that written files can be
 * checked by independent readers.
 */
#include "tests/platform/libs/OutsideTool.h"

#include <cstdio>

int RunTool(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  return pclose(pipe);
}

std::string IdentifyPicture(const std::string& fileName) {
  std::string output;
  // The name stands in single quotes, so spaces in it do not split the argument.
  if (RunTool("identify -format '%m %wx%h' '" + fileName + "'", output) != 0) return {};
  return output;
}
