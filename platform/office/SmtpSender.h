#pragma once
// One message to the mail server of the settings, through libcurl:
// STARTTLS when the server offers it, or always when the settings require
// it; the server's certificate is checked.
#include <string>
#include <vector>

struct TMailSettings;

// False with the server's reason on any failure.
bool SendSmtp(const TMailSettings& settings, const std::vector<std::string>& to, const std::string& message,
              std::string& error);
