#pragma once
// The one file of a zip archive that a download is for.
#include <string>

// Writes the archive's entry called name (letters without regard to case,
// no folder part) to folder + name, replacing what is there by a rename.
// An entry that is a link, and any other entry, is never written.
bool ExtractNamedFile(const std::string& archive, const std::string& folder, const std::string& name,
                      std::string& error);
